// Random source, null audio, the debug log and system-font text.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Text.h"
#include "engine/backend/SdlRenderer.h"
#include "platform_fixture.h"

namespace {

// Takes n values from the process-wide source, in order. Each call moves that source on by n, so
// two results can only be compared after seeding it afresh before both.
std::vector<uint32_t> draws(int n) {
    std::vector<uint32_t> v;
    for (int i = 0; i < n; ++i) v.push_back(eng::random32());
    return v;
}

class RandomTest : public ::testing::Test {
protected:
    // The source is shared by the whole process, so a seed left behind would carry over into later
    // tests. TearDown also runs when an assertion has ended the test early.
    void TearDown() override { eng::useSystemRandom(); }
};

TEST_F(RandomTest, ASeedReplaysTheSameSequence) {
    eng::seedRandom(42);
    EXPECT_TRUE(eng::isRandomSeeded());
    const auto first = draws(1000);
    // Another seed and a few draws move the state away, so the last seeding has to start the
    // sequence over rather than carry on from where it stood.
    eng::seedRandom(7);
    draws(10);
    eng::seedRandom(42);
    EXPECT_EQ(draws(1000), first);
}

TEST_F(RandomTest, DifferentSeedsGiveDifferentSequences) {
    std::set<std::vector<uint32_t>> seen;
    // Covers both ends of the 64-bit range and neighbouring values. The set drops equal vectors,
    // so a size of 6 means that no two seeds gave the same eight numbers.
    for (uint64_t seed : {0ull, 1ull, 2ull, 42ull, 43ull, 0xFFFFFFFFFFFFFFFFull}) {
        eng::seedRandom(seed);
        seen.insert(draws(8));
    }
    EXPECT_EQ(seen.size(), 6u);
}

TEST_F(RandomTest, SeededNumbersSpreadOverTheWholeRange) {
    eng::seedRandom(123);
    // Every bit is set about half the time, and a shuffle-sized modulus hits every bucket.
    int bits[32] = {};
    int buckets[30] = {};
    const int n = 30000;
    for (int i = 0; i < n; ++i) {
        const uint32_t r = eng::random32();
        for (int b = 0; b < 32; ++b) bits[b] += (r >> b) & 1u;
        buckets[r % 30]++;
    }
    // With n = 30000 a bit is expected 15000 times and may be off by 1500. Chance alone strays by
    // about 87, and the seed is fixed, so the outcome does not vary between runs.
    for (int b = 0; b < 32; ++b) EXPECT_NEAR(bits[b], n / 2, n / 20) << "bit " << b;
    // 30000 draws over 30 buckets give 1000 each, with 300 allowed either way.
    for (int k = 0; k < 30; ++k) EXPECT_NEAR(buckets[k], n / 30, n / 100) << "bucket " << k;
}

TEST_F(RandomTest, AStreamOfItsOwnLeavesTheMainSequenceAlone) {
    eng::seedRandom(42);
    const auto plain = draws(100);
    eng::seedRandom(42);
    eng::RandomStream side(1);
    std::vector<uint32_t> mixed;
    std::vector<uint32_t> sideDraws;
    for (int i = 0; i < 100; ++i) {
        mixed.push_back(eng::random32());
        // Draws from the side stream at i = 0, 7, ... 98, which makes 15 draws scattered among the
        // 100 main ones. Were the two to share state, mixed would part from plain.
        if (i % 7 == 0) sideDraws.push_back(side.next());
    }
    EXPECT_EQ(mixed, plain);
    // The stream replays with the run's seed, and differs from the main sequence and other ids.
    eng::seedRandom(42);
    std::vector<uint32_t> again;
    // The same side object is used again without being rebuilt: seeding the main source has to
    // send an existing stream back to its start as well.
    for (size_t i = 0; i < sideDraws.size(); ++i) again.push_back(side.next());
    EXPECT_EQ(again, sideDraws);
    eng::seedRandom(42);
    eng::RandomStream other(2);
    std::vector<uint32_t> otherDraws;
    for (size_t i = 0; i < sideDraws.size(); ++i) otherDraws.push_back(other.next());
    EXPECT_NE(otherDraws, sideDraws);
    EXPECT_NE(std::vector<uint32_t>(plain.begin(), plain.begin() + sideDraws.size()), sideDraws);
}

TEST_F(RandomTest, TheSystemSourceIsUsedUnlessSeeded) {
    eng::seedRandom(5);
    eng::useSystemRandom();
    EXPECT_FALSE(eng::isRandomSeeded());
    const auto v = draws(64);
    // More than 60 different values out of 64 leaves room for three repeats. Among 32-bit numbers
    // even one repeat is very unlikely.
    EXPECT_GT(std::set<uint32_t>(v.begin(), v.end()).size(), 60u);
    eng::seedRandom(5);
    const auto seeded = draws(64);
    EXPECT_NE(v, seeded);
}

TEST(NullAudioTest, RecordsEveryRequestAsOneLine) {
    eng::Audio& audio = eng::Audio::getInstance();
    audio.setBackend(std::make_unique<eng::NullAudio>());
    // A plain pointer to the backend just handed over. It is for looking at the record only and
    // must not be used once another backend has been set.
    eng::NullAudio* rec = audio.nullBackend();
    ASSERT_NE(rec, nullptr);

    audio.setEffectsVolume(0.5f);
    audio.setBackgroundMusicVolume(0.4f);
    audio.playBackgroundMusic("ogg/title.ogg", false);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(rec->currentMusic, "ogg/title.ogg");
    EXPECT_FALSE(rec->currentLoop);
    audio.playBackgroundMusic("ogg/main.ogg", true);
    EXPECT_TRUE(rec->currentLoop);
    audio.preloadEffect("ogg/flip.ogg");
    audio.preloadEffect("ogg/pair.ogg");
    // The repeated preload is deliberate: it adds a second line to the record, yet the single
    // unload further down is enough to take the file off the preloaded list.
    audio.preloadEffect("ogg/flip.ogg");
    audio.playEffect("ogg/flip.ogg");
    // The arguments after the name do not show in the record; the line is the same as for a plain
    // play.
    audio.playEffect("ogg/pair.ogg", false, 1.0f, 0.0f, 1.0f);
    audio.unloadEffect("ogg/flip.ogg");
    audio.stopBackgroundMusic(true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.setBackgroundMusicVolume(1.0f);
    audio.setEffectsVolume(0.0f);

    // The whole list is compared, so order and repeats count. Volumes have two decimals and loop
    // is 0 or 1. Setting the backend and asking whether music plays add no line.
    const std::vector<std::string> expected = {
        "effect_volume 0.50",
        "music_volume 0.40",
        "music_play ogg/title.ogg loop=0",
        "music_play ogg/main.ogg loop=1",
        "effect_preload ogg/flip.ogg",
        "effect_preload ogg/pair.ogg",
        "effect_preload ogg/flip.ogg",
        "effect_play ogg/flip.ogg",
        "effect_play ogg/pair.ogg",
        "effect_unload ogg/flip.ogg",
        "music_stop",
        "music_volume 1.00",
        "effect_volume 0.00",
    };
    EXPECT_EQ(rec->calls, expected);
    EXPECT_EQ(rec->preloaded, std::vector<std::string>{"ogg/pair.ogg"});
}

TEST(NullAudioTest, IsTheDefaultBackend) {
    eng::Audio& audio = eng::Audio::getInstance();
    // Null does not leave the game without a backend: a recording one takes its place. Its record
    // starts empty, as the single line expected below shows.
    audio.setBackend(nullptr);
    ASSERT_NE(audio.nullBackend(), nullptr);
    audio.playEffect("audio/se.wav");
    EXPECT_EQ(audio.nullBackend()->calls, std::vector<std::string>{"effect_play audio/se.wav"});
}

TEST(LogTest, LinesGoToTheCaptureAndBackToTheSinkBefore) {
    std::vector<std::string> outer;
    // The sink holds a reference to outer, so it has to be taken out again before outer goes out
    // of scope.
    eng::Log::setSink([&](const std::string& l) { outer.push_back(l); });
    eng::log("before:%d", 1);
    {
        // While cap lives it receives the lines in place of the outer sink, and its end puts that
        // sink back. That is why outer holds just the lines logged before and after this block.
        eng::LogCapture cap;
        eng::log("glid_point_error_1:%d,%d", -1, 7);
        eng::log("framesize_height_%f", 1136.0);
        eng::log("%s", std::string(3000, 'x').c_str());
        // An ASSERT, because lines()[2] below would read past the end if a line were missing.
        ASSERT_EQ(cap.lines().size(), 3u);
        EXPECT_TRUE(cap.has("glid_point_error_1:-1,7"));
        EXPECT_EQ(cap.count("framesize_height_1136.000000"), 1);
        EXPECT_EQ(cap.lines()[2].size(), 3000u);  // long lines are not cut
    }
    eng::log("after");
    eng::Log::setSink({});
    // Logging with no sink set has to be harmless, and must not reach the sink that was removed.
    eng::log("nowhere");
    EXPECT_EQ(outer, (std::vector<std::string>{"before:1", "after"}));
}

TEST(LogTest, AFileSinkGetsOneLinePerCall) {
    platformtest::TempDir dir;
    const std::string file = dir.file("debug.log");
    ASSERT_TRUE(eng::Log::toFile(file));
    eng::log("sound_on_call");
    eng::log("save_settingFlag:%d", 2);
    // The sink is dropped before the file is read, so the check does not depend on when the lines
    // are flushed. The line ends come from the sink, not from the callers.
    eng::Log::setSink({});
    EXPECT_EQ(platformtest::readFile(file), "sound_on_call\nsave_settingFlag:2\n");
    EXPECT_FALSE(eng::Log::toFile(dir.file("no/folder/debug.log")));
}

// --- text ---

int opaquePixels(const eng::Image& img) {
    SDL_Surface* s = img.surface();
    // In ARGB8888 the alpha is the top byte, whatever format the image had. The copy belongs to
    // this function and is freed below; s stays with the image.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    int n = 0;
    for (int y = 0; y < c->h; ++y)
        for (int x = 0; x < c->w; ++x) {
            // The pitch is in bytes and may include padding, so a row is pitch / 4 pixels apart,
            // not necessarily c->w.
            const Uint32 p = static_cast<const Uint32*>(c->pixels)[y * (c->pitch / 4) + x];
            n += (p >> 24) > 128 ? 1 : 0;
        }
    SDL_FreeSurface(c);
    return n;
}

TEST(TextTest, TheGamesFontNameFallsBackToAFontWithJapaneseGlyphs) {
    const std::string file = eng::resolveFontFile("HiraKakuProN-W6");
    ASSERT_FALSE(file.empty());
    ASSERT_TRUE(platformtest::fs::exists(file));
    // TTF_Init is called only if the library is not running yet, so its count of starts is not
    // raised needlessly.
    ASSERT_EQ(TTF_WasInit() || TTF_Init() == 0, true);
    TTF_Font* f = TTF_OpenFont(file.c_str(), 20);
    ASSERT_NE(f, nullptr);
    for (Uint32 cp : {0x65E5u /*日*/, 0x3042u /*あ*/, 0x30AFu /*ク*/, 0x679Au /*枚*/})
        EXPECT_TRUE(TTF_GlyphIsProvided32(f, cp)) << std::hex << cp;
    TTF_CloseFont(f);
    // Same answer the second time (cached), and no name at all also finds it.
    EXPECT_EQ(eng::resolveFontFile("HiraKakuProN-W6"), file);
    EXPECT_FALSE(eng::resolveFontFile("").empty());
}

TEST(TextTest, AnInstalledFamilyIsUsedByName) {
    const std::string file = eng::resolveFontFile("DejaVu Sans");
    if (!platformtest::fs::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) GTEST_SKIP();
    EXPECT_NE(file.find("DejaVuSans"), std::string::npos) << file;
    // DejaVu Sans has no kanji, so the two names have to lead to different files.
    EXPECT_NE(file, eng::resolveFontFile("HiraKakuProN-W6"));
}

TEST(TextTest, AJapaneseStringRendersVisibleWhiteText) {
    auto img = eng::renderText("神経衰弱 ステージ 12", "HiraKakuProN-W6", 16, 2.0f);
    ASSERT_NE(img, nullptr);
    // 16 points at 2 pixels each make 32 pixels per em. The eight full-width characters alone take
    // about 256, so 100 is a loose lower bound.
    EXPECT_GT(img->widthPx(), 100);
    EXPECT_GE(img->heightPx(), 30);
    EXPECT_GT(opaquePixels(*img), 200);
    // The ink is white: tinting happens when it is drawn.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(img->surface(), SDL_PIXELFORMAT_ARGB8888, 0);
    bool allWhite = true;
    // i counts pixels without padding: the row is i / w and the column i % w. The loop ends at the
    // first pixel that is not white.
    for (int i = 0; i < c->w * c->h && allWhite; ++i) {
        const Uint32 p =
            static_cast<const Uint32*>(c->pixels)[(i / c->w) * (c->pitch / 4) + i % c->w];
        // Fully transparent pixels are passed over, as their colour is never seen. The
        // half-transparent edges of the glyphs have to be white too.
        if ((p >> 24) > 0) allWhite = (p & 0xFFFFFFu) == 0xFFFFFFu;
    }
    SDL_FreeSurface(c);
    EXPECT_TRUE(allWhite);
}

TEST(TextTest, SizesFollowThePointSizeAndPixelsPerPoint) {
    const eng::Size small = eng::measureText("Stage 30", "HiraKakuProN-W6", 10);
    const eng::Size big = eng::measureText("Stage 30", "HiraKakuProN-W6", 20);
    ASSERT_GT(small.width, 10);
    // Glyph sizes are rounded to whole pixels, so doubling the point size need not double the
    // result exactly.
    EXPECT_NEAR(big.width, 2 * small.width, 2.0);
    EXPECT_NEAR(big.height, 2 * small.height, 2.0);
    EXPECT_EQ(eng::measureText("", "HiraKakuProN-W6", 20), eng::Size());

    // Rendered at pointSize * pixelsPerPoint: the crisp copy for a 3x window is 1.5x the 2x one.
    auto at2 = eng::renderText("Stage 30", "HiraKakuProN-W6", 20, 2.0f);
    auto at3 = eng::renderText("Stage 30", "HiraKakuProN-W6", 20, 3.0f);
    ASSERT_TRUE(at2 && at3);
    EXPECT_NEAR(at2->widthPx(), big.width * 2, 3.0);
    EXPECT_NEAR(static_cast<double>(at3->widthPx()) / at2->widthPx(), 1.5, 0.05);
    // Empty text gives no image at all, so callers have to expect null; its measured size is zero.
    EXPECT_EQ(eng::renderText("", "HiraKakuProN-W6", 20, 2.0f), nullptr);
}

TEST(TextTest, LinesBreakAtNewlines) {
    const eng::Size one = eng::measureText("WWWW", "HiraKakuProN-W6", 12);
    const eng::Size two = eng::measureText("WWWW\nWW", "HiraKakuProN-W6", 12);
    // The width is that of the widest line, so the shorter second line adds nothing.
    EXPECT_NEAR(two.width, one.width, 0.5);
    EXPECT_GT(two.height, one.height * 1.7f);
    auto img = eng::renderText("WWWW\nWW", "HiraKakuProN-W6", 12, 2.0f);
    ASSERT_NE(img, nullptr);
    EXPECT_GT(img->heightPx(), static_cast<int>(one.height * 2 * 1.7f));
}

}  // namespace

// --- the window's renderer ---

TEST(RendererChoice, SoftwareOpenGlIsKnownByTheNameItReports) {
    // The AMD entry mentions LLVM although it is a real card, so that word alone must not count as
    // software. An empty name counts as hardware.
    const struct {
        const char* name;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"Gallium 0.4 on softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI swrast", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1080/PCIe/SSE2", false},
        {"AMD Radeon RX 580 (polaris10, LLVM 15.0.6, DRM 3.49)", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eng::SdlRenderer::isSoftwareGl(c.name), c.software) << c.name;
}

TEST(RendererChoice, TheRendererOptionTakesItsThreeNamesAndRefusesOthers) {
    for (const char* v : {"auto", "gpu", "framebuffer"}) {
        std::vector<std::string> args{"tavro", "--renderer", v};
        std::vector<char*> argv;
        // argv points into the strings of args, so args must not grow or go away while it is in
        // use.
        for (auto& a : args) argv.push_back(a.data());
        eng::LaunchOptions o;
        std::string error;
        EXPECT_TRUE(eng::parseCommandLine(static_cast<int>(argv.size()), argv.data(), o, error))
            << v;
        EXPECT_EQ(o.renderer, v);
    }
    std::vector<std::string> args{"tavro", "--renderer=opengl"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    eng::LaunchOptions o;
    std::string error;
    EXPECT_FALSE(eng::parseCommandLine(static_cast<int>(argv.size()), argv.data(), o, error));
    EXPECT_NE(error.find("--renderer"), std::string::npos);
    EXPECT_NE(eng::usageText("tavro").find("--renderer"), std::string::npos);
    EXPECT_NE(eng::usageText("tavro").find("TAVRO_RENDERER"), std::string::npos);
}

TEST(CommandLine, TheUsageLineNamesTheProgramAndTheOptionsStandUnderItsFirstOption) {
    for (const std::string name : {"tavro", "g", "a-longer-name"}) {
        SCOPED_TRACE(name);
        const std::string text = eng::usageText(name);
        const std::string first = "usage: " + name + " [--headless] [--script FILE|-]";
        ASSERT_EQ(text.rfind(first, 0), 0u) << text;
        const std::string secondLine = text.substr(text.find('\n') + 1);
        // For "tavro" this is 7 + 5 + 1 = 13 spaces, which puts the second line's first option
        // right under "[--headless]".
        const std::string indent(std::string("usage: ").size() + name.size() + 1, ' ');
        EXPECT_EQ(secondLine.rfind(indent + "[--frame-height PX]", 0), 0u) << text;
        EXPECT_NE(text.find("[--lang CODE] [--help]"), std::string::npos) << text;
    }
    // Given the program's languages, the usage names them.
    const std::string text = eng::usageText("tavro", {"ja", "en"});
    EXPECT_NE(text.find("[--lang ja|en]"), std::string::npos) << text;
    EXPECT_NE(text.find("--lang CODE        the language of the texts for this run (ja, en)"),
              std::string::npos)
        << text;
}
