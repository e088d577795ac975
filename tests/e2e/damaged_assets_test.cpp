// The game with one of its files missing or damaged, through the real program: the launch names a
// missing file a first match needs; a screen without its picture does not open and leaves the
// title usable; a damaged picture is named once, and a button whose picture is damaged is not
// there to be touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "e2e/Player.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

class DamagedAssets : public ::testing::Test {
protected:
    // A copy of the build's assets to spoil.
    std::string assets() {
        const std::string dir = tmp.file("assets");
        if (!fs::exists(dir)) { fs::copy(TAVRO_ASSET_DIR, dir, fs::copy_options::recursive); }
        return dir;
    }
    void remove(const std::string& name) { ASSERT_TRUE(fs::remove(assets() + "/" + name)) << name; }
    // Keeps the first bytes of the file only, as a copy cut short.
    void cut(const std::string& name, size_t keep) {
        const std::string file = assets() + "/" + name;
        ASSERT_GT(fs::file_size(file), keep);
        fs::resize_file(file, keep);
    }
    Session::Options options() {
        Session::Options o;
        o.store = tmp.file("store.txt");
        o.extra = {"--assets", assets()};
        return o;
    }
    static int count(const std::string& text, const std::string& part) {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++n;
        }
        return n;
    }
    TempDir tmp;
};

// The title at rest with its menu taking touches, and a first match still reached from it.
void expectTitleUsable(Player& p) {
    json d = p.dump();
    EXPECT_EQ(d.value("scene", ""), "title");
    EXPECT_EQ(d.at("title").value("overlayState", -1), 0);
    EXPECT_TRUE(d.at("title").value("menuEnabled", false));
    EXPECT_TRUE(d.at("title").at("overlays").empty());
    p.tapTitle(kType1);
    p.waitForScene("main");
}

TEST_F(DamagedAssets, AScreenWithoutItsPictureDoesNotOpenAndTheTitleStaysUsable) {
    const struct {
        const char* file;
        const char* store;
        // Opens what uses the file and closes it again where it can be closed.
        std::function<void(Player&)> act;
    } cases[] = {
        {"frm/setting_frame.png", "",
         [](Player& p) {
             for (TitleButton b : {kSettings, kHowTo, kSettings}) {
                 p.tapTitle(b);
                 p.session.wait(0.6);
                 p.session.keyBack();
                 p.session.wait(0.6);
             }
         }},
        {"frm/setting_frame_tall.png", "",
         [](Player& p) {
             p.tapTitle(kSettings);
             p.session.wait(0.6);
             p.session.keyBack();
             p.session.wait(0.6);
         }},
        {"bt/close.png", "",
         [](Player& p) {
             p.tapTitle(kSettings);
             p.session.wait(0.6);
             p.tap(p.settingsClose());
             p.session.wait(0.6);
         }},
        {"bt/button_h3.png", "",
         [](Player& p) {
             p.tapTitle(kSettings);
             p.session.wait(0.6);
             p.tap(p.inSettingsMenu(288 - 8, 477 - 8));
             p.session.wait(0.6);
         }},
        {"howto/howto10.png", "",
         [](Player& p) {
             p.tapTitle(kHowTo);
             p.session.wait(0.6);
             p.tap(p.howToClose());
             p.session.wait(0.6);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove_all(tmp.file("assets"));
        remove(c.file);
        { std::ofstream(tmp.file("store.txt")) << c.store; }
        Player p(options());
        p.waitForScene("title");
        c.act(p);
        expectTitleUsable(p);
        EXPECT_EQ(p.session.finish(), 0);
        const std::string err = p.session.stderrText();
        EXPECT_EQ(count(err, "cannot load the picture '" + assets() + "/" + c.file +
                                 "' (No such file or directory)"),
                  1)
            << err;
    }
}

TEST_F(DamagedAssets, ADamagedPictureIsNamedOnceAndItsButtonTakesNoTouch) {
    cut("title/button_t0.png", 3000);
    cut("title/title_1.jpg", 20000);
    Player p(options());
    p.waitForScene("title");
    for (int i = 0; i < 3; ++i) {
        p.tapTitle(kType0);
        p.session.wait(0.6);
        EXPECT_EQ(p.dump().value("scene", ""), "title");
    }
    p.session.send("shot " + tmp.file("title.png"));
    expectTitleUsable(p);
    EXPECT_EQ(p.session.finish(), 0);
    const std::string err = p.session.stderrText();
    EXPECT_EQ(count(err, "cannot load the picture '" + assets() +
                             "/title/button_t0.png' (a damaged PNG file"),
              1)
        << err;
    EXPECT_EQ(count(err, "the picture '" + assets() +
                             "/title/title_1.jpg' is damaged (it ends before its end marker)"),
              1)
        << err;
    // Only the game's own words, each naming its file.
    EXPECT_EQ(err.find("libpng"), std::string::npos) << err;
}

TEST_F(DamagedAssets, TheLaunchNamesAMissingFileThatAFirstMatchNeeds) {
    for (const char* file :
         {"str/winner.png", "card/mark_2.png", "bt/help.png", "frm/data_frame_blank.png",
          "ogg/main.ogg", "audio/matching.wav", "ogg/victory.ogg", "howto/howto1.png"}) {
        SCOPED_TRACE(file);
        fs::remove_all(tmp.file("assets"));
        remove(file);
        Session s(options());
        EXPECT_EQ(s.finish(), 1);
        EXPECT_NE(s.stderrText().find("does not hold the game's files ('" + std::string(file) +
                                      "' is missing)"),
                  std::string::npos)
            << s.stderrText();
    }
}

}  // namespace
}  // namespace e2e
