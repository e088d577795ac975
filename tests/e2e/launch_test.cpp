// Launch: the platform table row by row, and the delegate's launch, background and foreground run
// in-process on the headless engine with the platform and language injected into the director.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/AppDelegate.h"
#include "app/Product.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Headless.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Store.h"
#include "engine/backend/SdlRenderer.h"
#include "manager/GameManager.h"
#include "table/Card.h"
#include "ui/OptionLayer.h"
#include "ui/TitleScene.h"

namespace {

// The pictures of a card sheet decoded, being decoded or held as a texture, by name.
std::vector<std::string> decodedOf(const char* plist) {
    // A picture still on a worker counts as well as a finished one, so a caller can check which
    // decodes were started without waiting for them or depending on thread timing.
    std::vector<std::string> names;
    for (const auto& img : eng::SpriteFrameCache::getInstance().sheetPictures(plist))
        if (img->isDecoded() || img->isDecoding()) names.push_back(img->path());
    // Sorted by name because callers compare this list with == against framesOnTheTable(), which
    // is sorted too; the sheet's own order plays no part.
    std::sort(names.begin(), names.end());
    return names;
}

// Walks the whole subtree, a node before its children, and keeps only images that are regions of a
// sheet, so sprites showing a whole picture file or having no image add nothing. One frame shown
// by several sprites is added several times; framesOnTheTable() removes the repeats.
void collectFrames(const eng::Node* n, std::vector<std::string>& out) {
    if (const auto* s = dynamic_cast<const eng::Sprite*>(n)) {
        const auto& img = s->getSpriteFrame().image;
        if (img && img->isRegion()) out.push_back(img->path());
    }
    for (const auto& c : n->getChildren()) collectFrames(c.get(), out);
}

// Depth-first search that returns the first Card met, the node itself included, or null when the
// subtree holds none. The caller has to check for null before it turns the card.
Card* firstCard(eng::Node* n) {
    if (auto* c = dynamic_cast<Card*>(n)) return c;
    for (const auto& child : n->getChildren())
        if (Card* c = firstCard(child.get())) return c;
    return nullptr;
}

// The sheet frames the running scene's sprites show (its cards' faces and backs), by name.
std::vector<std::string> framesOnTheTable() {
    std::vector<std::string> names;
    collectFrames(eng::Director::getInstance().getRunningScene(), names);
    // std::unique drops only neighbouring repeats, so the sort has to come first. Cards lying face
    // down share one back, which would otherwise appear once for each of them.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// One expected result of choosePlatformSettings(). The rows are filled by position, so a new field
// must go at the end or be added to each row. designHeight has no meaning when setsView is false;
// those rows hold 0 and the test does not read it.
struct Row {
    eng::Platform platform;
    float heightPx;
    bool setsView;
    float designHeight;  // when setsView
    int bgType;
    bool isiOS;
    bool logs;
};

// Used only for the trace text that tells which row failed. Other has no case of its own and falls
// to the default.
const char* platformName(eng::Platform p) {
    switch (p) {
        case eng::Platform::Android: return "Android";
        case eng::Platform::IPhone: return "iPhone";
        case eng::Platform::IPad: return "iPad";
        case eng::Platform::Linux: return "Linux";
        case eng::Platform::Windows: return "Windows";
        case eng::Platform::Mac: return "Mac";
        case eng::Platform::Web: return "Web";
        default: return "Other";
    }
}

// The pairs around the bound pin it as strict: 960 pixels still gives the 480 area with background
// 2, while 961 gives 568 with background 1. On an iPhone 481, 480 and 320 all give the same
// result, so nothing changes at 480, and an iPad takes 568 even at that height.
TEST(PlatformTable, EveryRowWithItsStrictBounds) {
    using P = eng::Platform;
    const Row rows[] = {
        {P::Android, 1920, true, 568, 1, false, false},
        {P::Android, 961, true, 568, 1, false, false},
        {P::Android, 960, true, 480, 2, false, false},
        {P::Android, 800, true, 480, 2, false, false},
        {P::IPhone, 1136, true, 568, 1, true, true},
        {P::IPhone, 961, true, 568, 1, true, true},
        {P::IPhone, 960, true, 480, 2, true, true},
        {P::IPhone, 481, true, 480, 2, true, true},
        {P::IPhone, 480, true, 480, 2, true, true},
        {P::IPhone, 320, true, 480, 2, true, true},
        {P::IPad, 2048, true, 568, 1, true, true},
        {P::IPad, 480, true, 568, 1, true, true},
        // The last row, as the table has it: nothing about the view, and the iOS flag.
        {P::Linux, 1136, false, 0, 1, true, false},
        {P::Web, 960, false, 0, 1, true, false},
        {P::Other, 800, false, 0, 1, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(platformName(r.platform)) + " " + std::to_string(r.heightPx));
        const LaunchChoice c = choosePlatformSettings(r.platform, r.heightPx);
        EXPECT_EQ(c.setsView, r.setsView);
        // A choice that leaves the view alone promises nothing about its design size, so the size
        // is compared only for rows that set it.
        if (r.setsView) {
            EXPECT_FLOAT_EQ(c.design.width, 320.0f);
            EXPECT_FLOAT_EQ(c.design.height, r.designHeight);
        }
        EXPECT_EQ(c.bgType, r.bgType);
        EXPECT_EQ(c.isiOS, r.isiOS);
        EXPECT_EQ(c.logsFrameHeight, r.logs);
    }
}

// Besides the fixed names, this ties two places that must agree: the product's designFor() and the
// Android rows of choosePlatformSettings(). If the 960-pixel bound moved in one of them alone, the
// 960 or 961 case would fail.
TEST(Product, TheEngineIsToldTavrosNamesFoldersAndLaunchRule) {
    const eng::ProductInfo p = product::tavro();
    EXPECT_EQ(p.name, "tavro");
    EXPECT_EQ(p.title, "Tavro");
    EXPECT_EQ(p.version, TAVRO_VERSION);
    EXPECT_EQ(p.installedAssets, "share/tavro/assets");
    EXPECT_EQ(p.windowDesign, eng::Size(320, 568));
    EXPECT_EQ(p.headlessFrame, eng::Size(640, 1136));
    // The 16-pixel case shows that the rule has no lower bound: however small the frame is, it
    // gets the 480 area and no error.
    const struct {
        float heightPx, designHeight;
    } cases[] = {{1920, 568}, {1136, 568}, {961, 568}, {960, 480}, {800, 480}, {16, 480}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heightPx);
        EXPECT_EQ(p.designFor(c.heightPx), eng::Size(320, c.designHeight));
        // The platform table's rows that follow the frame height take the same rule.
        EXPECT_EQ(choosePlatformSettings(eng::Platform::Android, c.heightPx).design,
                  p.designFor(c.heightPx));
    }
}

// The mapping is needed because the raw table sends Linux to its last row, which sets no view and
// raises the iOS flag. Asked as Android, a Linux frame of 1136 pixels gets the 568 area,
// background 1 and no iOS flag. Web and Other are passed through and keep that last row.
TEST(PlatformTable, DesktopsTakeTheAndroidRows) {
    using P = eng::Platform;
    const struct {
        P reported, asked;
    } cases[] = {
        {P::Linux, P::Android},   {P::Windows, P::Android}, {P::Mac, P::Android},
        {P::Android, P::Android}, {P::IPhone, P::IPhone},   {P::IPad, P::IPad},
        {P::Web, P::Web},         {P::Other, P::Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platformName(c.reported));
        EXPECT_EQ(platformForLaunch(c.reported), c.asked);
    }
}

// The chosen flag matters only for desktops. Linux at 960 pixels gives 480 with background 2 when
// the height was chosen, but 568 with background 1 when it was not; Android at 800 pixels gives
// 480 even with the flag false.
TEST(LaunchRule, ADesktopWindowNobodySizedGetsTheTallAreaAtAnyHeight) {
    using P = eng::Platform;
    const struct {
        P platform;
        float heightPx;
        bool chosen;
        float designHeight;
        int bgType;
        bool isiOS;
    } cases[] = {
        // The window at the display's size: tall, whatever the laptop's screen.
        {P::Linux, 691, false, 568, 1, false},  // a 768-pixel display
        {P::Linux, 922, false, 568, 1, false},  // a 1024-pixel display
        {P::Linux, 960, false, 568, 1, false},
        {P::Windows, 400, false, 568, 1, false},
        {P::Mac, 2000, false, 568, 1, false},
        // A chosen frame height (--frame-height, a headless run) keeps the 960-pixel rule.
        {P::Linux, 960, true, 480, 2, false},
        {P::Linux, 961, true, 568, 1, false},
        {P::Linux, 800, true, 480, 2, false},
        // Phones keep their rows whatever the flag says.
        {P::Android, 800, false, 480, 2, false},
        {P::Android, 1920, false, 568, 1, false},
        {P::IPhone, 960, false, 480, 2, true},
        {P::IPad, 480, false, 568, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(platformName(c.platform)) + " " + std::to_string(c.heightPx) +
                     (c.chosen ? " chosen" : ""));
        const LaunchChoice l = chooseLaunchSettings(c.platform, c.heightPx, c.chosen);
        // Holds for each case, since the desktops are judged by a row that sets the view and no
        // Web or Other platform is listed here.
        EXPECT_TRUE(l.setsView);
        EXPECT_FLOAT_EQ(l.design.width, 320.0f);
        EXPECT_FLOAT_EQ(l.design.height, c.designHeight);
        EXPECT_EQ(l.bgType, c.bgType);
        EXPECT_EQ(l.isiOS, c.isiOS);
    }
}

// A headless engine with a fresh store in a temp folder and a fresh game manager.
class LaunchTest : public ::testing::Test {
protected:
    // Must run before applicationDidFinishLaunching(), which picks its settings from the platform
    // and language put into the director here. A test may call it several times; each call
    // replaces the engine, the folder, the store and the game manager, but not app_.
    void start(float frameHeightPx, eng::Platform platform,
               eng::Language language = eng::Language::English) {
        // The old engine is destroyed first. Assigning the new one directly would construct it
        // while the old one still existed, and two engines would overlap for a moment.
        engine_.reset();
        engine_ = std::make_unique<eng::HeadlessEngine>(640, frameHeightPx);
        // The process id and the test's name keep test processes running side by side out of each
        // other's folders.
        dir_ = std::filesystem::temp_directory_path() /
               ("tavro_launch_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes what an earlier start() in the same test, or a run that ended early, left under
        // this name, so the store opens without old settings.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        eng::Store::getInstance().clear();
        eng::Store::getInstance().open((dir_ / "store.txt").string());
        GameManager::resetForTests();
        eng::Director::getInstance().setTargetPlatform(platform);
        eng::Director::getInstance().setCurrentLanguage(language);
    }
    // Tests that loop over cases also call this themselves at the end of a round, and the
    // framework calls it once more after the test. The second call does no harm: resetting an
    // empty pointer does nothing, and remove_all accepts a path that is gone.
    void TearDown() override {
        engine_.reset();
        GameManager::resetForTests();
        eng::Store::getInstance().clear();
        std::filesystem::remove_all(dir_);
    }
    std::unique_ptr<eng::HeadlessEngine> engine_;
    std::filesystem::path dir_;
    // Lives for the whole test, so a value given to setFrameHeightChosen() stays through later
    // start() calls. Left unset, it acts as a chosen height: a Linux launch at 960 pixels gets the
    // 480 area.
    AppDelegate app_;
};

// Runs the table's desktop rows through a real launch: the design size has to reach the director,
// the background and flags the game manager, and the background number the log.
TEST_F(LaunchTest, DesktopLaunchPicksTheDesignAreaFromTheFrameHeight) {
    const struct {
        float height;
        float designHeight;
        int bgType;
    } cases[] = {
        {1136, 568, 1},
        {961, 568, 1},
        {960, 480, 2},
        {800, 480, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        start(c.height, eng::Platform::Linux);
        // Made anew in each round, so the log lines checked below come from this launch and not
        // from the case before.
        eng::LogCapture log;
        ASSERT_TRUE(app_.applicationDidFinishLaunching());
        const eng::Size design = eng::Director::getInstance().getDesignResolutionSize();
        EXPECT_FLOAT_EQ(design.width, 320.0f);
        EXPECT_FLOAT_EQ(design.height, c.designHeight);
        EXPECT_EQ(GameManager::getInstance()->getBgType(), c.bgType);
        EXPECT_FALSE(GameManager::getInstance()->getIsiOS());
        EXPECT_FALSE(GameManager::getInstance()->getIsJapanese());
        EXPECT_TRUE(log.has("Title_bgType:" + std::to_string(c.bgType)));
        // rfind with position 0 can match only at the start of the line, so this is a prefix test.
        // The frame height line belongs to the iOS platforms, and a desktop launch must not write
        // it.
        for (const auto& line : log.lines()) {
            EXPECT_EQ(line.rfind("framesize_height_", 0), std::string::npos) << line;
        }
        ASSERT_NE(eng::Director::getInstance().getRunningScene(), nullptr);
        EXPECT_EQ(eng::Director::getInstance().getRunningScene()->getSceneName(), "title");
        // The title is the first scene and stands at once, with no earlier scene to slide away
        // from.
        EXPECT_FALSE(eng::Director::getInstance().isInTransition());
        EXPECT_DOUBLE_EQ(eng::Director::getInstance().getAnimationInterval(), 1.0 / 60.0);
        // Ends the round by hand, so that the next start() meets no store or game manager state
        // from this one.
        TearDown();
    }
}

// By height alone, 922 pixels is under the bound and would give 480 with background 2. The flag
// set before the launch has to turn that into 568 with background 1.
TEST_F(LaunchTest, AWindowAtTheDisplaysSizeLaunchesTheTallArea) {
    start(922, eng::Platform::Linux);
    app_.setFrameHeightChosen(false);
    eng::LogCapture log;
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    EXPECT_FLOAT_EQ(eng::Director::getInstance().getDesignResolutionSize().height, 568.0f);
    EXPECT_EQ(GameManager::getInstance()->getBgType(), 1);
    EXPECT_TRUE(log.has("Title_bgType:1"));
}

TEST_F(LaunchTest, IPhoneLogsItsFrameHeightAndTakesTheAacSet) {
    start(960, eng::Platform::IPhone);
    eng::LogCapture log;
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    // The height is written as a float with six decimals, so the expected text carries them even
    // for a whole number.
    EXPECT_TRUE(log.has("framesize_height_960.000000"));
    EXPECT_TRUE(GameManager::getInstance()->getIsiOS());
    EXPECT_EQ(GameManager::getInstance()->getBgType(), 2);
    EXPECT_FLOAT_EQ(eng::Director::getInstance().getDesignResolutionSize().height, 480.0f);
    // The title music of an iOS build is the AAC file.
    EXPECT_EQ(engine_->audio().currentMusic, "audio/title.aac");
}

// The language is recorded, but the music still follows the platform: Linux has no iOS flag and so
// plays the ogg file, whatever the language.
TEST_F(LaunchTest, JapaneseSystemLanguageIsRecorded) {
    start(1136, eng::Platform::Linux, eng::Language::Japanese);
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    EXPECT_TRUE(GameManager::getInstance()->getIsJapanese());
    EXPECT_EQ(engine_->audio().currentMusic, "ogg/title.ogg");
}

TEST(SystemLanguage, TheLocaleDecidesWhenTheEngineKnowsNone) {
    const char* savedLang = std::getenv("LANG");
    const char* savedAll = std::getenv("LC_ALL");
    // Copies are taken because setenv may invalidate the pointers getenv returned. After the loop
    // those pointers are only tested for null, which tells a variable that was unset from one that
    // was empty.
    const std::string lang = savedLang ? savedLang : "", all = savedAll ? savedAll : "";
    const struct {
        const char* locale;
        eng::Language reported;
        bool japanese;
    } cases[] = {
        {"ja_JP.UTF-8", eng::Language::Other, true},
        {"en_GB.UTF-8", eng::Language::Other, false},
        {"de_DE.UTF-8", eng::Language::Other, false},
        {"ja_JP.UTF-8", eng::Language::English, false},
        {"en_GB.UTF-8", eng::Language::Japanese, true},
    };
    // Both variables get the same value, so the result does not depend on which of them is read
    // first. The locale counts only when the engine reports Other: ja_JP with English reported is
    // not Japanese, and en_GB with Japanese reported is.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        ::setenv("LC_ALL", c.locale, 1);
        ::setenv("LANG", c.locale, 1);
        EXPECT_EQ(isJapaneseLanguage(c.reported), c.japanese);
    }
    // The environment belongs to the whole process, so later tests would see the last case's
    // locale if it were left in place.
    savedLang ? ::setenv("LANG", lang.c_str(), 1) : ::unsetenv("LANG");
    savedAll ? ::setenv("LC_ALL", all.c_str(), 1) : ::unsetenv("LC_ALL");
}

TEST_F(LaunchTest, KnowsBothCardSheetsDecodesNeitherAndStartsTheTitleMusicOnce) {
    start(1136, eng::Platform::Linux);
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    // The launch above has to succeed even without the generated sheets; only the checks on their
    // frames are skipped.
    if (!std::filesystem::exists(std::filesystem::path(TAVRO_ASSET_DIR) /
                                 "Quorvel-0001-default.plist")) {
        GTEST_SKIP() << "card sheets not generated (build the assets target)";
    }
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::getInstance();
    for (const char* sheet : {"Quorvel-0001-default.plist", "SimpleType-0001-default.plist"}) {
        SCOPED_TRACE(sheet);
        // Its frames and their sizes are known, their pixels are not decoded.
        const auto pictures = frames.sheetPictures(sheet);
        ASSERT_FALSE(pictures.empty());
        for (const auto& img : pictures) {
            EXPECT_GT(img->widthPx(), 0);
            EXPECT_FALSE(img->isDecoded());
        }
    }
    EXPECT_GT(frames.size(), 0u);
    // Drawing the title decodes neither sheet.
    ASSERT_TRUE(engine_->shot((dir_ / "title.png").string()));
    EXPECT_TRUE(decodedOf("Quorvel-0001-default.plist").empty());
    EXPECT_TRUE(decodedOf("SimpleType-0001-default.plist").empty());
    int plays = 0;
    // Counts exact matches in the recorded calls, so both a missing start and a second one fail,
    // as does a start with another file or loop value.
    for (const auto& c : engine_->audio().calls) {
        if (c == "music_play ogg/title.ogg loop=0") { ++plays; }
    }
    EXPECT_EQ(plays, 1);
}

TEST_F(LaunchTest, TheFirstFramePicturesAreWhatTheTitleOfAWindowNobodySizedDraws) {
    // The setting is stored before the prediction is asked for and before the launch, so both work
    // from the same sound state.
    for (const int flag : {0, 2}) {  // sound on, sound off
        SCOPED_TRACE(flag);
        start(1136, eng::Platform::Linux);
        // decodedNames() covers the whole cache, so pictures left by the round before would count
        // as drawn by this title.
        eng::Assets::clearCache();
        eng::Store::getInstance().setIntegerForKey(StoreKey::SettingFlag, flag);
        app_.setFrameHeightChosen(false);
        // Asked before the launch, as the prediction is of use only while nothing has been drawn
        // yet.
        std::vector<std::string> ahead = app_.firstFramePictures();
        ASSERT_TRUE(app_.applicationDidFinishLaunching());
        ASSERT_TRUE(engine_->shot((dir_ / "title.png").string()));
        std::vector<std::string> drawn = eng::Assets::decodedNames();
        std::sort(ahead.begin(), ahead.end());
        std::sort(drawn.begin(), drawn.end());
        // With both lists sorted, equality fails in either direction: for a picture the title
        // draws that was not foreseen, and for one foreseen that the title does not draw.
        EXPECT_EQ(ahead, drawn);
        TearDown();
    }
    // A chosen frame height may pick the other background: no guess then.
    app_.setFrameHeightChosen(true);
    // The last round has already torn down its engine, so this answer has to come without one.
    EXPECT_TRUE(app_.firstFramePictures().empty());
}

TEST_F(LaunchTest, AMatchDecodesOnlyTheFramesOfItsCardsInTheStyleTheSettingsChoose) {
    const struct {
        bool simple;
        const char* used;
        const char* other;
    } cases[] = {
        {false, "Quorvel-0001-default.plist", "SimpleType-0001-default.plist"},
        {true, "SimpleType-0001-default.plist", "Quorvel-0001-default.plist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.used);
        start(1136, eng::Platform::Linux);
        eng::Assets::clearCache();  // as a fresh process: nothing decoded by the case before
        eng::Store::getInstance().setIntegerForKey(StoreKey::TutorialFlag, 3);
        eng::Store::getInstance().setBoolForKey(StoreKey::SimpleCardType, c.simple);
        ASSERT_TRUE(app_.applicationDidFinishLaunching());
        eng::SpriteFrameCache& frames = eng::SpriteFrameCache::getInstance();
        if (frames.sheetPictures(c.used).empty()) { GTEST_SKIP() << "card sheets not generated"; }
        GameManager::getInstance()->moveToMainScene(1);
        // Through the slide-in and the whole deal: the cards lie on the table, nothing drawn.
        engine_->advance(3.0);
        ASSERT_EQ(eng::Director::getInstance().getRunningScene()->getSceneName(), "main");
        // No window callbacks are installed in this test, so nothing is decoded ahead, and
        // advancing time does not draw. The first decoding comes with the shot below.
        EXPECT_TRUE(decodedOf(c.used).empty());
        ASSERT_TRUE(engine_->shot((dir_ / "match.png").string()));
        // Drawn: the faces of the dealt cards and the back, in one pass over the sheet.
        const std::vector<std::string> shown = framesOnTheTable();
        // Exactly the frames on the table: one more would mean needless decoding, one fewer a card
        // drawn without its picture.
        EXPECT_EQ(decodedOf(c.used), shown);
        EXPECT_GE(shown.size(), 3u);
        // Without this bound, a deal that showed the whole sheet would let the test pass even if
        // every frame were decoded at once.
        EXPECT_LT(shown.size(), frames.sheetPictures(c.used).size());
        EXPECT_TRUE(decodedOf(c.other).empty());
        TearDown();
    }
}

// The engine's software renderer taking pictures as a window's does: decoded ahead by a worker,
// straight into its textures.
class WindowPictures {
public:
    // For a renderer of another type the cast gives null, no callback is installed and ok() is
    // false, so a test must check ok() before relying on this object.
    explicit WindowPictures(eng::Renderer& r) : renderer_(dynamic_cast<eng::SdlRenderer*>(&r)) {
        if (!renderer_) return;
        // Both callbacks hold this object's address and use its renderer, so the object has to
        // stay where it is and end before the engine does. As a local of the test it does: it is
        // destroyed before TearDown() resets the engine.
        eng::Assets::setOnDecoded([this](eng::Image& img) { renderer_->upload(img); });
        eng::Assets::setPixelTarget(
            [this](eng::Image& img) { return renderer_->pixelTarget(img); });
    }
    // Empty functions take the callbacks out again. Left in, they would be called through a
    // destroyed object by the next test that decodes a picture.
    ~WindowPictures() {
        eng::Assets::setOnDecoded({});
        eng::Assets::setPixelTarget({});
    }
    bool ok() const { return renderer_ != nullptr; }

private:
    eng::SdlRenderer* renderer_;
};

TEST_F(LaunchTest, EachMatchDecodesItsBackAtTheDealItsFacesAtTheFirstTurnAndLetsThemGo) {
    start(1136, eng::Platform::Linux);
    eng::Assets::clearCache();
    eng::Store::getInstance().setIntegerForKey(StoreKey::TutorialFlag, 3);
    eng::Store::getInstance().setBoolForKey(StoreKey::SimpleCardType, false);
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    const char* normal = "Quorvel-0001-default.plist";
    const char* simple = "SimpleType-0001-default.plist";
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::getInstance();
    if (frames.sheetPictures(normal).empty() || frames.sheetPictures(simple).empty()) {
        GTEST_SKIP() << "card sheets not generated";
    }
    WindowPictures window(engine_->renderer());
    ASSERT_TRUE(window.ok());
    // Opened before the first match and read at the very end, so a load error in any of the three
    // matches is caught.
    eng::LogCapture log;
    GameManager* manager = GameManager::getInstance();
    // An ASSERT inside the lambda leaves only the lambda, not the test. The 0.6 seconds let the
    // change of scene end, so the title is the running scene when its name is checked.
    const auto backToTheTitle = [&] {
        manager->backToTitleScene();
        engine_->advance(0.6);
        ASSERT_EQ(eng::Director::getInstance().getRunningScene()->getSceneName(), "title");
    };

    // The first match decodes the cards' back on a worker as the deal starts (the slide-in
    // over), and the faces in play when a card first turns; the window's renderer takes each
    // into a texture of its own.
    const std::vector<std::string> back{"Quorvel-0001-default.png#z01.png"};
    // Turns a card directly rather than by a tap, so the moment the faces are asked for is known.
    // The checks follow with no time advanced in between, which means the call to flip() itself
    // has to start the decoding.
    const auto turnACard = [&] {
        Card* card = firstCard(eng::Director::getInstance().getRunningScene());
        ASSERT_NE(card, nullptr);
        card->flip(0.15f);
    };
    manager->moveToMainScene(1);
    // The two steps enclose the end of the slide-in: at 0.45 seconds nothing may have been
    // started, and at 0.55 the main scene runs and its back is decoded or on its way.
    engine_->advance(0.45);
    EXPECT_TRUE(decodedOf(normal).empty());
    engine_->advance(0.1);
    ASSERT_EQ(eng::Director::getInstance().getRunningScene()->getSceneName(), "main");
    EXPECT_EQ(decodedOf(normal), back);
    engine_->advance(3.0);
    // The cards have been dealt by now, all face down, and the faces are still not asked for.
    EXPECT_EQ(decodedOf(normal), back);
    turnACard();
    const std::vector<std::string> first = framesOnTheTable();
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ(decodedOf(normal), first);
    // Up to here a picture still being decoded was enough. The texture and pixel checks below need
    // the finished state, so the workers are waited for first.
    eng::Assets::finishDecoding();
    for (const auto& img : frames.sheetPictures(normal)) {
        if (!img->isDecoded()) continue;
        EXPECT_NE(img->texture, nullptr);
        EXPECT_FALSE(img->hasOwnPixels());  // no copy beside the texture
    }
    // Back on the title, the frames no card shows go.
    backToTheTitle();
    // Having nothing decoded also means that no worker is still busy with this sheet, as
    // decodedOf() counts those pictures too.
    EXPECT_TRUE(decodedOf(normal).empty());

    // The next match: its own deal's frames.
    manager->moveToMainScene(1);
    engine_->advance(3.0);
    turnACard();
    // Compared with this deal's own frames, so a face left over from the first match that is not
    // on the table now would fail.
    EXPECT_EQ(decodedOf(normal), framesOnTheTable());
    backToTheTitle();

    // The simple faces chosen: that sheet's frames, none of the other.
    eng::Store::getInstance().setBoolForKey(StoreKey::SimpleCardType, true);
    manager->moveToMainScene(1);
    engine_->advance(3.0);
    EXPECT_EQ(decodedOf(simple), std::vector<std::string>{"SimpleType-0001-default.png#z01s.png"});
    turnACard();
    EXPECT_TRUE(decodedOf(normal).empty());
    EXPECT_EQ(decodedOf(simple), framesOnTheTable());
    eng::Assets::finishDecoding();
    ASSERT_TRUE(engine_->shot((dir_ / "match.png").string()));
    backToTheTitle();
    EXPECT_TRUE(decodedOf(simple).empty());
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.rfind("image_load_error", 0), std::string::npos) << line;
    }
}

// In a window an overlay's pictures decode on workers, not on the frame of the touch that opens
// it; once they are there it slides in and comes to rest whole.
TEST_F(LaunchTest, AnOverlaysPicturesDecodeOffTheTouchesFrameBeforeItSlidesIn) {
    start(1136, eng::Platform::Linux);
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    engine_->advance(0.6);  // the title at rest
    WindowPictures window(engine_->renderer());
    ASSERT_TRUE(window.ok());
    // The title is expected as the first child of the running scene. If that order changes, the
    // cast gives null and the test stops at the next line.
    auto* title = dynamic_cast<TitleScene*>(
        eng::Director::getInstance().getRunningScene()->getChildren().at(0).get());
    ASSERT_NE(title, nullptr);
    const struct {
        int button;
        int layerTag;
        OptionLayer::FrameTag frame;
        std::vector<std::string> pictures;
    } cases[] = {
        {TitleScene::kTagHowToButton, TitleScene::kTagHowToLayer, OptionLayer::FrameTag::HowTo,
         {"frm/setting_frame.png", "howto/howto10.png", "bt/close.png"}},
        {TitleScene::kTagSettingButton, TitleScene::kTagSettingLayer,
         OptionLayer::FrameTag::Settings, {"bt/difficulty_0.png", "bt/button_h3.png"}},
    };
    const float h = eng::Director::getInstance().getVisibleSize().height;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layerTag);
        // Running decodes are finished before the cache is emptied. The launch or the case before
        // may have loaded the same pictures, and they would then look decoded on the frame of the
        // tap.
        eng::Assets::finishDecoding();
        eng::Assets::clearCache();
        engine_->tap(title->getMenu()->getChildByTag(c.button)->getPosition());
        // The layer has to exist right after the tap, with no time advanced: it opens at once and
        // only its frame waits for the pictures.
        auto* layer = title->getChildByTag<OptionLayer>(c.layerTag);
        ASSERT_NE(layer, nullptr);
        eng::Node* frame = layer->frameOnShow(c.frame);
        ASSERT_NE(frame, nullptr);
        for (const std::string& name : c.pictures) {
            SCOPED_TRACE(name);
            // Looking a picture up by name must not decode it, or the next check would spoil what
            // it measures.
            auto img = eng::Assets::image(name);
            ASSERT_NE(img, nullptr);
            EXPECT_TRUE(img->isDecoding() || !img->isDecoded());  // not on this frame
        }
        // The order matters: the frame starts its slide only when its pictures are there, so they
        // are finished first and then 0.8 seconds are given for it to come to rest at mid-height.
        eng::Assets::finishDecoding();
        engine_->advance(0.8);
        EXPECT_FLOAT_EQ(frame->getPositionY(), h / 2);
        EXPECT_TRUE(layer->isFrameReady(c.frame));
        for (const std::string& name : c.pictures)
            EXPECT_TRUE(eng::Assets::image(name)->isDecoded()) << name;
        // Leaves the overlay and gives it time to go, so the next case taps its button on the
        // title at rest.
        title->onBackKey();
        engine_->advance(0.6);
    }
}

TEST_F(LaunchTest, BackgroundStopsTimeAndForegroundResumesIt) {
    start(1136, eng::Platform::Linux);
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    // Taken after the launch, which makes audio calls of its own; only calls made by going to the
    // background would change the count.
    const size_t audioCalls = engine_->audio().calls.size();
    app_.applicationDidEnterBackground();
    EXPECT_FALSE(eng::Director::getInstance().isAnimating());
    const double t = eng::Director::getInstance().getTotalTime();
    engine_->advance(2.0);
    // Exact equality is right here, as no time at all may be added while in the background.
    EXPECT_DOUBLE_EQ(eng::Director::getInstance().getTotalTime(), t);
    // The music is neither paused nor stopped.
    EXPECT_EQ(engine_->audio().calls.size(), audioCalls);
    app_.applicationWillEnterForeground();
    EXPECT_TRUE(eng::Director::getInstance().isAnimating());
    engine_->advance(1.0);
    // The two seconds spent in the background are not made up for: only the one second after the
    // return counts. The small tolerance allows for rounding as the time is summed.
    EXPECT_NEAR(eng::Director::getInstance().getTotalTime(), t + 1.0, 1e-6);
}

}  // namespace
