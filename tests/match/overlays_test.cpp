// Overlays over the table: they answer touches only once they have arrived, a veil dims what
// they block, and the help button is greyed whenever it cannot act.
#include "match/MatchDriver.h"
#include "ui/Veil.h"

namespace {

using matchtest::MatchDriver;
using matchtest::seen;

const eng::Color3B kGrey(100, 100, 100);

eng::MenuItemImage* helpItem(MatchDriver& d) {
    auto* menu = d.m().getChildByTag(MainScene::kTagHelpButton);
    return menu ? dynamic_cast<eng::MenuItemImage*>(menu->getChildren().front().get()) : nullptr;
}
bool helpActive(MatchDriver& d) {
    auto* menu = d.m().getChildByTag<eng::Menu>(MainScene::kTagHelpButton);
    return menu && menu->isEnabled() && helpItem(d)->getColor() == eng::Color3B::white();
}
bool helpGreyed(MatchDriver& d) {
    auto* menu = d.m().getChildByTag<eng::Menu>(MainScene::kTagHelpButton);
    return menu && menu->isVisible() && !menu->isEnabled() && helpItem(d)->getColor() == kGrey;
}

TEST(Overlays, APauseMenuStillSlidingInTakesNoTouch) {
    for (int gameType : {0, 1}) {
        SCOPED_TRACE(gameType);
        MatchDriver d(seen(gameType));
        ASSERT_TRUE(d.waitForPlayerInput(3.0));
        ASSERT_TRUE(d.tapMenuItem(MainScene::kTagHelpButton));
        // A quick second touch lands on the title button as it passes under the finger.
        d.advance(0.3);
        ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Pause, 11));
        d.advance(0.6);
        EXPECT_EQ(d.sceneName(), "main");
        EXPECT_EQ(d.m().state().phase, match::Pause);
        // At rest it answers.
        ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Pause, 11));
        d.advance(0.6);
        EXPECT_EQ(d.sceneName(), "title");
    }
}

TEST(Overlays, HowToPagesFromThePauseMenuKeepTheirFirstPageUntilItHasArrived) {
    MatchDriver d(seen(0));
    ASSERT_TRUE(d.waitForPlayerInput(3.0));
    ASSERT_TRUE(d.tapMenuItem(MainScene::kTagHelpButton));
    d.advance(0.55);
    ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Pause, 10));
    d.advance(0.1);
    d.tap({160, 200});  // a double click on "how to play"
    d.advance(0.5);
    EXPECT_EQ(d.m().view().optionLayer()->howTo().page(), 0);
    d.tap({160, 200});
    EXPECT_EQ(d.m().view().optionLayer()->howTo().page(), 1);
    EXPECT_EQ(d.m().state().phase, match::Pause);
}

void toStageThirtyReview(MatchDriver& d) {
    ASSERT_TRUE(d.openStage(30));
    ASSERT_TRUE(d.tapMenuItem(MainScene::kTagPassButton));
    ASSERT_TRUE(d.waitForPlayerInput(3.0));
    while (!d.pairPositions().empty() && d.m().state().phase == match::PlayerTurn) d.takePair();
    d.advance(0.5);
    d.tap({160, 300});
    ASSERT_EQ(d.m().state().phase, match::ReviewDialog);
}

TEST(Overlays, TheReviewRequestAnswersOnceGrownAndDimsTheWholeTable) {
    MatchDriver d(MatchDriver::stage(30));
    toStageThirtyReview(d);
    auto* veilNode = d.m().view().gameObject()->getChildByTag(GameObject::kTagReviewVeil);
    ASSERT_NE(veilNode, nullptr);
    // Drawn above the panels, so its veil covers them too.
    EXPECT_GT(d.m().view().gameObject()->getLocalZOrder(),
              d.m().view().parameterLayer()->getLocalZOrder());
    // "Later" (the lower right) tapped while the dialog still grows: nothing happens.
    const float h = eng::Director::getInstance().getVisibleSize().height;
    d.advance(0.1);
    EXPECT_TRUE(d.m().view().gameObject()->isReviewDialogArriving());
    d.tap({200, h / 2 - 20});
    d.advance(0.6);
    EXPECT_EQ(d.sceneName(), "main");
    EXPECT_EQ(d.m().state().phase, match::ReviewDialog);
    EXPECT_EQ(veilNode->getOpacity(), veil::kOpacity);
    EXPECT_EQ(d.hostCount("jumpToReview"), 0);
    d.tap({200, h / 2 - 20});
    d.advance(0.6);
    EXPECT_EQ(d.sceneName(), "title");
}

TEST(Overlays, TheHelpButtonIsGreyedWhileItCannotAct) {
    MatchDriver d(seen(0));
    ASSERT_TRUE(d.waitForPlayerInput(3.0));
    EXPECT_TRUE(helpActive(d));
    ASSERT_TRUE(d.tapMenuItem(MainScene::kTagHelpButton));
    EXPECT_TRUE(helpGreyed(d));  // the pause menu is open
    d.advance(0.55);
    // The pause menu's retry: the stage is dealt again, the help button stays in its corner.
    ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Pause, 12));
    ASSERT_EQ(d.m().state().phase, match::Deal);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(helpGreyed(d)) << i;
        ASSERT_TRUE(d.tapMenuItem(MainScene::kTagHelpButton));  // does nothing
        EXPECT_NE(d.m().state().phase, match::Pause);
        d.advance(0.4);
    }
    EXPECT_EQ(
        d.m().view().optionLayer()->getChildByTag(OptionLayer::tagOf(OptionLayer::FrameTag::Pause)),
        nullptr);
    ASSERT_TRUE(d.waitForPlayerInput(3.0));
    EXPECT_TRUE(helpActive(d));
    ASSERT_TRUE(d.tapMenuItem(MainScene::kTagHelpButton));
    EXPECT_EQ(d.m().state().phase, match::Pause);
    // Closed again, it answers again.
    d.keyBack();
    d.advance(0.3);
    EXPECT_EQ(d.m().state().phase, match::PlayerTurn);
    EXPECT_TRUE(helpActive(d));
}

TEST(Overlays, ThePauseMenuDimsTheTableAndTheVeilGoesWithIt) {
    MatchDriver d(seen(1));
    ASSERT_TRUE(d.waitForPlayerInput(3.0));
    OptionLayer* options = d.m().view().optionLayer();
    EXPECT_EQ(options->getChildByTag(OptionLayer::kTagVeil), nullptr);
    d.keyBack();
    d.advance(0.55);
    eng::Node* v = options->getChildByTag(OptionLayer::kTagVeil);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->getOpacity(), veil::kOpacity);
    // Over the table, the panels and the messages; under the bottom buttons, which grey instead.
    EXPECT_GT(options->getLocalZOrder(), d.m().view().parameterLayer()->getLocalZOrder());
    EXPECT_GT(options->getLocalZOrder(), d.m().view().gameObject()->getLocalZOrder());
    d.keyBack();
    d.advance(0.6);
    EXPECT_EQ(v->getOpacity(), 0);
}

}  // namespace
