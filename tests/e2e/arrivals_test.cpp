// The browser's first visit: the title is drawn before the rest of the game has arrived. Files
// announced as coming hold the taps that need them (with a bar that fills) and the music, and
// everything goes on as if they had been there once they arrive. Run in-process on the headless
// engine: the files are there on disk, only announced as coming.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/AppDelegate.h"
#include "engine/Arrivals.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Headless.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Page.h"
#include "engine/Sprite.h"
#include "engine/Store.h"
#include "lang/Lang.h"
#include "manager/GameManager.h"
#include "manager/Language.h"
#include "ui/ArrivalWait.h"
#include "ui/OptionLayer.h"
#include "ui/SettingsMenu.h"
#include "ui/TitleScene.h"

namespace {

// Every asset but what the title draws first, as the browser build splits them.
std::vector<std::string> laterFiles() {
    std::vector<std::string> names;
    const std::filesystem::path root = eng::Assets::root();
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        const std::string n = std::filesystem::relative(e.path(), root).generic_string();
        if (n.rfind("title/", 0) == 0 || n == "bt/button_h8.png") continue;
        names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    return names;
}

const std::vector<std::string> kMusic = {"ogg/title.ogg", "ogg/main.ogg"};

std::vector<std::string> without(std::vector<std::string> all, const std::vector<std::string>& drop) {
    all.erase(std::remove_if(all.begin(), all.end(),
                             [&](const std::string& n) {
                                 return std::find(drop.begin(), drop.end(), n) != drop.end();
                             }),
              all.end());
    return all;
}

TitleScene* title() {
    eng::Scene* s = eng::Director::getInstance().getRunningScene();
    if (!s) return nullptr;
    for (const auto& c : s->getChildren())
        if (auto* t = dynamic_cast<TitleScene*>(c.get())) return t;
    return nullptr;
}

std::string sceneName() {
    eng::Scene* s = eng::Director::getInstance().getRunningScene();
    return s ? s->getSceneName() : std::string();
}

class ArrivalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<eng::HeadlessEngine>(640, 1136);
        dir_ = std::filesystem::temp_directory_path() /
               ("tavro_arrivals_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        eng::Store::getInstance().clear();
        eng::Store::getInstance().open((dir_ / "store.txt").string());
        GameManager::resetForTests();
        eng::Director::getInstance().setTargetPlatform(eng::Platform::Linux);
        eng::Arrivals::reset();
        eng::SpriteFrameCache::getInstance().removeAll();
        later_ = laterFiles();
        eng::Arrivals::expect(later_);
    }
    void TearDown() override {
        eng::Arrivals::reset();
        eng::Page::setListener(nullptr);
        language::show(lang::kSource);
        engine_.reset();
        GameManager::resetForTests();
        eng::Store::getInstance().clear();
        std::filesystem::remove_all(dir_);
    }
    // Where the stage-mode button is on the tall title.
    eng::Vec2 stageButton() const {
        const eng::Size v = eng::Director::getInstance().getVisibleSize();
        return {v.width / 2, v.height * 30 / 64};
    }
    std::unique_ptr<eng::HeadlessEngine> engine_;
    std::filesystem::path dir_;
    std::vector<std::string> later_;
    AppDelegate app_;
};

TEST_F(ArrivalsTest, ATapWaitsUnderAFillingBarAndTheMatchStartsWhenThePlayFilesArrive) {
    ASSERT_FALSE(later_.empty());
    eng::LogCapture log;
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    engine_->advance(0.5);
    ASSERT_EQ(sceneName(), "title");
    // Nothing asked for a file that is not there: the sheets wait, the music too.
    EXPECT_FALSE(log.has("sprite_sheet_error:Quorvel-0001-default.plist"));
    EXPECT_TRUE(eng::SpriteFrameCache::getInstance().sheetPictures("Quorvel-0001-default.plist").empty());
    EXPECT_EQ(engine_->audio().currentMusic, "");
    EXPECT_EQ(eng::Audio::getInstance().awaitedMusic(), "ogg/title.ogg");

    engine_->tap(stageButton());
    engine_->advance(1.0);
    ASSERT_EQ(sceneName(), "title") << "the match cannot start without its files";
    TitleScene* t = title();
    ASSERT_NE(t, nullptr);
    const ArrivalWait* wait = ArrivalWait::of(*t);
    ASSERT_NE(wait, nullptr) << "the tap shows that it waits";
    EXPECT_FALSE(t->getMenu()->isEnabled()) << "no second tap while it waits";
    const float before = wait->shownProgress();
    eng::Arrivals::setProgress(0.6);
    engine_->advance(0.1);
    EXPECT_GT(wait->shownProgress(), before);
    EXPECT_FLOAT_EQ(wait->shownProgress(), 0.6f);

    // The play files arrive; the music is still on its way: the tap goes on.
    eng::Arrivals::arrived(without(later_, kMusic));
    EXPECT_FALSE(eng::SpriteFrameCache::getInstance().sheetPictures("Quorvel-0001-default.plist").empty())
        << "the sheets are loaded as soon as their files are here";
    engine_->advance(0.2);
    EXPECT_EQ(ArrivalWait::of(*t), nullptr);
    engine_->advance(1.0);
    EXPECT_EQ(sceneName(), "main");
    EXPECT_EQ(GameManager::getInstance()->getGameType(), 0);
    EXPECT_TRUE(log.has("arrival_wait_done"));
}

TEST_F(ArrivalsTest, AwaitedMusicStartsOnArrivalUnlessStoppedOrReplacedMeanwhile) {
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    engine_->advance(0.5);
    eng::Audio& audio = eng::Audio::getInstance();
    ASSERT_EQ(audio.awaitedMusic(), "ogg/title.ogg");
    // A newer request for music still coming replaces the older one.
    audio.playBackgroundMusic("ogg/main.ogg", true);
    eng::Arrivals::arrived({"ogg/title.ogg"});
    EXPECT_EQ(engine_->audio().currentMusic, "") << "the title music was replaced before it came";
    eng::Arrivals::arrived({"ogg/main.ogg"});
    EXPECT_EQ(engine_->audio().currentMusic, "ogg/main.ogg");
    EXPECT_TRUE(engine_->audio().currentLoop);

    // Stopped while it waits: nothing plays when it arrives.
    eng::Arrivals::expect({"ogg/title.ogg"});
    audio.playBackgroundMusic("ogg/title.ogg", false);
    audio.stopBackgroundMusic(true);
    eng::Arrivals::arrived({"ogg/title.ogg"});
    EXPECT_FALSE(engine_->audio().isMusicPlaying());
    EXPECT_EQ(audio.awaitedMusic(), "");
}

TEST_F(ArrivalsTest, TheSettingsAndHowToWaitAndTheNewestTapWins) {
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    engine_->advance(0.5);
    TitleScene* t = title();
    ASSERT_NE(t, nullptr);
    t->whenReady([t] { t->openSettings(); });
    engine_->advance(0.5);
    EXPECT_EQ(t->getOverlayState(), TitleScene::kOverlayNone);
    ASSERT_NE(ArrivalWait::of(*t), nullptr);
    // A later tap replaces what waits: the how-to pages open, not the settings.
    t->whenReady([t] { t->openHowTo(); });
    eng::Arrivals::arrived(later_);
    engine_->advance(0.5);
    EXPECT_EQ(ArrivalWait::of(*t), nullptr);
    EXPECT_EQ(t->getOverlayState(), TitleScene::kOverlayHowTo);
    // With nothing coming an action runs at once.
    EXPECT_TRUE(ArrivalWait::runWhenHere(*t, [] {}));
}

// The pictures a language other than Japanese draws again, by the names the game asks for.
std::vector<std::string> redrawnFiles() {
    std::vector<std::string> names;
    const std::filesystem::path root = std::filesystem::path(eng::Assets::root()) / "lang" / "en";
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file())
            names.push_back(std::filesystem::relative(e.path(), root).generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

// A language chosen in the settings mid-visit in the browser: the page, told at once, announces
// that language's pictures as coming when it has not got them; they are waited for, never shown
// missing, and the settings and the title show them when they are here. Labels change at once.
struct LanguageCase {
    const char* from;
    const char* to;
    bool coming;  // the page announces the language's pictures (it has not got them)
};

class LanguageArrivalsTest : public ArrivalsTest, public ::testing::WithParamInterface<LanguageCase> {};

bool logged(const eng::LogCapture& log, const std::string& prefix) {
    return std::any_of(log.lines().begin(), log.lines().end(),
                       [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

TEST_P(LanguageArrivalsTest, ALanguageChosenBeforeItsPicturesCameShowsThemWhenTheyArrive) {
    const LanguageCase c = GetParam();
    eng::Arrivals::arrived(later_);  // the visit's own files are all here
    const std::vector<std::string> redrawn = redrawnFiles();
    ASSERT_TRUE(std::find(redrawn.begin(), redrawn.end(), "bt/button_o4.png") != redrawn.end());
    eng::Store::getInstance().setStringForKey(language::kStoreKey, c.from);
    language::show(c.from);  // as the launch does with the page's --lang
    std::vector<std::string> told;
    eng::Page::setListener([&](const std::string& what, const std::string& code) {
        told.push_back(what + ":" + code);
        if (c.coming) eng::Arrivals::expect(redrawn);
    });
    eng::LogCapture log;
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    engine_->advance(0.5);
    TitleScene* t = title();
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(lang::language(), c.from);
    t->openSettings();
    engine_->advance(1.5);
    auto* layer = t->getChildByTag<OptionLayer>(TitleScene::kTagSettingLayer);
    ASSERT_NE(layer, nullptr);
    eng::Node* frame = layer->readyFrame(OptionLayer::FrameTag::Settings);
    ASSERT_NE(frame, nullptr);
    // Held, so that a node made again cannot be given the old one's address.
    const eng::Node::Ptr background = t->getChildByTag(TitleScene::kTagBackground)->self();
    const eng::Node::Ptr menuBefore = t->getMenu()->self();
    const size_t childrenBefore = frame->getChildren().size();

    layer->settings().press({SettingRow::Language, std::string(c.to) == "en" ? 1 : 0});
    EXPECT_EQ(told, std::vector<std::string>{std::string("languageChosen:") + c.to});
    EXPECT_EQ(lang::language(), c.to) << "the texts change at once";
    engine_->advance(0.2);
    eng::Node* menu = frame->getChildByTag(SettingsMenu::kTagMenu);
    ASSERT_NE(menu, nullptr);
    // The number-of-lines buttons are drawn per language; the language buttons are not.
    EXPECT_EQ(menu->getChildByTag(4) == nullptr, c.coming);
    EXPECT_NE(menu->getChildByTag(31), nullptr);
    EXPECT_EQ(ArrivalWait::of(*t) != nullptr, c.coming) << "the bar shows what is coming";
    EXPECT_EQ(t->getChildByTag(TitleScene::kTagBackground) == background.get(), c.coming)
        << "the title is drawn again once its pictures are here";
    EXPECT_FALSE(logged(log, "image_load_error")) << "nothing is shown missing";

    eng::Arrivals::arrived(redrawn);
    engine_->advance(0.2);
    EXPECT_EQ(ArrivalWait::of(*t), nullptr);
    menu = frame->getChildByTag(SettingsMenu::kTagMenu);
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu->getChildByTag(4), nullptr);
    EXPECT_EQ(frame->getChildren().size(), childrenBefore) << "every picture and heading is back";
    EXPECT_NE(t->getChildByTag(TitleScene::kTagBackground), background.get());
    EXPECT_NE(t->getMenu(), menuBefore.get());
    EXPECT_FALSE(logged(log, "image_load_error"));
    EXPECT_EQ(eng::Store::getInstance().getStringForKey(language::kStoreKey), c.to);
}

INSTANTIATE_TEST_SUITE_P(Switches, LanguageArrivalsTest,
                         ::testing::Values(LanguageCase{"ja", "en", true},
                                           LanguageCase{"en", "ja", true},
                                           LanguageCase{"ja", "en", false}));

}  // namespace
