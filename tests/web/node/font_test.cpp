// The bundled label font of the web build: it is the one labels use, it holds every character of
// the game's texts, and a character it lacks is reported. Another language's Latin face opens
// once its file is there, and is not taken while it is on its way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/Arrivals.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace {

constexpr const char* kFont = "HiraKakuProN-W6";

class BundledFont : public testing::Test {
protected:
    void SetUp() override { eng::Assets::setRoot(TAVRO_ASSET_DIR); }
};

// The UTF-8 characters outside ASCII in the string literals of a source text, one string each.
std::set<std::string> literalCharacters(const std::string& text) {
    std::set<std::string> out;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!inString) {
            if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
                i = text.find('\n', i);
                if (i == std::string::npos) break;
            } else if (c == '"' && (i == 0 || text[i - 1] != '\'')) {
                inString = true;
            }
            continue;
        }
        if (c == '\\') {
            ++i;
        } else if (c == '"') {
            inString = false;
        } else if (static_cast<unsigned char>(c) >= 0xC0) {
            size_t len = 1;
            while (i + len < text.size() &&
                   (static_cast<unsigned char>(text[i + len]) & 0xC0) == 0x80)
                ++len;
            out.insert(text.substr(i, len));
            i += len - 1;
        }
    }
    return out;
}

TEST_F(BundledFont, IsTheFontEveryLabelUses) {
    const std::string file = eng::resolveFontFile(kFont);
    EXPECT_NE(file.find("fonts/NotoSansCJKjp-Bold-subset.otf"), std::string::npos) << file;
    EXPECT_EQ(eng::resolveFontFile(""), file);
    const eng::Size s = eng::measureText("COMの強さ", kFont, 18);
    EXPECT_GT(s.width, 18 * 4);
    EXPECT_GT(s.height, 18);
}

TEST_F(BundledFont, HoldsEveryCharacterOfTheGamesTexts) {
    std::set<std::string> chars;
    for (const char* dir : {"app", "match", "table", "ui"}) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(
                 std::string(TAVRO_SOURCE_DIR) + "/" + dir)) {
            const auto ext = e.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(e.path());
            std::stringstream ss;
            ss << in.rdbuf();
            for (const auto& c : literalCharacters(ss.str())) chars.insert(c);
        }
    }
    // The title, settings and messages are in Japanese: a handful of texts at the least.
    ASSERT_GT(chars.size(), 30u);
    const size_t before = eng::missingGlyphs().size();
    std::string all;
    for (const auto& c : chars) all += c;
    eng::measureText(all, kFont, 18);
    EXPECT_EQ(eng::missingGlyphs().size(), before) << "missing from the subset";
}

TEST_F(BundledFont, ReportsACharacterItLacksOnceInTheLog) {
    eng::LogCapture log;
    // U+9F98 is a rare kanji no text of the game uses; U+1F0A1 a playing-card symbol.
    eng::measureText("A\xE9\xBE\x98"
                     "B",
                     kFont, 18);
    eng::measureText("\xE9\xBE\x98\xF0\x9F\x82\xA1", kFont, 18);
    const auto missing = eng::missingGlyphs();
    EXPECT_NE(std::find(missing.begin(), missing.end(), 0x9F98u), missing.end());
    EXPECT_NE(std::find(missing.begin(), missing.end(), 0x1F0A1u), missing.end());
    EXPECT_EQ(std::count(missing.begin(), missing.end(), uint32_t('A')), 0);
    EXPECT_EQ(log.count("text_missing_glyph:U+9F98"), 1);
    EXPECT_EQ(log.count("text_missing_glyph:U+1F0A1"), 1);
}

TEST_F(BundledFont, ALanguagesLatinFaceOpensOnceItsFileIsHere) {
    constexpr const char* kLatin = "Noto Sans:weight=bold";
    const std::string own = "fonts/NotoSans-subset.otf";
    eng::Assets::setLanguage("en");
    const std::string bundled = eng::resolveFontFile(kFont);
    eng::Arrivals::reset();
    eng::Arrivals::expect({own});
    EXPECT_TRUE(eng::fontComing(kLatin));
    EXPECT_FALSE(eng::fontComing(kFont));
    EXPECT_EQ(eng::resolveFontFile(kLatin), bundled) << "not taken while it is coming";
    eng::Arrivals::arrived({own});
    EXPECT_FALSE(eng::fontComing(kLatin));
    const std::string file = eng::resolveFontFile(kLatin);
    EXPECT_NE(file.find("lang/en/" + own), std::string::npos) << file;
    // The page's FreeType opens it (it reads CFF outlines only).
    eng::LogCapture log;
    const eng::Size s = eng::measureText("Card Faces", kLatin, 18);
    EXPECT_GT(s.width, 18 * 4);
    EXPECT_TRUE(std::none_of(log.lines().begin(), log.lines().end(), [](const std::string& l) {
        return l.rfind("font_open_error", 0) == 0;
    }));
    eng::Assets::setLanguage("");
}

}  // namespace
