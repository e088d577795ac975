// The title scene: its layer, its overlays and what its buttons ask for.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Store.h"
#include "manager/GameManager.h"
#include "ui/FrameParts.h"
#include "ui/Announcements.h"
#include "ui/OptionLayer.h"
#include "ui/TitleFocus.h"
#include "ui/TitleScene.h"
#include "ui/Veil.h"
#include "ui/title_fixture.h"

namespace {

using titletest::TitleSceneTest;

TEST_F(TitleSceneTest, TheSceneHoldsOneTitleLayerWithItsChildren) {
    auto* scene = eng::Director::getInstance().getRunningScene();
    EXPECT_EQ(scene->getSceneName(), "title");
    EXPECT_EQ(scene->getChildren().size(), 1u);
    ASSERT_NE(title_->getMenu(), nullptr);
    EXPECT_EQ(title_->getMenu()->getChildren().size(), 6u);
    EXPECT_EQ(title_->getMenu()->getPosition(), eng::Vec2(0, 0));
    EXPECT_NE(title_->getMenu()->getChildByTag(TitleScene::kTagSoundButton), nullptr);
    if (std::filesystem::exists(std::string(TAVRO_ASSET_DIR) + "/title/title_1.jpg")) {
        auto* bg = title_->getChildByTag<eng::Sprite>(TitleScene::kTagBackground);
        ASSERT_NE(bg, nullptr);
        EXPECT_EQ(bg->getSourceName(), "title/title_1.jpg");
        EXPECT_EQ(bg->getPosition(), eng::Vec2(160, 284));
    }
    // First entry of a fresh store: the music once, the count stored, no invitation.
    EXPECT_EQ(engine_->audio().currentMusic, "ogg/title.ogg");
    EXPECT_FALSE(engine_->audio().currentLoop);
    EXPECT_EQ(eng::Store::getInstance().getIntegerForKey("StartUpCount", 0), 1);
    EXPECT_EQ(title_->getOverlayState(), TitleScene::kOverlayNone);
}

TEST_F(TitleSceneTest, SoundButtonStopsAndRestartsTheTitleMusic) {
    eng::LogCapture log;
    tapButton(4);
    EXPECT_FALSE(title_->getSoundButtonOn());
    EXPECT_FALSE(engine_->audio().isMusicPlaying());
    EXPECT_EQ(eng::Store::getInstance().getIntegerForKey("settingFlag", 0), 2);
    EXPECT_EQ(button(4)->getNormalImage()->getSourceName(), "title/button_t6.png");
    // The pressed image stays the one it was made with.
    EXPECT_EQ(button(4)->getSelectedImage()->getSourceName(), "title/button_t5.png");
    engine_->audio().calls.clear();
    tapButton(4);
    EXPECT_TRUE(title_->getSoundButtonOn());
    ASSERT_FALSE(engine_->audio().calls.empty());
    EXPECT_EQ(engine_->audio().calls.back(), "music_play ogg/title.ogg loop=0");
    EXPECT_EQ(eng::Store::getInstance().getIntegerForKey("settingFlag", 0), 0);
    EXPECT_EQ(button(4)->getNormalImage()->getSourceName(), "title/button_t5.png");
    EXPECT_EQ(log.count("sound_off_call"), 1);
    EXPECT_EQ(log.count("sound_on_call"), 1);
}

TEST_F(TitleSceneTest, OverlaysCloseHalfASecondAfterTheirCloseAndHoldTheMenu) {
    const struct {
        const char* name;
        int button;
        int tag;
        int8_t state;
    } cases[] = {
        {"settings", 3, TitleScene::kTagSettingLayer, TitleScene::kOverlaySetting},
        {"how-to", 5, TitleScene::kTagHowToLayer, TitleScene::kOverlayHowTo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tapButton(c.button);
        EXPECT_EQ(title_->getOverlayState(), c.state);
        EXPECT_FALSE(title_->getMenu()->isEnabled());
        ASSERT_NE(title_->getChildByTag(c.tag), nullptr);
        engine_->advance(0.5);
        // The game-type buttons do not react.
        tapButton(0);
        engine_->advance(0.6);
        EXPECT_EQ(sceneName(), "title");
        if (c.tag == TitleScene::kTagSettingLayer) {
            title_->closeSettings();
        } else {
            title_->closeHowTo();
        }
        engine_->frames(29);
        EXPECT_EQ(title_->getOverlayState(), c.state);
        EXPECT_NE(title_->getChildByTag(c.tag), nullptr);
        engine_->frames(1);
        EXPECT_EQ(title_->getOverlayState(), TitleScene::kOverlayNone);
        EXPECT_EQ(title_->getChildByTag(c.tag), nullptr);
        EXPECT_TRUE(title_->getMenu()->isEnabled());
        EXPECT_FALSE(title_->getTouchActive());
    }
}

TEST_F(TitleSceneTest, ASecondCloseDuringTheSlideDoesNotTakeDownTheNextOverlay) {
    title_->openSettings();
    engine_->advance(0.5);
    title_->closeSettings();
    engine_->advance(0.2);
    title_->closeSettings();  // a second touch on the close control while it slides away
    engine_->advance(0.3);
    ASSERT_EQ(title_->getOverlayState(), TitleScene::kOverlayNone);
    // Opened again at once: it stays open past the moment a second removal would have come.
    title_->openSettings();
    engine_->advance(0.4);
    EXPECT_EQ(title_->getOverlayState(), TitleScene::kOverlaySetting);
    EXPECT_NE(title_->getChildByTag(TitleScene::kTagSettingLayer), nullptr);
}

// The scene point of a child of one of an option layer's frames.
eng::Vec2 framePoint(eng::Node* overlay, OptionLayer::FrameTag frameTag, int childTag) {
    eng::Node* frame = overlay ? overlay->getChildByTag(OptionLayer::tagOf(frameTag)) : nullptr;
    eng::Node* child = frame ? frame->getChildByTag(childTag) : nullptr;
    return child ? frame->convertToWorldSpace(child->getPosition()) : eng::Vec2(-100, -100);
}

TEST_F(TitleSceneTest, TouchesOnTheOverlaysCloseControlsCloseThem) {
    const struct {
        const char* name;
        int button, tag;
        OptionLayer::FrameTag frameTag;
        int closeTag;
    } cases[] = {
        {"how-to close button", 5, TitleScene::kTagHowToLayer, OptionLayer::FrameTag::HowTo, 2},
        {"settings top close", 3, TitleScene::kTagSettingLayer, OptionLayer::FrameTag::Settings, 1},
        {"settings bottom close", 3, TitleScene::kTagSettingLayer, OptionLayer::FrameTag::Settings,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tapButton(c.button);
        engine_->advance(0.5);
        auto* overlay = title_->getChildByTag(c.tag);
        ASSERT_NE(overlay, nullptr);
        engine_->tap(framePoint(overlay, c.frameTag, c.closeTag));
        EXPECT_TRUE(title_->isClosingOverlay());
        engine_->advance(0.5);
        EXPECT_EQ(title_->getChildByTag(c.tag), nullptr);
        EXPECT_EQ(title_->getOverlayState(), TitleScene::kOverlayNone);
    }
}

TEST_F(TitleSceneTest, HowToPagesTurnOnTouchesAndTouchesDuringTheCloseAreIgnored) {
    tapButton(5);
    engine_->advance(0.5);
    auto* howTo = title_->getChildByTag<OptionLayer>(TitleScene::kTagHowToLayer);
    ASSERT_NE(howTo, nullptr);
    const float w = visible().width, h = visible().height;
    engine_->tap(w / 2, h / 2);
    EXPECT_EQ(howTo->howTo().page(), 11);
    EXPECT_FALSE(title_->isClosingOverlay());
    engine_->advance(0.5);
    engine_->tap(w / 2, h / 2);  // no page after the second: the pages close
    EXPECT_TRUE(title_->isClosingOverlay());
    engine_->advance(0.2);
    engine_->tap(w / 2, h / 2);  // while the frame slides away: no second close is queued
    engine_->advance(0.3);
    EXPECT_EQ(title_->getChildByTag(TitleScene::kTagHowToLayer), nullptr);
    EXPECT_TRUE(title_->getMenu()->isEnabled());
    // Opened again at once, the pages stay past the time a second close would have ended.
    tapButton(5);
    engine_->advance(0.4);
    EXPECT_EQ(title_->getOverlayState(), TitleScene::kOverlayHowTo);
    EXPECT_NE(title_->getChildByTag(TitleScene::kTagHowToLayer), nullptr);
}

TEST_F(TitleSceneTest, ReviewDialogAreas) {
    start(1136, 1, "StartUpCount=30");
    ASSERT_EQ(title_->getOverlayState(), TitleScene::kOverlayReview);
    auto* dialog = title_->getChildByTag(TitleScene::kTagReviewDialog);
    if (!dialog) { GTEST_SKIP() << "review dialog art missing"; }
    EXPECT_FALSE(title_->getMenu()->isEnabled());
    EXPECT_FLOAT_EQ(dialog->getScale(), 0.0f);
    engine_->advance(0.25);
    EXPECT_FLOAT_EQ(dialog->getScale(), 1.0f);
    const float w = visible().width, h = visible().height;
    const eng::Rect box = dialog->getBoundingBox();
    const struct {
        const char* name;
        float x, y;
        ReviewAnswer result;
        const char* line;
    } keepOpen[] = {
        {"upper half", w / 2, h / 2 + 1, ReviewAnswer::None, "in_dialog_area"},
        {"upper edge", w / 2, box.maxY(), ReviewAnswer::None, "in_dialog_area"},
        {"below the dialog", w / 2, box.minY() - 1, ReviewAnswer::None, "out_of_dialog_area"},
        {"left of the dialog", box.minX() - 1, h / 2 - 10, ReviewAnswer::None,
         "out_of_dialog_area"},
    };
    for (const auto& c : keepOpen) {
        SCOPED_TRACE(c.name);
        eng::LogCapture log;
        eng::Touch t = touchAt(c.x, c.y);
        EXPECT_EQ(title_->runReviewDialog(t), c.result);
        EXPECT_TRUE(log.has(c.line));
        EXPECT_EQ(title_->getOverlayState(), TitleScene::kOverlayReview);
    }
    // Exactly on the centre counts as the lower left: the review button.
    eng::LogCapture log;
    eng::Touch centre = touchAt(w / 2, h / 2);
    EXPECT_EQ(title_->runReviewDialog(centre), ReviewAnswer::Review);
    EXPECT_TRUE(log.has("dialog_button_jump_to_review"));
    EXPECT_TRUE(log.has("host_call:jumpToReview"));
    EXPECT_TRUE(eng::Store::getInstance().getBoolForKey("reviewDone", false));
    EXPECT_EQ(title_->getOverlayState(), TitleScene::kOverlayNone);
    EXPECT_TRUE(title_->getMenu()->isEnabled());
    engine_->advance(0.25);
    EXPECT_EQ(title_->getChildByTag(TitleScene::kTagReviewDialog), nullptr);
}

// The invitation's due entries count on every host, but only a host with a store page shows it;
// while it shows, the menu beside it takes no touch.
TEST_F(TitleSceneTest, TheDueEntryInvitesAReviewOnlyWhereThereIsAStorePage) {
    for (bool storePage : {true, false}) {
        SCOPED_TRACE(storePage ? "phone" : "desktop or browser");
        start(1136, 1, "StartUpCount=60", storePage);
        EXPECT_EQ(eng::Store::getInstance().getIntegerForKey("StartUpCount", 0), 61);
        engine_->advance(0.3);
        const int before = navigator_.matches;
        tapButton(2);  // face to face, below where the dialog stands
        if (storePage) {
            ASSERT_NE(title_->getChildByTag(TitleScene::kTagReviewDialog), nullptr);
            EXPECT_FALSE(title_->getChildByTag(TitleScene::kTagReviewDialog)
                             ->getBoundingBox()
                             .containsPoint(button(2)->getPosition()));
            EXPECT_EQ(title_->getOverlayState(), TitleScene::kOverlayReview);
            EXPECT_NE(title_->getChildByTag(TitleScene::kTagReviewDialog), nullptr);
            EXPECT_FALSE(title_->getMenu()->isEnabled());
            EXPECT_EQ(navigator_.matches, before);
        } else {
            EXPECT_EQ(title_->getChildByTag(TitleScene::kTagReviewDialog), nullptr);
            EXPECT_EQ(title_->getChildByTag(TitleScene::kTagReviewVeil), nullptr);
            EXPECT_EQ(navigator_.matches, before + 1);
        }
    }
}

TEST_F(TitleSceneTest, ReviewLaterJustCloses) {
    start(1136, 1, "StartUpCount=30");
    if (!title_->getChildByTag(TitleScene::kTagReviewDialog)) {
        GTEST_SKIP() << "review dialog art missing";
    }
    engine_->advance(0.25);
    eng::LogCapture log;
    const float w = visible().width, h = visible().height;
    engine_->tap(w / 2 + 1, h / 2 - 1);
    EXPECT_TRUE(log.has("dialog_button_after"));
    EXPECT_FALSE(log.has("host_call:jumpToReview"));
    EXPECT_FALSE(eng::Store::getInstance().hasKey("reviewDone"));
    EXPECT_EQ(title_->getOverlayState(), TitleScene::kOverlayNone);
    // The menu answers again.
    tapButton(3);
    EXPECT_EQ(title_->getOverlayState(), TitleScene::kOverlaySetting);
}

TEST_F(TitleSceneTest, GameTypeButtonsAskForAMatchOfTheirType) {
    for (int type = 0; type <= 2; ++type) {
        SCOPED_TRACE(type);
        start(1136, 1);
        const int before = navigator_.matches;
        eng::LogCapture log;
        tapButton(type);
        EXPECT_TRUE(log.has("host_call:hideBannerAd"));
        EXPECT_EQ(GameManager::getInstance()->getGameType(), type);
        EXPECT_FALSE(engine_->audio().isMusicPlaying());
        EXPECT_EQ(navigator_.matches, before + 1);
        EXPECT_EQ(navigator_.titles, 0);
    }
}

TEST_F(TitleSceneTest, ADoubleClickOnTheHowToButtonKeepsTheFirstPage) {
    for (double gap : {0.05, 0.2, 0.45}) {
        SCOPED_TRACE(gap);
        start(1136, 1);
        tapButton(5);
        engine_->advance(gap);
        engine_->tap(button(5)->getPosition());  // the second click of a double click
        engine_->advance(0.6);
        auto* howTo = title_->getChildByTag<OptionLayer>(TitleScene::kTagHowToLayer);
        ASSERT_NE(howTo, nullptr);
        EXPECT_EQ(howTo->howTo().page(), 10);
        EXPECT_FALSE(title_->isClosingOverlay());
        // Arrived, a touch turns the page as before.
        engine_->tap(visible().width / 2, visible().height / 2);
        EXPECT_EQ(howTo->howTo().page(), 11);
    }
}

TEST_F(TitleSceneTest, TheSettingsCloseWhileSlidingInDoesNothing) {
    tapButton(3);
    engine_->advance(0.3);
    auto* layer = title_->getChildByTag<OptionLayer>(TitleScene::kTagSettingLayer);
    ASSERT_NE(layer, nullptr);
    eng::Node* frame = layer->getChildByTag(OptionLayer::tagOf(OptionLayer::FrameTag::Settings));
    eng::Node* close = frame->getChildByTag(2);
    engine_->tap(frame->convertToWorldSpace(close->getPosition()));
    EXPECT_FALSE(title_->isClosingOverlay());
    engine_->advance(0.25);
    engine_->tap(frame->convertToWorldSpace(close->getPosition()));
    EXPECT_TRUE(title_->isClosingOverlay());
}

TEST_F(TitleSceneTest, TheReviewInvitationAnswersOnceGrownAndDimsTheTitle) {
    start(1136, 1, "StartUpCount=30");
    if (!title_->getChildByTag(TitleScene::kTagReviewDialog)) {
        GTEST_SKIP() << "review dialog art missing";
    }
    eng::Node* veilNode = title_->getChildByTag(TitleScene::kTagReviewVeil);
    ASSERT_NE(veilNode, nullptr);
    const float w = visible().width, h = visible().height;
    engine_->advance(0.1);
    eng::LogCapture log;
    engine_->tap(w / 2 + 1, h / 2 - 1);  // "later", while the dialog still grows
    EXPECT_FALSE(log.has("dialog_button_after"));
    EXPECT_EQ(title_->getOverlayState(), TitleScene::kOverlayReview);
    engine_->advance(0.2);
    EXPECT_EQ(veilNode->getOpacity(), veil::kOpacity);
    engine_->tap(w / 2 + 1, h / 2 - 1);
    EXPECT_TRUE(log.has("dialog_button_after"));
    engine_->advance(0.3);
    EXPECT_EQ(title_->getChildByTag(TitleScene::kTagReviewVeil), nullptr);
    EXPECT_EQ(title_->getChildByTag(TitleScene::kTagReviewDialog), nullptr);
}

}  // namespace

// The back key closes the settings and the how-to pages once they are at rest, as their close
// controls do; on the menu alone it does nothing.
TEST_F(TitleSceneTest, TheBackKeyClosesWhatIsOpenAndLeavesTheMenuAlone) {
    const struct {
        const char* name;
        int button, tag;
    } cases[] = {
        {"settings", 3, TitleScene::kTagSettingLayer},
        {"how-to", 5, TitleScene::kTagHowToLayer},
    };
    engine_->keyBack();
    EXPECT_EQ(title_->getOverlayState(), TitleScene::kOverlayNone);
    EXPECT_TRUE(title_->getMenu()->isEnabled());
    EXPECT_EQ(sceneName(), "title");
    EXPECT_EQ(navigator_.matches + navigator_.titles, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tapButton(c.button);
        engine_->advance(0.3);
        engine_->keyBack();  // still sliding in
        EXPECT_FALSE(title_->isClosingOverlay());
        engine_->advance(0.25);
        engine_->keyBack();
        EXPECT_TRUE(title_->isClosingOverlay());
        engine_->advance(0.5);
        EXPECT_EQ(title_->getOverlayState(), TitleScene::kOverlayNone);
        EXPECT_EQ(title_->getChildByTag(c.tag), nullptr);
        EXPECT_TRUE(title_->getMenu()->isEnabled());
    }
}

TEST_F(TitleSceneTest, TheBackKeyOnTheReviewInvitationIsItsLaterButton) {
    start(1136, 1, "StartUpCount=30");
    if (!title_->getChildByTag(TitleScene::kTagReviewDialog)) {
        GTEST_SKIP() << "review dialog art missing";
    }
    eng::LogCapture log;
    engine_->keyBack();  // still growing
    EXPECT_EQ(title_->getOverlayState(), TitleScene::kOverlayReview);
    engine_->advance(0.25);
    engine_->keyBack();
    EXPECT_TRUE(log.has("dialog_button_after"));
    EXPECT_FALSE(log.has("host_call:jumpToReview"));
    EXPECT_FALSE(eng::Store::getInstance().hasKey("reviewDone"));
    EXPECT_EQ(title_->getOverlayState(), TitleScene::kOverlayNone);
    EXPECT_TRUE(title_->getMenu()->isEnabled());
}

namespace titletest {
namespace {

// Boxes in the title layer's space of the menu's buttons (the menu stands at the origin).
std::vector<eng::Rect> buttonBoxes(const TitleScene* title) {
    std::vector<eng::Rect> out;
    for (const auto& child : title->getMenu()->getChildren()) out.push_back(child->getBoundingBox());
    return out;
}

bool overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// A box in the layer's space of a node anywhere under it.
eng::Rect layerBox(const eng::Node* n) {
    const eng::Size s = n->getContentSize();
    const eng::Vec2 a = n->convertToWorldSpace({0, 0}), b = n->convertToWorldSpace({s.width, s.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Without a sound device (known once the window's first frame is out) the switch shows
// サウンドOFF, dimmed, whatever the setting; a touch switches nothing, keeps the stored setting
// for a run that has sound, and says why under the button, clear of every other button.
TEST_F(TitleSceneTest, WithoutASoundDeviceTheSwitchShowsOffAndSaysWhy) {
    struct Case {
        float frameHeight;
        int bgType;
        bool soundSetting;
    };
    // The setting stored by one case stays in the store file for the next: off comes last.
    for (const Case& c : {Case{1136, 1, true}, Case{960, 2, true}, Case{1136, 1, false}}) {
        SCOPED_TRACE(std::to_string(c.frameHeight) + (c.soundSetting ? " on" : " off"));
        start(c.frameHeight, c.bgType, c.soundSetting ? "" : "settingFlag=2");
        auto* button = title_->getMenu()->getChildByTag<eng::MenuItemImage>(
            TitleScene::kTagSoundButton);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getNormalImage()->getSourceName(),
                  c.soundSetting ? "title/button_t5.png" : "title/button_t6.png");
        auto deferred = std::make_unique<eng::DeferredAudio>([] { return 0.0; });
        deferred->attach(nullptr);
        eng::Audio::getInstance().setBackend(std::move(deferred));
        eng::EventDispatcher::getInstance().dispatchCustomEvent(eng::Audio::kNoDeviceEvent);
        EXPECT_EQ(button->getNormalImage()->getSourceName(), "title/button_t6.png");
        EXPECT_EQ(button->getColor(), frameparts::kNoSoundTint);

        engine_->tap(button->getPosition());
        EXPECT_EQ(title_->getSoundButtonOn(), c.soundSetting);
        EXPECT_EQ(GameManager::getInstance()->getSoundOn(), c.soundSetting);
        EXPECT_EQ(eng::Store::getInstance().getIntegerForKey("settingFlag", 0),
                  c.soundSetting ? 0 : 2);
        EXPECT_EQ(button->getNormalImage()->getSourceName(), "title/button_t6.png");
        auto* note = title_->getChildByTag<eng::Label>(TitleScene::kTagNoSoundNote);
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->getString(), TitleScene::kNoSoundText);
        engine_->advance(0.3);
        EXPECT_EQ(note->getOpacity(), 255);
        const eng::Rect noteBox = layerBox(note);
        EXPECT_GE(noteBox.minX(), 0.0f);
        EXPECT_LE(noteBox.maxX(), visible().width);
        for (const eng::Rect& b : buttonBoxes(title_)) EXPECT_FALSE(overlap(noteBox, b));
        engine_->advance(3.0);
        EXPECT_EQ(note->getOpacity(), 0);

        // A later entry knows at once.
        enterTitleAgain();
        button = title_->getMenu()->getChildByTag<eng::MenuItemImage>(
            TitleScene::kTagSoundButton);
        EXPECT_EQ(button->getNormalImage()->getSourceName(), "title/button_t6.png");
        EXPECT_EQ(button->getColor(), frameparts::kNoSoundTint);
        eng::Audio::getInstance().setBackend(std::make_unique<eng::NullAudio>());
    }
}

// Progress that will not be saved (another copy of the game holds the store, or the store
// cannot be written) is said in a strip along the top, clear of every button, until a touch
// closes it for the rest of the run.
TEST_F(TitleSceneTest, ProgressThatWillNotBeSavedIsSaidOnTheTitleUntilClosed) {
    struct Case {
        const char* name;
        float frameHeight;
        bool inUse;
    };
    for (const Case& c : {Case{"in use", 1136, true}, Case{"in use, short", 960, true},
                          Case{"a folder", 1136, false}}) {
        SCOPED_TRACE(c.name);
        start(c.frameHeight, c.frameHeight > 960 ? 1 : 2);
        EXPECT_EQ(title_->getChildByTag(TitleScene::kTagUnsavedNotice), nullptr);  // it saves
        int held = -1;
        const std::string other = (dir_ / "other.txt").string();
        if (c.inUse) {
#ifdef __EMSCRIPTEN__
            // A browser's tab learns from the page that another tab holds the store.
            ::setenv("TAVRO_STORE_IN_USE", "1", 1);
            eng::Store::getInstance().open(other);
            ::unsetenv("TAVRO_STORE_IN_USE");
#else
            held = ::open((other + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(held, 0);
            ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
            eng::Store::getInstance().open(other);
#endif
            ASSERT_EQ(eng::Store::getInstance().state(), eng::Store::State::InUse);
        } else {
            std::filesystem::create_directories(other);
            eng::Store::getInstance().open(other);
            ASSERT_NE(eng::Store::getInstance().state(), eng::Store::State::Saving);
        }
        enterTitleAgain();
        eng::Node* strip = title_->getChildByTag(TitleScene::kTagUnsavedNotice);
        ASSERT_NE(strip, nullptr);
        std::vector<std::string> lines;
        for (const auto& child : strip->getChildren())
            if (auto* l = dynamic_cast<eng::Label*>(child.get())) lines.push_back(l->getString());
        const auto& want = c.inUse ? TitleScene::kInUseText : TitleScene::kUnsavedText;
        EXPECT_EQ(lines, (std::vector<std::string>{want[0], want[1]}));
        const eng::Rect box = strip->getBoundingBox();
        EXPECT_FLOAT_EQ(box.maxY(), visible().height);
        for (const auto& child : strip->getChildren()) {
            const eng::Rect line = layerBox(child.get());
            EXPECT_GE(line.minX(), 0.0f);
            EXPECT_LE(line.maxX(), visible().width);
            EXPECT_GE(line.minY(), box.minY());
        }
        for (const eng::Rect& b : buttonBoxes(title_)) EXPECT_FALSE(overlap(box, b));

        // A touch on it closes it and presses nothing else; the next entry leaves it away.
        engine_->tap(visible().width / 2, visible().height - 5);
        EXPECT_EQ(title_->getChildByTag(TitleScene::kTagUnsavedNotice), nullptr);
        EXPECT_EQ(title_->getOverlayState(), TitleScene::kOverlayNone);
        EXPECT_EQ(navigator_.matches, 0);
        enterTitleAgain();
        EXPECT_EQ(title_->getChildByTag(TitleScene::kTagUnsavedNotice), nullptr);
        if (held >= 0) ::close(held);
    }
}

// A browser page says it above the game itself: the title then shows no strip of its own.
TEST_F(TitleSceneTest, WhereThePageSaysItTheTitleShowsNoStrip) {
    const std::string other = (dir_ / "other").string();
    std::filesystem::create_directories(other);
    eng::Store::getInstance().open(other);
    GameManager::getInstance()->setTellsUnsavedProgress(false);
    enterTitleAgain();
    EXPECT_EQ(title_->getChildByTag(TitleScene::kTagUnsavedNotice), nullptr);
}

}  // namespace
}  // namespace titletest

// Every element the focus ring can reach on the title and the screens it opens has a spoken name
// of its own.
TEST_F(TitleSceneTest, EveryTargetOfTheTitleAndItsScreensHasANameOfItsOwn) {
    struct Screen {
        const char* name;
        std::function<void(TitleScene&)> open;
        std::string oneName;
    };
    using B = say::Button;
    const Screen screens[] = {
        {"the menu", [](TitleScene&) {}, say::button(B::Settings)},
        {"the settings", [](TitleScene& t) { t.openSettings(); },
         say::choice(say::Choice::ComStrength, 2, true)},
        {"the how-to pages", [](TitleScene& t) { t.openHowTo(); }, say::button(B::Close)},
        {"the review invitation", [](TitleScene& t) { t.openReviewDialog(); }, say::button(B::Later)},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        start(1136, 1);
        s.open(*title_);
        engine_->advance(0.8);
        std::set<std::string> names;
        const std::vector<eng::FocusTarget> targets = focus::titleTargets(*title_);
        ASSERT_FALSE(targets.empty());
        for (const eng::FocusTarget& t : targets) {
            EXPECT_FALSE(t.name.empty()) << "target " << t.id;
            EXPECT_TRUE(names.insert(t.name).second) << t.name << " (target " << t.id << ")";
        }
        EXPECT_TRUE(names.count(s.oneName)) << s.oneName;
    }
}
