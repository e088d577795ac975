// The title screen through the real program: both design areas and their menu positions, the
// sound switch kept across runs, no review invitation on the desktop's due entries,
// and the settings and how-to overlays with the menu held still while they are open.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "e2e/Player.h"

namespace e2e {
namespace {

class Title : public ::testing::Test {
protected:
    Session::Options options(int frameHeight = 1136) {
        Session::Options o;
        o.store = tmp.file("store.txt");
        o.log = tmp.file("log.txt");
        o.frameHeight = frameHeight;
        return o;
    }
    void writeStore(const std::string& text) {
        std::ofstream out(tmp.file("store.txt"));
        out << text;
    }
    std::map<std::string, std::string> stored() const {
        return readStoreFile(tmp.file("store.txt"));
    }
    TempDir tmp;
};

TEST_F(Title, BothDesignAreasPlaceTheMenu) {
    struct Button {
        const char* image;
        double x, y, scale;
    };
    const struct {
        int frameHeight;
        double designHeight;
        int bgType;
        Button buttons[6];
    } cases[] = {
        {1136,
         568,
         1,
         {{"title/button_t0.png", 160, 266.25, 1.0},
          {"title/button_t1.png", 160, 213, 1.0},
          {"title/button_t2.png", 160, 159.75, 1.0},
          {"title/button_t3.png", 90, 106.5, 0.75},
          {"title/button_t5.png", 230, 106.5, 0.75},
          {"bt/button_h8.png", 264, 512, 0.66}}},
        {960,
         480,
         2,
         {{"title/button_t0.png", 160, 200, 0.9},
          {"title/button_t1.png", 160, 160, 0.9},
          {"title/button_t2.png", 160, 120, 0.9},
          {"title/button_t3.png", 90, 80, 0.675},
          {"title/button_t5.png", 230, 80, 0.675},
          {"bt/button_h8.png", 264, 424, 0.66}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frameHeight);
        std::filesystem::remove(tmp.file("log.txt"));
        Player p(options(c.frameHeight));
        json d = p.waitForScene("title");
        EXPECT_DOUBLE_EQ(d.at("design").value("width", 0.0), 320.0);
        EXPECT_DOUBLE_EQ(d.at("design").value("height", 0.0), c.designHeight);
        EXPECT_EQ(d.at("manager").value("bgType", 0), c.bgType);
        EXPECT_FALSE(d.at("manager").value("isiOS", true));
        EXPECT_TRUE(has(d.at("log"), "Title_bgType:" + std::to_string(c.bgType)));
        const json& buttons = d.at("title").at("buttons");
        ASSERT_EQ(buttons.size(), 6u);
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(buttons[i].value("image", ""), c.buttons[i].image);
            EXPECT_NEAR(buttons[i].value("x", 0.0), c.buttons[i].x, 1e-3);
            EXPECT_NEAR(buttons[i].value("y", 0.0), c.buttons[i].y, 1e-3);
            EXPECT_NEAR(buttons[i].value("scale", 0.0), c.buttons[i].scale, 1e-4);
        }
        EXPECT_EQ(buttons[4].value("tag", 0), 11);
        // The short area's buttons really answer where they are drawn: the settings button opens.
        p.tapTitle(kSettings);
        d = p.dump();
        EXPECT_EQ(d.at("title").value("overlayState", -1), 1);
        EXPECT_EQ(p.session.finish(), 0);
    }
}

TEST_F(Title, SoundSwitchIsStoredAndRestoredInTheNextRun) {
    {
        Player p(options());
        json d = p.waitForScene("title");
        EXPECT_TRUE(d.at("manager").value("soundOn", false));
        p.tapTitle(kSound);
        d = p.dump();
        EXPECT_TRUE(has(d.at("audio"), "music_stop"));
        EXPECT_TRUE(has(d.at("log"), "sound_off_call"));
        EXPECT_EQ(d.at("store").value("settingFlag", -1), 2);
        EXPECT_FALSE(d.at("title").value("soundButtonOn", true));
        EXPECT_EQ(d.at("title").at("buttons").at(kSound).value("image", ""), "title/button_t6.png");
        EXPECT_EQ(p.session.finish(), 0);
    }
    EXPECT_EQ(stored().at("settingFlag"), "2");
    {
        Player p(options());
        json d = p.waitForScene("title");
        EXPECT_FALSE(d.at("manager").value("soundOn", true));
        EXPECT_FALSE(d.at("title").value("soundButtonOn", true));
        EXPECT_EQ(d.at("title").at("buttons").at(kSound).value("image", ""), "title/button_t6.png");
        for (const auto& call : d.at("audio")) {
            EXPECT_EQ(call.get<std::string>().rfind("music_play", 0), std::string::npos) << call;
        }
        // A match without sound preloads and plays no effect.
        p.tapTitle(kType2);
        d = p.waitForScene("main");
        for (const auto& call : d.at("audio")) {
            EXPECT_EQ(call.get<std::string>().rfind("effect_", 0), std::string::npos) << call;
        }
        EXPECT_EQ(p.session.finish(), 0);
    }
    {
        Player p(options());
        p.waitForScene("title");
        p.tapTitle(kSound);
        json d = p.dump();
        EXPECT_TRUE(has(d.at("audio"), "music_play ogg/title.ogg loop=0"));
        EXPECT_EQ(d.at("store").value("settingFlag", -1), 0);
        EXPECT_EQ(d.at("title").at("buttons").at(kSound).value("image", ""), "title/button_t5.png");
        EXPECT_EQ(p.session.finish(), 0);
    }
    EXPECT_EQ(stored().at("settingFlag"), "0");
}

// The desktop has no store page to send a player to: the due entries (the 31st, every 30th after
// it) are counted but invite nobody, and the menu answers at once. The invitation itself, on a
// host with a store page, is tried in the title's own tests.
TEST_F(Title, OnTheDesktopNoEntryInvitesAReview) {
    const struct {
        const char* store;
        int entry;
    } cases[] = {
        {"StartUpCount=30\n", 31},
        {"StartUpCount=60\n", 61},
        {"StartUpCount=90\nreviewDone=true\n", 91},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        writeStore(c.store);
        Player p(options());
        json d = p.waitForScene("title");
        p.session.wait(0.3);
        d = p.dump();
        EXPECT_EQ(d.at("store").value("StartUpCount", -1), c.entry);
        EXPECT_EQ(d.at("title").value("overlayState", -1), 0);
        EXPECT_TRUE(d.at("title").value("menuEnabled", false));
        EXPECT_TRUE(d.at("title").at("overlays").empty());
        p.tapTitle(kType2);
        p.waitForScene("main");
        EXPECT_FALSE(has(p.dump().at("log"), "host_call:jumpToReview"));
        EXPECT_EQ(p.session.finish(), 0);
    }
}

TEST_F(Title, The31stEntryMayComeFromAMatch) {
    writeStore("StartUpCount=29\ntutorialFlag=3\n");
    Player p(options());
    json d = p.waitForScene("title");
    EXPECT_EQ(d.at("store").value("StartUpCount", -1), 30);
    p.tapTitle(kType1);
    p.waitForScene("main");
    p.waitForPhase(kPlayerTurn, 6.0);
    p.session.keyBack();
    p.waitForPhase(kPause, 2.0);
    p.session.wait(0.6);
    p.tap(p.pauseButton(1));
    d = p.waitForScene("title");
    EXPECT_EQ(d.at("store").value("StartUpCount", -1), 31);
    EXPECT_EQ(d.at("title").value("overlayState", -1), 0);  // the desktop invites nobody
    EXPECT_EQ(p.session.finish(), 0);
}

TEST_F(Title, SettingsOverlayStoresAndHoldsTheMenu) {
    Player p(options());
    p.waitForScene("title");
    p.tapTitle(kSettings);
    p.session.wait(0.6);  // the frame slides in
    json d = p.dump();
    EXPECT_EQ(d.at("title").value("overlayState", -1), 1);
    EXPECT_FALSE(d.at("title").value("menuEnabled", true));
    EXPECT_EQ(d.at("title").at("overlays"), json::array({11}));

    // The strength button 4 of the first row stores at once.
    // The four rows above the language row stand as in the 405-point frame, 72 points up.
    const auto fs = assetPointSize("frm/setting_frame.png");
    p.tap(p.inSettingsMenu(5 * fs.first / 6, 4 * fs.second / 5 - 18 + 24 + 72));
    d = p.dump();
    EXPECT_EQ(d.at("store").value("ComStrength", -1), 4);

    // A game-type button under the frame does nothing while it is open.
    p.tapTitle(kType2);
    p.session.wait(0.6);
    d = p.dump();
    EXPECT_EQ(d.value("scene", ""), "title");

    p.tap(p.settingsClose());
    d = p.dump();
    EXPECT_EQ(d.at("title").value("overlayState", -1), 1);  // still closing
    p.session.wait(0.5);
    d = p.dump();
    EXPECT_EQ(d.at("title").value("overlayState", -1), 0);
    EXPECT_TRUE(d.at("title").value("menuEnabled", false));
    EXPECT_TRUE(d.at("title").at("overlays").empty());
    EXPECT_EQ(d.at("listeners").value("touch", -1), 2);
    EXPECT_EQ(p.session.finish(), 0);
    EXPECT_EQ(stored().at("ComStrength"), "4");
}

TEST_F(Title, HowToPagesTurnAndClose) {
    Player p(options());
    p.waitForScene("title");
    p.tapTitle(kHowTo);
    p.session.wait(0.6);
    json d = p.dump();
    EXPECT_EQ(d.at("title").value("overlayState", -1), 2);
    EXPECT_EQ(d.at("title").at("overlays"), json::array({12}));
    // A touch on the page turns to the second page; the next one closes.
    p.tap(p.w() / 2, p.h() / 2);
    p.session.wait(0.6);
    d = p.dump();
    EXPECT_EQ(d.at("title").value("overlayState", -1), 2);
    p.tap(p.w() / 2, p.h() / 2);
    p.session.wait(0.55);
    d = p.dump();
    EXPECT_EQ(d.at("title").value("overlayState", -1), 0);
    EXPECT_TRUE(d.at("title").at("overlays").empty());

    // Opened again and closed at once with its close button.
    p.tapTitle(kHowTo);
    p.session.wait(0.6);
    p.tap(p.howToClose());
    p.session.wait(0.55);
    d = p.dump();
    EXPECT_EQ(d.at("title").value("overlayState", -1), 0);
    EXPECT_TRUE(d.at("title").value("menuEnabled", false));
    EXPECT_EQ(p.session.finish(), 0);
}

TEST_F(Title, HelpAndVersionAreAnswered) {
    const std::string out = tmp.file("help.txt");
    ASSERT_EQ(std::system((tavroBinary() + " --help > " + out + " 2>&1").c_str()), 0);
    std::ifstream in(out);
    const std::string help((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* word :
         {"--headless", "--script", "--store", "--seed", "--log", "--frame-height", "--assets",
          "--help", "--version", "wait", "tap", "key back", "shot", "dump", "background",
          "foreground", "listeners", "store", "phase"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
    // It reads in a terminal of 90 columns.
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        size_t columns = 0;  // characters, not bytes
        for (unsigned char c : line) columns += (c & 0xC0) != 0x80;
        EXPECT_LE(columns, 90u) << line;
    }
    ASSERT_EQ(std::system((tavroBinary() + " --version > " + out + " 2>&1").c_str()), 0);
    std::ifstream v(out);
    std::string version;
    std::getline(v, version);
    EXPECT_EQ(version.rfind("tavro ", 0), 0u) << version;
}

}  // namespace
}  // namespace e2e
