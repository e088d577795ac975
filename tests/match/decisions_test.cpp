// How play stays sound where timers, notices and menus cross: late notices of the preview, a
// change of turn due while the pause menu is open, a stage's time running out in mid-turn, and a
// retry of a timed stage that must not start a second clock.
#include "match/MatchDriver.h"

namespace {

using matchtest::MatchDriver;
using matchtest::seen;

// Cards in play that show their face (taken ones fade out face up and do not count).
int faceUpCount(const MatchDriver& d) {
    int n = 0;
    for (const auto& c : d.cells())
        n += (c.card && c.state != -1 && match::isFaceUp(*c.card)) ? 1 : 0;
    return n;
}

// Presses the skip button the moment it can be reached after the preview opened.
void skipAtOnce(MatchDriver& d) {
    ASSERT_TRUE(d.waitFor([&] { return d.m().view().buttonBarUp(); }, 3.0));
    ASSERT_TRUE(d.waitFor(
        [&] {
            auto* menu = d.m().getChildByTag(MainScene::kTagPassButton);
            return MatchDriver::worldCentre(*menu, *menu->getChildren().front()).y > 0;
        },
        0.3));
    ASSERT_TRUE(d.tapMenuItem(MainScene::kTagPassButton));
}

TEST(LatePreviewNotices, NeverCountTowardsTheFirstTurn) {
    MatchDriver d(MatchDriver::stage(10));  // 10 misses allowed, 5 s preview
    ASSERT_TRUE(d.chooseStage(10));
    skipAtOnce(d);
    ASSERT_TRUE(d.waitForPlayerInput(1.0));
    EXPECT_EQ(d.m().state().flipDoneCount, 0);
    EXPECT_EQ(faceUpCount(d), 0);

    // The first turn is judged after its own two notices: a pair is taken...
    const int remain = d.m().view().dealer()->getRemainCount();
    auto pair = d.pairPositions().front();
    d.tapCard(pair.first);
    d.advance(0.35);
    EXPECT_EQ(d.m().state().flipDoneCount, 1);
    d.tapCard(pair.second);
    d.advance(0.35);
    EXPECT_EQ(d.m().view().dealer()->getRemainCount(), remain - 2);
    EXPECT_EQ(d.cell(pair.first)->state, -1);
    EXPECT_EQ(d.m().state().chosenCount, 0);
    // ...and a miss after it is turned back.
    d.missTurn();
    EXPECT_EQ(d.m().state().missCount, 1);
    d.advance(0.4);
    EXPECT_EQ(faceUpCount(d), 0);
}

TEST(LatePreviewNotices, TheFirstCardOfTheTurnCannotBeJudgedAlone) {
    MatchDriver d(MatchDriver::stage(9));
    ASSERT_TRUE(d.chooseStage(9));
    skipAtOnce(d);
    ASSERT_TRUE(d.waitForPlayerInput(1.0));
    d.tapCard(d.pairPositions().front().first);
    d.advance(1.0);
    EXPECT_EQ(d.m().state().chosenCount, 1);
    EXPECT_EQ(d.m().state().flipDoneCount, 1);
    EXPECT_EQ(d.m().state().missCount, 0);
}

// A miss waiting to be turned back when the pause menu opens (back key or help button).
class HeldTurn : public ::testing::TestWithParam<int> {};

TEST_P(HeldTurn, ThePendingChangeOfTurnWaitsForTheMenuToClose) {
    const int gameType = GetParam();
    MatchDriver d(seen(gameType));
    if (gameType == 2) { ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Options, 15)); }
    ASSERT_TRUE(d.waitForPlayerInput(3.0));
    const int mover = d.m().state().currentPlayer;
    if (gameType == 1) { ASSERT_EQ(mover, 0); }
    auto [a, b] = d.missPositions();
    d.tapCard(a);
    d.tapCard(b);
    d.advance(0.35);  // judged: a miss, waiting to be turned back
    ASSERT_EQ(d.m().state().chosenCount, 2);
    d.keyBack();
    ASSERT_EQ(d.m().state().phase, match::Pause);
    d.advance(3.0);
    EXPECT_EQ(d.m().state().phase, match::Pause);
    EXPECT_EQ(d.m().state().currentPlayer, mover);
    EXPECT_EQ(faceUpCount(d), 0);  // the cards did go back under the menu
    // Touches on the board go to the menu, not to the cards.
    const int gridIndex = d.edgeCard();
    d.tapCard(gridIndex);
    EXPECT_EQ(d.cell(gridIndex)->state, 0);
    EXPECT_EQ(d.m().state().chosenCount, 0);

    d.keyBack();  // closes the menu
    d.advance(0.2);
    EXPECT_EQ(d.m().state().phase, match::Pause);
    d.advance(0.07);
    if (gameType == 0) {
        EXPECT_EQ(d.m().state().phase, match::PlayerTurn);
        EXPECT_EQ(d.m().state().currentPlayer, 0);
    } else if (gameType == 1) {
        EXPECT_EQ(d.m().state().phase, match::ComTurn);
        EXPECT_EQ(d.m().state().currentPlayer, 1);
        EXPECT_FALSE(d.m().view().inputEnabled());
    } else {
        EXPECT_EQ(d.m().state().phase, match::PlayerTurn);
        EXPECT_EQ(d.m().state().currentPlayer, 1 - mover);
    }
    EXPECT_EQ(d.m().state().turnCount, gameType == 0 ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(GameTypes, HeldTurn, ::testing::Values(0, 1, 2), matchtest::gameTypeName);

TEST(HeldTurn, AJudgingDueWhileTheMenuIsOpenRunsWhenItCloses) {
    MatchDriver d(seen(1));
    ASSERT_TRUE(d.waitForPlayerInput(2.0));
    auto pair = d.pairPositions().front();
    d.tapCard(pair.first);
    d.tapCard(pair.second);
    d.keyBack();  // before the two notices
    d.advance(2.0);
    EXPECT_EQ(d.m().state().phase, match::Pause);
    EXPECT_EQ(d.cell(pair.first)->state, 1);
    EXPECT_EQ(d.m().state().roundCards[0][0], 0);
    d.keyBack();
    d.advance(0.27);
    EXPECT_EQ(d.cell(pair.first)->state, -1);
    EXPECT_EQ(d.m().state().roundCards[0][0], 2);
    EXPECT_EQ(d.m().state().phase, match::PlayerTurn);  // the same person goes again
    EXPECT_TRUE(d.m().view().inputEnabled());
}

// The stage's time runs out at different points of a turn: the end stays as it is.
struct TimeOutCase {
    const char* name;
    double secondTapBeforeTick;  // seconds before the last tick the second card is touched
    bool cardsStayUp;            // false: they had already begun to go back
};
void PrintTo(const TimeOutCase& c, std::ostream* os) { *os << c.name; }

class TimeOutMidTurn : public ::testing::TestWithParam<TimeOutCase> {};

TEST_P(TimeOutMidTurn, NothingOfTheTurnRunsAfterTheStageHasEnded) {
    const TimeOutCase& c = GetParam();
    MatchDriver d(MatchDriver::stage(5));
    ASSERT_TRUE(d.openStage(5));
    ASSERT_TRUE(d.waitForPlayerInput(0.1));
    ASSERT_TRUE(d.waitFor([&] { return d.m().state().timeLeft == 1; }, 60.0));
    // The last tick comes 1 s after the one that showed 1.
    auto [a, b] = d.missPositions();
    d.advance(1.0 - c.secondTapBeforeTick - 0.1);
    d.tapCard(a);
    d.advance(0.1);
    d.tapCard(b);
    eng::LogCapture log;
    ASSERT_TRUE(d.waitForPhase(match::Finish, 1.0));
    EXPECT_EQ(d.m().state().timeLeft, 0);
    EXPECT_EQ(d.m().state().chosenCount, 2);
    d.advance(3.0);
    EXPECT_EQ(d.m().state().phase, match::Finish);
    EXPECT_EQ(match::isFaceUp(*d.cell(a)->card), c.cardsStayUp);
    EXPECT_EQ(match::isFaceUp(*d.cell(b)->card), c.cardsStayUp);
    EXPECT_EQ(d.cell(a)->state, c.cardsStayUp ? 1 : 0);
    EXPECT_EQ(d.cell(b)->state, c.cardsStayUp ? 1 : 0);
    EXPECT_EQ(log.count("place_back_pos_error"), 0);
    EXPECT_EQ(MatchDriver::effectCount("ogg/worst_se.ogg"), 1);
    EXPECT_NE(d.m().view().gameObject()->getChildByTag(20), nullptr);
    EXPECT_EQ(d.m().view().gameObject()->getFinishType(), FinishKind::StageFailed);
    // One set of action buttons, and they work.
    int bars = 0;
    for (const auto& ch : d.m().getChildren())
        bars += ch->getTag() == MainScene::kTagActionButton ? 1 : 0;
    EXPECT_EQ(bars, 1);
    ASSERT_TRUE(d.tapMenuItem(MainScene::kTagActionButton, 0));
    ASSERT_TRUE(d.waitForPlayerInput(2.0));
    EXPECT_EQ(d.m().state().timeLeft, 60);
    EXPECT_EQ(faceUpCount(d), 0);
}

INSTANTIATE_TEST_SUITE_P(Moments, TimeOutMidTurn,
                         ::testing::Values(TimeOutCase{"WhileTheCardsTurn", 0.15, true},
                                           TimeOutCase{"WhileTheMissWaits", 0.5, true},
                                           TimeOutCase{"WhileTheCardsGoBack", 0.85, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimedRetry, ARetryFromThePauseMenuKeepsOneClockAtOneSecondATick) {
    MatchDriver d(MatchDriver::stage(5));
    ASSERT_TRUE(d.openStage(5));
    ASSERT_TRUE(d.waitForPlayerInput(0.1));
    d.advance(5.02);
    EXPECT_EQ(d.m().state().timeLeft, 55);
    for (int retry = 0; retry < 3; ++retry) {
        d.keyBack();
        d.advance(0.6);
        ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Pause, 12));
        ASSERT_TRUE(d.waitForPlayerInput(2.0));
        EXPECT_EQ(d.m().state().timeLeft, 60);
        EXPECT_TRUE(d.m().isScheduled("scheduledTimer"));
        // A full first second, then one second per second.
        d.advance(0.98);
        EXPECT_EQ(d.m().state().timeLeft, 60);
        d.advance(0.04);
        EXPECT_EQ(d.m().state().timeLeft, 59);
        d.advance(9.0);
        EXPECT_EQ(d.m().state().timeLeft, 50);
        d.advance(0.3 * retry);  // the next retry comes at another part of a second
    }
}

}  // namespace
