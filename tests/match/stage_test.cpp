// Stage mode played through the screen: a stage cleared and its record, the miss and time limits,
// the preview and its skip button, the next stage, retry, and the review request after stage 30.
#include "match/MatchDriver.h"

namespace {

using matchtest::MatchDriver;
using matchtest::seen;

// Asks each card for its own state. A cell whose card is gone has a null pointer and counts as
// nothing, so a full board of 16 gives 16 only while all of its cards are up.
int faceUpCount(const MatchDriver& d) {
    int n = 0;
    for (const auto& c : d.cells()) n += (c.card && match::isFaceUp(*c.card)) ? 1 : 0;
    return n;
}

// Cards whose face picture is on screen, whatever the card believes about itself.
int faceVisibleCount(const MatchDriver& d) {
    int n = 0;
    for (const auto& c : d.cells()) {
        // A cell without a card, or a card without a face child, counts as not showing. Used
        // beside faceUpCount, this catches a card that believes it is down while its face is still
        // drawn.
        const eng::Node* face = c.card ? c.card->getChildByTag(Card::kTagFace) : nullptr;
        n += (face && face->isVisible()) ? 1 : 0;
    }
    return n;
}

// Every pair taken in turn, the way a player who knows the board would.
void playPerfect(MatchDriver& d) {
    // The scene is checked before its state is read, since d.m() is of use only while the match
    // scene is there. The loop stops when the phase leaves PlayerTurn or no pair remains, so it
    // must be called once player input is open; called during a deal it would do nothing.
    d.repeatWhile(
        [&] {
            return d.main() && d.m().state().phase == match::PlayerTurn &&
                   !d.pairPositions().empty();
        },
        [&] { d.takePair(); }, "done with the board");
}

TEST(StageMode, StageOneClearedWithPerfectPlayStoresTheRecordAndLeadsToStageTwo) {
    MatchDriver d(seen(0));
    ASSERT_TRUE(d.main());
    EXPECT_EQ(d.m().state().stageNumber, 1);
    EXPECT_EQ(d.m().state().lineCount, 4);
    EXPECT_TRUE(d.m().state().isTimeLimit);
    EXPECT_EQ(d.m().state().timeLeft, 180);
    ASSERT_TRUE(d.waitForPlayerInput(2.0));
    // Four lines make a board of 4 x 4, so 16 cells.
    EXPECT_EQ(d.cells().size(), 16u);

    playPerfect(d);
    EXPECT_EQ(d.m().state().phase, match::Finish);
    EXPECT_EQ(d.m().state().isStageCleared, 1);
    EXPECT_EQ(d.m().state().missCount, 0);
    // The 0 is the default for a missing key, so a record that was not written reads as 0 and
    // fails the check.
    EXPECT_EQ(eng::Store::getInstance().getIntegerForKey(StoreKey::ClearStage, 0), 1);
    EXPECT_EQ(MatchDriver::effectCount("ogg/finish_se.ogg"), 1);
    EXPECT_EQ(d.hostCount("showBannerAd"), 1);
    EXPECT_EQ(d.hostCount("displayInterstitial"), 0);
    EXPECT_FALSE(d.m().isScheduled("scheduledTimer"));
    // Input is closed at the finish and open again within 0.5 s. Until then a touch cannot carry
    // the player past the outcome, so tests that tap to go on wait first.
    EXPECT_FALSE(d.m().view().inputEnabled());
    d.advance(0.5);
    EXPECT_TRUE(d.m().view().inputEnabled());

    d.tap({160, 300});
    // The state moves to stage 2 within the tap itself, while the new deal is checked only 1.05 s
    // later. Stage 2 trades the time limit for a limit of 30 misses.
    EXPECT_EQ(d.m().state().stageNumber, 2);
    EXPECT_FALSE(d.m().state().isTimeLimit);
    EXPECT_EQ(d.m().state().missLimit, 30);
    d.tap({160, 300});  // a second touch does not move on twice
    d.advance(1.05);
    EXPECT_EQ(d.m().state().phase, match::Deal);
    EXPECT_EQ(d.hostCount("hideBannerAd"), 1);
    ASSERT_TRUE(d.waitForPlayerInput(2.0));
    EXPECT_EQ(d.m().state().stageNumber, 2);
    EXPECT_EQ(d.cells().size(), 16u);
}

TEST(StageMode, ClearingALowerStageKeepsTheHigherRecord) {
    auto s = MatchDriver::stage(13);
    // Replaces the record that the setup came with. Clearing stage 12 must then leave 20 in the
    // store, as the lower number may not overwrite it.
    s.ints[StoreKey::ClearStage] = 20;
    MatchDriver d(s);
    ASSERT_TRUE(d.chooseStage(12));
    // chooseStage comes back before the deal is over, so the skip button has to be awaited before
    // it can be tapped.
    ASSERT_TRUE(d.waitFor([&] { return d.m().view().buttonBarUp(); }, 3.0));
    ASSERT_TRUE(d.tapMenuItem(MainScene::kTagPassButton));
    ASSERT_TRUE(d.waitForPlayerInput(1.0));
    playPerfect(d);
    ASSERT_EQ(d.m().state().phase, match::Finish);
    EXPECT_EQ(eng::Store::getInstance().getIntegerForKey(StoreKey::ClearStage, 0), 20);
    d.advance(0.5);
    d.tap({160, 300});
    // The next stage follows from the one just played, 12 + 1 = 13, and not from the record, which
    // would give 21.
    EXPECT_EQ(d.m().state().stageNumber, 13);
    EXPECT_EQ(d.m().state().lineCount, 6);
    EXPECT_TRUE(d.m().state().isTwentySix);
}

TEST(StageMode, StageTwentyFiveAllowsOneMissAndEndsAtTheSecondWithTheCardsUp) {
    MatchDriver d(MatchDriver::stage(25));
    ASSERT_TRUE(d.openStage(25));
    EXPECT_EQ(d.m().state().missLimit, 1);
    ASSERT_TRUE(d.tapMenuItem(MainScene::kTagPassButton));
    ASSERT_TRUE(d.waitForPlayerInput(1.0));

    // With a limit of 1 the first miss brings the count to 1, which is still allowed, and play
    // goes on. The second brings it to 2, above the limit, and the stage is lost.
    d.missTurn();
    EXPECT_EQ(d.m().state().missCount, 1);
    EXPECT_EQ(d.m().state().phase, match::PlayerTurn);
    d.advance(0.4);
    EXPECT_EQ(faceUpCount(d), 0);

    // The second miss is tapped by hand instead of through missTurn, so that a and b are still
    // known when the test checks that these very cards stay up.
    auto [a, b] = d.missPositions();
    d.tapCard(a);
    d.tapCard(b);
    d.advance(0.35);
    EXPECT_EQ(d.m().state().missCount, 2);
    EXPECT_EQ(d.m().state().phase, match::Finish);
    EXPECT_EQ(d.m().state().isStageCleared, 0);
    EXPECT_EQ(MatchDriver::effectCount("ogg/worst_se.ogg"), 1);
    d.advance(2.0);
    EXPECT_TRUE(match::isFaceUp(*d.cell(a)->card));
    EXPECT_TRUE(match::isFaceUp(*d.cell(b)->card));
    // State 1 belongs to a chosen card that is still up. Cells whose cards have gone back down
    // hold 0, as the preview tests check.
    EXPECT_EQ(d.cell(a)->state, 1);
    // stage(25) starts with 24 as the record, and a loss must leave it there.
    EXPECT_EQ(eng::Store::getInstance().getIntegerForKey(StoreKey::ClearStage, 0), 24);
    // The retry and back buttons came up after 1 s; a touch on the board does nothing more.
    ASSERT_NE(d.m().getChildByTag(MainScene::kTagActionButton), nullptr);
    d.tap({160, 300});
    EXPECT_EQ(d.m().state().phase, match::Finish);

    // The lead is read before the retry changes it. It is 0 or 1, so 1 - lead is the other player.
    const int lead = d.m().state().leadPlayer;
    ASSERT_TRUE(d.tapMenuItem(MainScene::kTagActionButton, 0));  // retry
    EXPECT_EQ(d.m().state().phase, match::Deal);
    EXPECT_EQ(d.m().state().missCount, 0);
    EXPECT_EQ(d.m().state().stageNumber, 25);
    EXPECT_EQ(d.m().state().leadPlayer, 1 - lead);
    ASSERT_TRUE(d.waitFor([&] { return d.m().view().buttonBarUp(); }, 3.0));  // the preview again
    // The button bar comes up before the cards turn, so at this moment none is up, and 0.4 s later
    // all 16 are.
    EXPECT_EQ(faceUpCount(d), 0);
    d.advance(0.4);
    EXPECT_EQ(faceUpCount(d), 16);
}

TEST(StageMode, ALostStageAsksForAFullScreenAdvertAboutOneTimeInThree) {
    int adverts = 0;
    const int runs = 30;
    // One in three over 30 seeds would be about 10 adverts. The bounds of 3 and 20 are wide on
    // purpose of the word "about": they catch an advert that nearly never or nearly always comes,
    // not a small shift in the odds.
    for (int seed = 1; seed <= runs; ++seed) {
        auto s = MatchDriver::stage(25);
        s.seed = seed;
        MatchDriver d(s);
        ASSERT_TRUE(d.loseStageTwentyFive());
        // Nothing is asked for at the moment of the loss. The request comes about 1 s later, so
        // the count is taken at 1.05 s, and a shorter wait would miss it.
        EXPECT_EQ(d.hostCount("displayInterstitial"), 0);
        d.advance(1.05);
        adverts += d.hostCount("displayInterstitial");
    }
    EXPECT_GE(adverts, 3);
    EXPECT_LE(adverts, 20);
}

TEST(StageMode, TheClockCountsDownOncePerSecondAndLosesTheStageAtZero) {
    MatchDriver d(MatchDriver::stage(5));
    ASSERT_TRUE(d.openStage(5));
    ASSERT_TRUE(d.waitForPlayerInput(0.1));
    EXPECT_EQ(d.m().state().timeLeft, 60);
    // The extra 0.02 s keeps each later check just past a tick instead of right on it. The waits
    // add up to 10.02, 59.02 and 60.02 s, which leave 50, 1 and 0 of the 60 seconds.
    d.advance(10.02);
    EXPECT_EQ(d.m().state().timeLeft, 50);
    auto* limit = d.m().view().parameterLayer()->getChildByTag(1);
    ASSERT_NE(limit, nullptr);
    auto* text = limit->getChildByTag<eng::Label>(1);
    ASSERT_NE(text, nullptr);
    // Compares the text on screen with the state, so a clock that counts but is not redrawn fails
    // here.
    EXPECT_EQ(text->getString(), "0:50");

    d.advance(49.0);
    EXPECT_EQ(d.m().state().timeLeft, 1);
    EXPECT_EQ(d.m().state().phase, match::PlayerTurn);
    d.advance(1.0);
    EXPECT_EQ(d.m().state().timeLeft, 0);
    EXPECT_EQ(d.m().state().phase, match::Finish);
    EXPECT_EQ(d.m().state().isStageCleared, 0);
    EXPECT_FALSE(d.m().isScheduled("scheduledTimer"));
    EXPECT_EQ(MatchDriver::effectCount("ogg/worst_se.ogg"), 1);
    d.advance(1.0);
    EXPECT_NE(d.m().getChildByTag(MainScene::kTagActionButton), nullptr);
}

TEST(StageMode, ThePreviewShowsEveryCardForItsTimeThenPlayStarts) {
    MatchDriver d(MatchDriver::stage(9));
    ASSERT_TRUE(d.chooseStage(9));
    // Together with the wait below this pins the start of the preview between 1.45 and 1.65 s
    // after the stage is chosen, with no card up before it.
    d.advance(1.45);
    EXPECT_EQ(faceUpCount(d), 0);
    ASSERT_TRUE(d.waitFor([&] { return d.m().view().buttonBarUp(); }, 0.2));
    EXPECT_EQ(d.m().state().phase, match::Deal);
    EXPECT_FALSE(d.m().view().inputEnabled());
    d.advance(0.35);
    EXPECT_EQ(faceUpCount(d), 16);
    // One sound goes with the turning of the whole board, not one for each of the 16 cards. The
    // second comes when they all turn back.
    EXPECT_EQ(MatchDriver::effectCount("audio/SE_flip.wav"), 1);
    d.advance(4.7);  // just past 5 s after the preview opened
    EXPECT_EQ(d.m().state().phase, match::PreviewClose);
    EXPECT_EQ(MatchDriver::effectCount("audio/SE_flip.wav"), 2);
    EXPECT_FALSE(d.m().view().buttonBarUp());
    // The closing phase lasts about 0.3 s, the time the cards need to turn back, and only then
    // does the player's turn begin.
    d.advance(0.31);
    EXPECT_EQ(d.m().state().phase, match::PlayerTurn);
    EXPECT_EQ(faceUpCount(d), 0);
    EXPECT_EQ(d.m().state().flipDoneCount, 0);
}

// The skip button pressed at different moments of the preview, including at once.
class PreviewSkip : public ::testing::TestWithParam<double> {};

TEST_P(PreviewSkip, TurnsTheCardsBackAndStartsPlayAfterThreeTenthsOfASecond) {
    MatchDriver d(MatchDriver::stage(9));
    ASSERT_TRUE(d.chooseStage(9));
    ASSERT_TRUE(d.waitFor([&] { return d.m().view().buttonBarUp(); }, 3.0));
    d.advance(GetParam());
    // A player presses the button wherever it is drawn at that moment.
    ASSERT_TRUE(d.waitFor(
        [&] {
            // The button slides in from below, so right after the bar comes up its centre can
            // still be under the screen's edge at y = 0. For the 0.0 case the press therefore
            // lands a little later than the parameter says.
            auto* menu = d.m().getChildByTag(MainScene::kTagPassButton);
            return menu && MatchDriver::worldCentre(*menu, *menu->getChildren().front()).y > 0;
        },
        0.3));
    ASSERT_TRUE(d.tapMenuItem(MainScene::kTagPassButton));
    EXPECT_EQ(d.m().state().phase, match::PreviewClose);
    EXPECT_FALSE(d.m().view().buttonBarUp());
    // Turning up takes about 0.3 s. The values 0.0 and 0.15 press during it and take the second
    // branch; 1.0 and 4.0 press with the cards up, still before the preview would end by itself at
    // 5 s.
    if (GetParam() >= 0.3) {
        // The cards are all up: they go back at once and play starts 0.3 s later.
        d.advance(0.28);
        EXPECT_EQ(d.m().state().phase, match::PreviewClose);
        d.advance(0.05);
        EXPECT_EQ(d.m().state().phase, match::PlayerTurn);
    } else {
        // Pressed while they were still turning up: they go back as soon as the last is up.
        d.advance(0.28);
        EXPECT_EQ(d.m().state().phase, match::PreviewClose);
        // The cards still have to finish turning up before they can go back, so the exact moment
        // varies and the phase is awaited, up to 0.63 s after the press in all.
        ASSERT_TRUE(d.waitForPhase(match::PlayerTurn, 0.35));
        EXPECT_EQ(faceUpCount(d), 0);
    }
    d.advance(0.3);
    EXPECT_EQ(faceUpCount(d), 0);
    EXPECT_EQ(faceVisibleCount(d), 0);
    // A cell left at another state, or a flip count left above 0, would carry the preview over
    // into the player's first turn.
    for (const auto& c : d.cells()) EXPECT_EQ(c.state, 0);
    EXPECT_EQ(d.m().state().flipDoneCount, 0);

    // The preview's own timer, firing later, changes nothing.
    d.advance(5.0);
    EXPECT_EQ(d.m().state().phase, match::PlayerTurn);
    EXPECT_EQ(faceUpCount(d), 0);
    // One sound for turning up and one for turning back. A third would mean that the old timer had
    // closed the preview again.
    EXPECT_EQ(MatchDriver::effectCount("audio/SE_flip.wav"), 2);
    // A second press while the button goes down does nothing either.
    EXPECT_FALSE(d.tapMenuItem(MainScene::kTagPassButton));
}

INSTANTIATE_TEST_SUITE_P(Moments, PreviewSkip, ::testing::Values(0.0, 0.15, 1.0, 4.0),
                         [](const auto& info) {
                             // GoogleTest allows no decimal point in a test name and needs each
                             // name to be unique, so the seconds become whole hundredths: 0.15
                             // gives After15Hundredths and 4.0 gives After400Hundredths. The cast
                             // drops any fraction, so two values within the same hundredth would
                             // clash.
                             return "After" + std::to_string(static_cast<int>(info.param * 100)) +
                                    "Hundredths";
                         });

TEST(StageMode, SkipPressedAgainWhileTheButtonGoesDownAfterThePreviewEndedDoesNothing) {
    MatchDriver d(MatchDriver::stage(9));
    ASSERT_TRUE(d.chooseStage(9));
    ASSERT_TRUE(d.waitFor([&] { return d.m().view().buttonBarUp(); }, 3.0));
    // Lets the preview run out by itself, so the press below meets a phase that is already
    // PreviewClose. The sound count staying at 2 shows that the cards were not turned a second
    // time.
    d.advance(5.0);
    ASSERT_EQ(d.m().state().phase, match::PreviewClose);
    ASSERT_TRUE(d.tapMenuItem(MainScene::kTagPassButton));  // still visible on its way down
    EXPECT_EQ(MatchDriver::effectCount("audio/SE_flip.wav"), 2);
    d.advance(0.6);
    EXPECT_EQ(d.m().state().phase, match::PlayerTurn);
    EXPECT_EQ(faceUpCount(d), 0);
}

TEST(StageMode, StageThirtyClearedOffersTheReviewThenReturnsToTheTitle) {
    for (bool later : {true, false}) {
        SCOPED_TRACE(later ? "review later" : "review now");
        MatchDriver d(MatchDriver::stage(30));
        ASSERT_TRUE(d.openStage(30));
        ASSERT_TRUE(d.tapMenuItem(MainScene::kTagPassButton));
        ASSERT_TRUE(d.waitForPlayerInput(1.0));
        playPerfect(d);
        ASSERT_EQ(d.m().state().phase, match::Finish);
        EXPECT_EQ(eng::Store::getInstance().getIntegerForKey(StoreKey::ClearStage, 0), 30);
        EXPECT_EQ(d.m().view().gameObject()->getResultType(), 11);
        d.advance(0.5);
        d.tap({160, 500});
        ASSERT_EQ(d.m().state().phase, match::ReviewDialog);
        // Gives the dialog time to come to rest, as its box is measured next and the taps are
        // worked out from it.
        d.advance(0.3);
        eng::Node* dialog = d.m().view().gameObject()->getChildByTag(29);
        ASSERT_NE(dialog, nullptr);
        const eng::Rect box = dialog->getBoundingBox();
        if (later) {
            // The answers sit in the lower corners of the box, later on the right and now on the
            // left. Each tap lands 10 units inside its corner.
            d.tap({box.maxX() - 10, box.minY() + 10});
            EXPECT_EQ(d.hostCount("jumpToReview"), 0);
        } else {
            d.tap({box.minX() + 10, box.minY() + 10});
            EXPECT_EQ(d.hostCount("jumpToReview"), 1);
            // Accepting opens the store page but leaves the dialog where it is. It takes another
            // touch, after a short wait, to go back to the title.
            EXPECT_EQ(d.sceneName(), "main");
            EXPECT_EQ(d.m().state().phase, match::ReviewDialog);
            d.advance(0.3);
            d.tap({160, 300});
        }
        d.advance(0.6);
        EXPECT_EQ(d.sceneName(), "title");
    }
}

TEST(StageMode, AllThirtyStagesPlayedThroughInOneSittingEndWithTheReview) {
    MatchDriver d(seen(0));
    for (int stage = 1; stage <= 30; ++stage) {
        SCOPED_TRACE(stage);
        // Stages with a preview stop at the skip button and the others go straight to play, so
        // either one ends the wait.
        ASSERT_TRUE(d.waitFor(
            [&] { return d.m().state().phase == match::PlayerTurn || d.m().view().buttonBarUp(); },
            3.0));
        ASSERT_EQ(d.m().state().stageNumber, stage);
        if (d.m().state().phase != match::PlayerTurn) {
            ASSERT_TRUE(d.tapMenuItem(MainScene::kTagPassButton));
            ASSERT_TRUE(d.waitForPlayerInput(1.0));
        }
        EXPECT_EQ(static_cast<int>(d.cells().size()), match::stageRow(stage).cards);
        playPerfect(d);
        ASSERT_EQ(d.m().state().phase, match::Finish);
        // The run starts without a record, so each clear raises it by exactly one.
        EXPECT_EQ(eng::Store::getInstance().getIntegerForKey(StoreKey::ClearStage, 0), stage);
        d.advance(0.5);
        d.tap({160, 300});
        d.advance(0.05);
    }
    EXPECT_EQ(d.m().state().phase, match::ReviewDialog);
    EXPECT_EQ(d.hostCount("showBannerAd"), 30);
    // The banner is hidden on the way into the next stage. After stage 30 the touch opens the
    // review request instead, so the last banner stays and the count is one short of 30.
    EXPECT_EQ(d.hostCount("hideBannerAd"), 29);
    // The skipped previews' own timers run out and change nothing; then nothing is left pending.
    d.advance(25.0);
    EXPECT_EQ(d.m().state().phase, match::ReviewDialog);
    EXPECT_EQ(d.m().getNumberOfRunningActions(), 0u);
    // Thirty stages in one scene must still leave a single listener. If each deal added one
    // without removing the last, a flip would be counted several times over.
    EXPECT_EQ(eng::EventDispatcher::getInstance().customListenerCount("FLIPED"), 1u);
}

// No invitation where it was accepted once, nor on a host without a store page to go to.
TEST(StageMode, StageThirtyGoesStraightBackToTheTitleWhereNoReviewIsAskedFor) {
    struct Case {
        const char* name;
        bool reviewDone;
        bool storePage;
    };
    // Each case has just one reason not to ask: the first has a store page but a review already
    // done, the second has no review done but no page either.
    for (const Case& c : {Case{"review done", true, true}, Case{"no store page", false, false}}) {
        SCOPED_TRACE(c.name);
        auto s = MatchDriver::stage(30);
        s.bools[StoreKey::ReviewDone] = c.reviewDone;
        s.storePage = c.storePage;
        MatchDriver d(s);
        ASSERT_TRUE(d.openStage(30));
        ASSERT_TRUE(d.tapMenuItem(MainScene::kTagPassButton));
        ASSERT_TRUE(d.waitForPlayerInput(1.0));
        playPerfect(d);
        ASSERT_EQ(d.m().state().phase, match::Finish);
        d.advance(0.5);
        d.tap({160, 300});
        // With no dialog in between, the single touch is enough to reach the title.
        d.advance(0.6);
        EXPECT_EQ(d.sceneName(), "title");
        EXPECT_EQ(d.hostCount("jumpToReview"), 0);
    }
}

}  // namespace

// An outcome that a touch goes on from says so a moment later; a lost stage, with its buttons,
// does not.
TEST(StageMode, AClearedStageAndARoundOutcomeHintThatATouchGoesOn) {
    struct Case {
        const char* name;
        int gameType;
        bool lose;
        bool hint;
    };
    for (const Case c : {Case{"stage cleared", 0, false, true}, Case{"stage lost", 0, true, false},
                         Case{"round won", 1, false, true}}) {
        SCOPED_TRACE(c.name);
        MatchDriver d(c.lose ? MatchDriver::stage(25) : seen(c.gameType));
        if (c.lose) {
            ASSERT_TRUE(d.loseStageTwentyFive());
        } else {
            ASSERT_TRUE(d.waitForPlayerInput(3.0));
            // Takes a pair only when the player may act and no card is chosen yet. At other times
            // it lets one frame pass, because game time moves only when the driver advances it,
            // and without that a flip or the computer's turn would never end.
            d.repeatWhile(
                [&] { return d.m().state().phase != match::Finish; },
                [&] {
                    if (d.m().state().phase == match::PlayerTurn && d.m().view().inputEnabled() &&
                        d.m().state().chosenCount == 0)
                        d.takePair();
                    else
                        d.frames(1);
                },
                "at the finish");
        }
        ASSERT_EQ(d.m().state().phase, match::Finish);
        auto hint = [&] {
            return d.m().view().gameObject()->getChildByTag(GameObject::kTagTouchHint);
        };
        // The hint is still absent 1 s after the finish and must be there at 2 s. The lost stage
        // is looked at over the same time, so a late hint would show up there too.
        d.advance(1.0);
        EXPECT_EQ(hint(), nullptr);
        d.advance(1.0);
        if (!c.hint) {
            EXPECT_EQ(hint(), nullptr);
            continue;
        }
        ASSERT_NE(hint(), nullptr);
        auto* label = dynamic_cast<eng::Label*>(hint());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), "タッチして次へ");
        // Below the outcome's pieces, on the screen.
        const eng::Node* left =
            d.m().view().gameObject()->getChildByTag(GameObject::kTagFinishLeft);
        ASSERT_NE(left, nullptr);
        // The y axis points up, so the label is below the piece when its top edge is lower than
        // the piece's bottom edge. A bottom edge above 0 keeps the whole label on the screen.
        EXPECT_LT(label->getBoundingBox().maxY(), left->getBoundingBox().minY());
        EXPECT_GT(label->getBoundingBox().minY(), 0.0f);
        d.tap({160, 300});
        d.advance(0.3);
        EXPECT_EQ(hint(), nullptr);
    }
}
