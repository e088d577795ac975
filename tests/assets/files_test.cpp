// Every asset file the game can ask for is in the asset folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> numbered(const std::string& pattern, std::initializer_list<int> ns) {
    std::vector<std::string> out;
    for (int n : ns) {
        std::string s = pattern;
        s.replace(s.find("%d"), 2, std::to_string(n));
        out.push_back(s);
    }
    return out;
}

// The names exactly as the game's code builds them (Android build: OGG music and effects).
std::vector<std::string> gameAssetNames() {
    std::vector<std::string> names = {
        "Quorvel-0001-default.plist",
        "Quorvel-0001-default.png",
        "SimpleType-0001-default.plist",
        "SimpleType-0001-default.png",
        "frm/message_frame.png",
        "frm/data_frame_blank.png",
        "frm/setting_frame.png",
        "frm/setting_frame_tall.png",
        "bt/button_l0.png",
        "bt/button_l1.png",
        "frm/pause_frame2.png",
        "frm/option_index.png",
        "frm/review_dialog.png",
        "str/victory.png",
        "str/winner.png",
        "str/lose.png",
        "str/draw.png",
        "str/clear_text.png",
        "str/suit_text.png",
        "bt/help.png",
        "bt/close.png",
        "bt/button_b1.png",
        "bt/button_b2.png",
        "card/hand.png",
        "card/clock.png",
        "card/flag.png",
        "card/clear_star.png",
        "card/stage_icon.png",
        "card/stage_rock.png",
        "title/button_t5.png",
        "title/button_t6.png",
        "audio/SE_throw.wav",
        "audio/SE_flip.wav",
        "audio/matching.wav",
        "ogg/finish_se.ogg",
        "ogg/worst_se.ogg",
        "ogg/victory.ogg",
        "ogg/gameover_me.ogg",
        "ogg/title.ogg",
        "ogg/main.ogg",
    };
    auto add = [&](const std::vector<std::string>& more) {
        names.insert(names.end(), more.begin(), more.end());
    };
    add(numbered("bg/back_ground%d.jpg", {1, 2}));
    add(numbered("title/title_%d.jpg", {1, 2}));
    add(numbered("title/button_t%d.png", {0, 1, 2, 3}));
    add(numbered("bt/button_h%d.png", {0, 1, 3, 8}));
    add(numbered("bt/button_v%d.png", {0, 1, 2, 3}));
    add(numbered("bt/button_o%d.png", {1, 2, 3, 4, 5, 6, 7, 8}));
    add(numbered("bt/difficulty_%d.png", {0, 1, 2, 3, 4}));
    add(numbered("card/mark_%d.png", {0, 1, 2, 3}));
    add(numbered("howto/howto%d.png", {0, 1, 10, 11}));
    return names;
}

class AssetFile : public testing::TestWithParam<std::string> {};

TEST_P(AssetFile, ExistsAndIsNotEmpty) {
    fs::path p = fs::path(TAVRO_ASSET_DIR) / GetParam();
    ASSERT_TRUE(fs::is_regular_file(p)) << p;
    EXPECT_GT(fs::file_size(p), 100u) << p;
}

std::string testName(const testing::TestParamInfo<std::string>& info) {
    std::string s = info.param;
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return s;
}

INSTANTIATE_TEST_SUITE_P(GameAssets, AssetFile, testing::ValuesIn(gameAssetNames()), testName);

}  // namespace
