// The application's scene changes between the title and a match: the slides, and what of the old
// scene is left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/SceneChange.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Log.h"
#include "manager/GameManager.h"
#include "ui/title_fixture.h"

namespace {

class SceneChangeTest : public titletest::TitleSceneTest {
protected:
    void SetUp() override {
        TitleSceneTest::SetUp();
        GameManager::setNavigator(&sceneNavigator());
    }
};

TEST_F(SceneChangeTest, GameTypeButtonsSlideTheMatchInFromTheRight) {
    for (int type = 0; type <= 2; ++type) {
        SCOPED_TRACE(type);
        start(1136, 1);
        eng::LogCapture log;
        tapButton(type);
        EXPECT_TRUE(log.has("host_call:hideBannerAd"));
        EXPECT_EQ(GameManager::getInstance()->getGameType(), type);
        EXPECT_FALSE(engine_->audio().isMusicPlaying());
        ASSERT_TRUE(eng::Director::getInstance().isInTransition());
        EXPECT_EQ(sceneName(), "main");
        engine_->advance(0.25);
        EXPECT_NEAR(eng::Director::getInstance().getRunningScene()->getPositionX(), 160.0f, 1.0f);
        engine_->advance(0.25);
        EXPECT_FALSE(eng::Director::getInstance().isInTransition());
        EXPECT_EQ(eng::Director::getInstance().getRunningScene()->getPositionX(), 0.0f);
    }
}

TEST_F(SceneChangeTest, BackToTheTitleSlidesInFromTheLeftAndLeavesNoListenerOfTheMatch) {
    tapButton(1);
    engine_->advance(0.6);
    ASSERT_EQ(sceneName(), "main");
    EXPECT_GT(eng::EventDispatcher::getInstance().customListenerCount(), 0u);
    engine_->audio().calls.clear();
    GameManager::getInstance()->backToTitleScene();
    // Only the title's own: the word that there is no sound device.
    EXPECT_EQ(eng::EventDispatcher::getInstance().customListenerCount(), 1u);
    EXPECT_EQ(eng::EventDispatcher::getInstance().customListenerCount(eng::Audio::kNoDeviceEvent),
              1u);
    EXPECT_EQ(eng::EventDispatcher::getInstance().keyboardListenerCount(), 1u);  // the title's
    const auto& calls = engine_->audio().calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "effect_unload audio/SE_throw.wav"),
              calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "effect_unload audio/SE_flip.wav"),
              calls.end());
    engine_->advance(0.25);
    EXPECT_NEAR(eng::Director::getInstance().getRunningScene()->getPositionX(), -160.0f, 1.0f);
    engine_->advance(0.3);
    EXPECT_EQ(sceneName(), "title");
    // A late notice of the old match reaches nobody.
    eng::LogCapture log;
    eng::EventDispatcher::getInstance().dispatchCustomEvent("FLIPED");
    eng::EventDispatcher::getInstance().dispatchCustomEvent("READY_DONE");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(eng::EventDispatcher::getInstance().touchListenerCount(), 2u);
}

TEST_F(SceneChangeTest, BackToTheTitleWithSoundOffUnloadsNothing) {
    tapButton(4);  // sound off
    tapButton(1);
    engine_->advance(0.6);
    engine_->audio().calls.clear();
    GameManager::getInstance()->backToTitleScene();
    engine_->advance(0.6);
    for (const auto& c : engine_->audio().calls) {
        EXPECT_EQ(c.rfind("effect_unload", 0), std::string::npos) << c;
        EXPECT_EQ(c.rfind("music_play", 0), std::string::npos) << c;
    }
    EXPECT_EQ(sceneName(), "title");
}

}  // namespace
