// The controls beside the cards: the pause menu's four buttons in stage mode and in a match, its
// how-to pages, the back key in every phase, the tutorials and the sound effects.
#include "match/MatchDriver.h"

namespace {

using matchtest::MatchDriver;
using matchtest::seen;

// Opens the pause menu with the help button and waits for it to slide in.
void openPause(MatchDriver& d) {
    // An ASSERT in a helper ends only the helper: if one fails here, the test is marked as failed
    // but the calling test still runs on from its next line.
    ASSERT_TRUE(d.tapMenuItem(MainScene::kTagHelpButton));
    ASSERT_EQ(d.m().state().phase, match::Pause);
    // The frame needs about half a second to slide in. Tag 2 on the option layer is the pause
    // frame, and the tests below read a null there as the menu being gone.
    d.advance(0.55);
    ASSERT_NE(d.m().view().optionLayer()->getChildByTag(2), nullptr);
}

// Type 0 is stage mode, 1 a match against the COM and 2 a match of two people. Each TEST_P below
// runs once for each value given to the instantiation.
class PauseMenu : public ::testing::TestWithParam<int> {};  // the game type

TEST_P(PauseMenu, ResumeClosesTheMenuAndPlayGoesOnAQuarterSecondLater) {
    MatchDriver d(seen(GetParam()));
    // A match of two people opens on an option screen, and child 15 is its start button. Without
    // this tap no cards are dealt and the wait for input below would time out.
    if (GetParam() == 2) { ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Options, 15)); }
    ASSERT_TRUE(d.waitForPlayerInput(3.0));
    openPause(d);
    EXPECT_FALSE(d.m().view().buttonsArmed());
    // A touch on a card under the menu turns nothing.
    const int gridIndex = d.edgeCard();
    // The tap goes to a real card position, so the zero count shows that the menu holds the touch
    // back, not that the tap missed.
    d.tapCard(gridIndex);
    EXPECT_EQ(d.m().state().chosenCount, 0);
    // Child 13 resumes. Input is off from the tap itself, so nothing can be chosen in the gap
    // before the phase changes back.
    ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Pause, 13));
    EXPECT_FALSE(d.m().view().inputEnabled());
    // The two steps bracket the quarter second: at 0.2 s the phase is still Pause, at 0.2 + 0.07 =
    // 0.27 s play is on.
    d.advance(0.2);
    EXPECT_EQ(d.m().state().phase, match::Pause);
    d.advance(0.07);
    EXPECT_EQ(d.m().state().phase, match::PlayerTurn);
    EXPECT_TRUE(d.m().view().inputEnabled());
    EXPECT_TRUE(d.m().view().buttonsArmed());
    // Play returns before the frame has gone: the node is only required to be removed by 0.57 s
    // after the tap.
    d.advance(0.3);
    EXPECT_EQ(d.m().view().optionLayer()->getChildByTag(2), nullptr);
}

TEST_P(PauseMenu, HowToPagesTurnAndCloseTogetherWithTheMenu) {
    MatchDriver d(seen(GetParam()));
    if (GetParam() == 2) { ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Options, 15)); }
    ASSERT_TRUE(d.waitForPlayerInput(3.0));
    openPause(d);
    // Child 10 opens the how-to pages over the pause frame, which stays underneath. That is why
    // one closing touch later has two frames to remove.
    ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Pause, 10));
    EXPECT_EQ(d.m().view().howToOpen(), 1);
    d.advance(0.55);
    // Tags count per parent: on the option layer 1 is the how-to frame and 2 the pause frame,
    // while inside the how-to frame 2 is its close button.
    eng::Node* howto = d.m().view().optionLayer()->getChildByTag(1);
    ASSERT_NE(howto, nullptr);
    EXPECT_NE(howto->getChildByTag(2), nullptr);  // the close button
    d.tap({160, 200});                            // turns to the second page
    EXPECT_EQ(d.m().state().phase, match::Pause);
    // The page turn has to finish before the next touch, which is meant to count as a touch on the
    // last page.
    d.advance(0.6);
    d.tap({160, 200});  // no further page: both frames go
    EXPECT_FALSE(d.m().view().inputEnabled());
    d.advance(0.3);
    EXPECT_EQ(d.m().state().phase, match::PlayerTurn);
    d.advance(0.3);
    EXPECT_EQ(d.m().view().optionLayer()->getChildByTag(1), nullptr);
    EXPECT_EQ(d.m().view().optionLayer()->getChildByTag(2), nullptr);
}

TEST_P(PauseMenu, TitleButtonReturnsToTheTitle) {
    MatchDriver d(seen(GetParam()));
    if (GetParam() == 2) { ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Options, 15)); }
    ASSERT_TRUE(d.waitForPlayerInput(3.0));
    openPause(d);
    // Child 11 leaves the match. The scene change takes time, so the name is read only after 0.6
    // s.
    ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Pause, 11));
    d.advance(0.6);
    EXPECT_EQ(d.sceneName(), "title");
}

TEST_P(PauseMenu, ThirdButtonRetriesTheStageOrSwitchesTheSound) {
    MatchDriver d(seen(GetParam()));
    if (GetParam() == 2) { ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Options, 15)); }
    ASSERT_TRUE(d.waitForPlayerInput(3.0));
    // Child 12 has two meanings: in stage mode it deals the stage again, in both kinds of match it
    // switches the sound.
    if (GetParam() == 0) {
        // A missed turn and three seconds of play move the state away from that of a fresh deal,
        // so the checks on time and lead below can tell a real restart from a menu that merely
        // closed.
        d.missTurn();
        d.advance(3.0);
        // Read before the retry, because the retry hands the lead to the other side: a lead of 0
        // becomes 1 - 0 = 1, and 1 becomes 0.
        const int lead = d.m().state().leadPlayer;
        openPause(d);
        ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Pause, 12));
        EXPECT_EQ(d.m().state().phase, match::Deal);
        EXPECT_EQ(d.m().state().timeLeft, 180);
        EXPECT_EQ(d.m().state().leadPlayer, 1 - lead);
        // The parameter layer is emptied at once and filled again during the new deal. The clock
        // label is therefore looked up only after input has come back, when 180 s reads as 3:00.
        EXPECT_EQ(d.m().view().parameterLayer()->getChildren().size(), 0u);
        ASSERT_TRUE(d.waitForPlayerInput(2.0));
        EXPECT_EQ(d.m().state().stageNumber, 1);
        EXPECT_EQ(d.m()
                      .view()
                      .parameterLayer()
                      ->getChildByTag(1)
                      ->getChildByTag<eng::Label>(1)
                      ->getString(),
                  "3:00");
    } else {
        openPause(d);
        ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Pause, 12));
        // The manager and the view each answer for the sound, and both must follow the button. The
        // menu stays open, so the same button can be pressed again straight away.
        EXPECT_FALSE(GameManager::getInstance()->getSoundOn());
        EXPECT_FALSE(d.m().view().isSoundOn());
        EXPECT_EQ(d.m().state().phase, match::Pause);
        ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Pause, 12));
        EXPECT_TRUE(d.m().view().isSoundOn());
        EXPECT_TRUE(d.m().view().isBgmStarted());
        // Bit 2 of the setting flag means sound off. After the second press it must be clear again
        // in the store: 2 & 2 would give 2, and the test wants 0.
        EXPECT_EQ(eng::Store::getInstance().getIntegerForKey(StoreKey::SettingFlag, 0) & 2, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(GameTypes, PauseMenu, ::testing::Values(0, 1, 2), matchtest::gameTypeName);

// A plain TEST, so it runs once and not for each game type.
TEST(PauseMenu, HelpButtonSitsInTheCornerAndActsOnlyOnAPersonsTurn) {
    MatchDriver d(seen(0));
    eng::Node* help = d.m().getChildByTag(MainScene::kTagHelpButton);
    ASSERT_NE(help, nullptr);
    // The button already exists during the deal but is hidden until a person may play, so a null
    // check alone would not show whether it can be used.
    EXPECT_FALSE(help->isVisible());
    const eng::Node& item = *help->getChildren().front();
    EXPECT_EQ(MatchDriver::worldCentre(*help, item), eng::Vec2(16, 16));
    EXPECT_FLOAT_EQ(item.getScale(), 0.5f);
    ASSERT_TRUE(d.waitForPlayerInput(2.0));
    EXPECT_TRUE(help->isVisible());
    openPause(d);
    ASSERT_TRUE(d.tapMenuItem(MainScene::kTagHelpButton));  // again while open: nothing
    EXPECT_EQ(d.m().state().phase, match::Pause);
}

TEST(PauseMenu, TheClockStandsStillWhileTheMenuIsOpen) {
    MatchDriver d(MatchDriver::stage(5));
    ASSERT_TRUE(d.openStage(5));
    // The extra 0.02 s carries the clock just past a whole second, so the reading does not hang on
    // rounding at the boundary.
    d.advance(3.02);
    EXPECT_EQ(d.m().state().timeLeft, 57);
    d.keyBack();
    // A running clock would drop from 57 to about 47 here.
    d.advance(10.0);
    EXPECT_EQ(d.m().state().timeLeft, 57);
    d.keyBack();
    // Closing the menu uses up about a quarter second of these three, leaving some 2.75 s of play.
    // Depending on where the tick falls, 57 goes down to 55 or 54, hence the range.
    d.advance(3.0);
    EXPECT_GE(d.m().state().timeLeft, 54);
    EXPECT_LE(d.m().state().timeLeft, 55);
}

// The back key in each phase: a person's turn and the pause menu react, the option screens
// before a deal and the results with a way back return to the title, and a tutorial or an
// outcome that goes on at a touch goes on. During the deal and the COM's turn it does nothing.
struct BackKeyCase {
    // The name also selects the stored values in the test body, which compares it as a string.
    // Renaming a case without changing those comparisons leaves it with the default setup.
    const char* name;
    int gameType;
    // Brings a fresh driver to the state under test. It must end in the phase given below, which
    // is asserted before the key is sent.
    std::function<void(MatchDriver&)> reach;
    int8_t phase;
    // The expectations are tried in the order goesOn, toTitle, opensPause, closesPause, and the
    // first one set decides. With none set, the key must leave both phase and menu as they were.
    bool opensPause;
    bool closesPause;
    bool toTitle = false;
    std::function<void(MatchDriver&)> goesOn = nullptr;  ///< checks what follows, when set
};
// GoogleTest finds this overload by argument type and prints the case's name on a failure in place
// of the raw bytes of the struct.
void PrintTo(const BackKeyCase& c, std::ostream* os) { *os << c.name; }

class BackKey : public ::testing::TestWithParam<BackKeyCase> {};

TEST_P(BackKey, DoesWhatATouchOrTheScreensWayBackWould) {
    const BackKeyCase& c = GetParam();
    auto s = seen(c.gameType);
    // Stored values must be in place before the driver is built from them. A zero tutorial flag
    // brings the tutorial back, and a cleared stage makes stage mode open on the stage select.
    if (c.name == std::string("Tutorial")) s.ints[StoreKey::TutorialFlag] = 0;
    if (c.name == std::string("StageSelect")) s.ints[StoreKey::ClearStage] = 3;
    if (c.name == std::string("PreviewClose") || c.name == std::string("DealPreview"))
        s.ints[StoreKey::ClearStage] = 8;
    // The stage after the last cleared one is open, so 29 opens stage 30, as 8 opens stage 9 and 4
    // opens stage 5.
    if (c.name == std::string("ReviewDialog")) s.ints[StoreKey::ClearStage] = 29;
    if (c.name == std::string("StageLost")) s.ints[StoreKey::ClearStage] = 4;
    MatchDriver d(s);
    c.reach(d);
    ASSERT_EQ(d.m().state().phase, c.phase);
    const bool menuBefore = d.m().view().optionLayer()->getChildByTag(2) != nullptr;
    // Capturing starts after reach, since some cases press the back key on the way and those
    // releases must not add to the count of one.
    eng::LogCapture log;
    d.keyBack();
    EXPECT_EQ(log.count("key_release_check"), 1);
    if (c.goesOn) {
        c.goesOn(d);
    } else if (c.toTitle) {
        d.advance(0.6);
        EXPECT_EQ(d.sceneName(), "title");
    } else if (c.opensPause) {
        EXPECT_EQ(d.m().state().phase, match::Pause);
        EXPECT_NE(d.m().view().optionLayer()->getChildByTag(2), nullptr);
    } else if (c.closesPause) {
        EXPECT_FALSE(d.m().view().inputEnabled());
        // Just over the quarter second that closing takes. The later checks cover both frames, so
        // the same branch serves the menu alone and the menu with the how-to pages open.
        d.advance(0.27);
        EXPECT_EQ(d.m().state().phase, match::PlayerTurn);
        d.advance(0.5);
        EXPECT_EQ(d.m().view().optionLayer()->getChildByTag(1), nullptr);
        EXPECT_EQ(d.m().view().optionLayer()->getChildByTag(2), nullptr);
    } else {
        EXPECT_EQ(d.m().state().phase, c.phase);
        EXPECT_EQ(d.m().view().optionLayer()->getChildByTag(2) != nullptr, menuBefore);
    }
}

void toPlay(MatchDriver& d) { ASSERT_TRUE(d.waitForPlayerInput(3.0)); }

void toStageThirtyReview(MatchDriver& d) {
    ASSERT_TRUE(d.openStage(30));
    // Ends the preview of the board early, so that the turn can start.
    ASSERT_TRUE(d.tapMenuItem(MainScene::kTagPassButton));
    toPlay(d);
    // Stops when no pair is left or the phase is no longer the player's turn, so no pair is tried
    // once the stage has moved on.
    d.repeatWhile(
        [&] { return !d.pairPositions().empty() && d.m().state().phase == match::PlayerTurn; },
        [&] { d.takePair(); }, "done with the board");
    d.advance(0.5);
    // The touch sends the outcome away and brings up the review dialog, which is still growing
    // when this returns. Callers that need its buttons must wait.
    d.tap({160, 300});
}

// Against the COM, the person taking every pair on their turns, to the match result's buttons.
void playMatchThrough(MatchDriver& d) {
    d.playUntilMatchResult();
    d.advance(2.1);
}

INSTANTIATE_TEST_SUITE_P(
    Phases, BackKey,
    ::testing::Values(
        BackKeyCase{"Deal", 0, [](MatchDriver& d) { d.advance(0.5); }, match::Deal, false,
                    false},
        BackKeyCase{"DealPreview", 0,
                    [](MatchDriver& d) {
                        ASSERT_TRUE(d.openStage(9));
                        // One second in, the preview is on show but the phase is still Deal, so
                        // this case differs from the first in what is on screen.
                        d.advance(1.0);
                    },
                    match::Deal, false, false},
        BackKeyCase{"PreviewClose", 0,
                    [](MatchDriver& d) {
                        ASSERT_TRUE(d.openStage(9));
                        ASSERT_TRUE(d.tapMenuItem(MainScene::kTagPassButton));
                    },
                    match::PreviewClose, false, false},
        BackKeyCase{"PlayerTurn", 0, toPlay, match::PlayerTurn, true, false},
        BackKeyCase{"ComTurn", 1,
                    [](MatchDriver& d) {
                        toPlay(d);
                        // Two positions that do not match: choosing both is a miss, which passes
                        // the turn to the COM.
                        auto [a, b] = d.missPositions();
                        d.tapCard(a);
                        d.tapCard(b);
                        ASSERT_TRUE(d.waitForPhase(match::ComTurn, 2.0));
                    },
                    match::ComTurn, false, false},
        BackKeyCase{"Finish", 0,
                    [](MatchDriver& d) {
                        toPlay(d);
                        d.repeatWhile([&] { return !d.pairPositions().empty(); },
                                      [&] { d.takePair(); }, "done with the board");
                        d.advance(0.5);
                    },
                    match::Finish, false, false, false,
                    [](MatchDriver& d) {
                        // As a touch: the cleared stage's outcome goes, the next stage is dealt.
                        EXPECT_EQ(d.m().state().stageNumber, 2);
                        // The stage number goes up at once, while the new deal comes only after
                        // the outcome has left the screen.
                        d.advance(1.2);
                        EXPECT_EQ(d.m().state().phase, match::Deal);
                        EXPECT_EQ(
                            d.m().view().gameObject()->getChildByTag(GameObject::kTagFinishLeft),
                            nullptr);
                    }},
        BackKeyCase{"StageLost", 0,
                    [](MatchDriver& d) {
                        ASSERT_TRUE(d.openStage(5));
                        ASSERT_TRUE(d.waitForPlayerInput(0.1));
                        // No card is touched, so the stage's clock runs out. The action button
                        // shows that the result offers a way back, and this is what sends the key
                        // to the title and not to a next stage.
                        d.advance(61.0);
                        ASSERT_NE(d.m().getChildByTag(MainScene::kTagActionButton), nullptr);
                    },
                    match::Finish, false, false, true},
        BackKeyCase{"MatchResult", 1, playMatchThrough, match::MatchResult, false, false,
                    true},
        BackKeyCase{"StartOptions", 2, [](MatchDriver&) {}, match::OptionScreen, false, false,
                    true},
        BackKeyCase{"StageSelect", 0, [](MatchDriver&) {}, match::OptionScreen, false, false,
                    true},
        BackKeyCase{"Pause", 0,
                    [](MatchDriver& d) {
                        toPlay(d);
                        // This first press opens the menu; the one in the test body is the second
                        // and closes it.
                        d.keyBack();
                        d.advance(0.6);
                    },
                    match::Pause, false, true},
        BackKeyCase{"PauseHowTo", 0,
                    [](MatchDriver& d) {
                        toPlay(d);
                        d.keyBack();
                        d.advance(0.6);
                        ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Pause, 10));
                        d.advance(0.6);
                    },
                    match::Pause, false, true},
        BackKeyCase{"Tutorial", 0, [](MatchDriver& d) { d.advance(1.1); }, match::Tutorial,
                    false, false, false,
                    [](MatchDriver& d) {
                        // As a touch: the pages go and the deal starts.
                        EXPECT_EQ(
                            d.m().view().optionLayer()->frameOnShow(OptionLayer::FrameTag::HowTo),
                            nullptr);
                        d.advance(0.6);
                        EXPECT_EQ(d.m().state().phase, match::Deal);
                    }},
        BackKeyCase{"ReviewDialog", 0,
                    [](MatchDriver& d) {
                        toStageThirtyReview(d);
                        // The dialog takes 0.25 s to grow and ignores the key until then.
                        d.advance(0.3);  // grown
                    },
                    match::ReviewDialog, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BackKey, OnAnOptionScreenOnceTheStartIsChosenItChangesNothing) {
    for (int gameType : {0, 2}) {
        SCOPED_TRACE(gameType);
        auto s = seen(gameType);
        // Stage mode shows its stage select only when a stage has been cleared. Stage n sits at
        // child 9 + n there, so the tap on child 11 chooses stage 2.
        if (gameType == 0) s.ints[StoreKey::ClearStage] = 3;
        MatchDriver d(s);
        ASSERT_EQ(d.m().state().phase, match::OptionScreen);
        // Stage 2, or the start button: the screen goes and the deal follows.
        ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Options, gameType == 0 ? 11 : 15));
        // Sent with no time passing after the tap, so it arrives while the screen is still
        // leaving. It must neither cancel the deal nor lead to the title.
        d.keyBack();
        d.advance(0.3);
        EXPECT_EQ(d.sceneName(), "main");
        EXPECT_EQ(d.m().state().phase, match::Deal);
        if (gameType == 0) { EXPECT_EQ(d.m().state().stageNumber, 2); }
    }
}

TEST(BackKey, ATutorialInItsFirstSecondAndAReviewDialogStillGrowingStay) {
    {
        auto s = seen(0);
        s.ints[StoreKey::TutorialFlag] = 0;
        MatchDriver d(s);
        d.advance(0.5);
        ASSERT_EQ(d.m().state().phase, match::Tutorial);
        d.keyBack();
        EXPECT_NE(d.m().view().optionLayer()->frameOnShow(OptionLayer::FrameTag::HowTo), nullptr);
        // By now 1.5 s have passed and the tutorial accepts input, yet it is still there: the
        // early key was dropped and not kept for later.
        d.advance(1.0);
        EXPECT_EQ(d.m().state().phase, match::Tutorial);
    }
    auto r = seen(0);
    r.ints[StoreKey::ClearStage] = 29;
    MatchDriver review(r);
    toStageThirtyReview(review);
    ASSERT_EQ(review.m().state().phase, match::ReviewDialog);
    eng::LogCapture log;
    review.keyBack();  // the dialog grows for 0.25 s
    EXPECT_FALSE(log.has("dialog_button_after"));
    review.advance(0.3);
    review.keyBack();
    // The back key answers the dialog with its "after" button, so the player goes to the title and
    // the jump to the review is not logged.
    EXPECT_TRUE(log.has("dialog_button_after"));
    EXPECT_FALSE(log.has("dialog_button_jump_to_review"));
    review.advance(0.6);
    EXPECT_EQ(review.sceneName(), "title");
}

TEST(BackKey, OtherKeysAreLoggedAndIgnored) {
    MatchDriver d(seen(0));
    ASSERT_TRUE(d.waitForPlayerInput(2.0));
    eng::LogCapture log;
    // A press and a release are both sent but only one line is logged, so the check belongs to one
    // of the two events.
    eng::EventDispatcher::getInstance().keyPressed(eng::KeyCode::Other);
    eng::EventDispatcher::getInstance().keyReleased(eng::KeyCode::Other);
    EXPECT_EQ(log.count("key_release_check"), 1);
    EXPECT_EQ(d.m().state().phase, match::PlayerTurn);
}

TEST(BackKey, ClosingTheHowToPagesAlsoClosesThePauseMenu) {
    using Frame = OptionLayer::FrameTag;
    MatchDriver d(seen(0));
    ASSERT_TRUE(d.waitForPlayerInput(2.0));
    d.keyBack();
    d.advance(0.6);
    ASSERT_TRUE(d.tapFrameChild(Frame::Pause, 10));
    d.advance(0.6);
    ASSERT_NE(d.m().view().optionLayer()->frameOnShow(Frame::HowTo), nullptr);
    ASSERT_NE(d.m().view().optionLayer()->frameOnShow(Frame::Pause), nullptr);
    d.keyBack();
    // No time passes between the key and these checks: frames stop being on show at once, although
    // their nodes may stay on the layer while they slide out.
    EXPECT_EQ(d.m().view().optionLayer()->frameOnShow(Frame::HowTo), nullptr);
    EXPECT_EQ(d.m().view().optionLayer()->frameOnShow(Frame::Pause), nullptr);
}

TEST(Tutorial, ShownOncePerGameTypeAndNeverForTwoPeople) {
    struct Case {
        int gameType;
        // Each type has its own bit in the tutorial flag, 1 for stage mode and 2 for the COM
        // match, and its own page at child 10 + page, so 10 or 11.
        int bit;
        int page;
    };
    for (const Case& c : {Case{0, 1, 0}, Case{1, 2, 1}}) {
        SCOPED_TRACE(c.gameType);
        matchtest::Setup s;
        s.gameType = c.gameType;
        MatchDriver d(s);
        ASSERT_EQ(d.m().state().phase, match::Tutorial);
        // The bit is stored as soon as the tutorial appears, not when it is closed. The exact
        // value 2 in the second round also shows that each driver starts from its own stored
        // values, or it would be 3.
        EXPECT_EQ(eng::Store::getInstance().getIntegerForKey(StoreKey::TutorialFlag, 0), c.bit);
        d.advance(0.6);
        eng::Node* frame = d.m().view().optionLayer()->getChildByTag(1);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getChildByTag(2), nullptr);            // no close button
        EXPECT_NE(frame->getChildByTag(10 + c.page), nullptr);  // the page of this game type
        d.tap({160, 300});                                      // too early: input comes after 1 s
        EXPECT_EQ(d.m().state().phase, match::Tutorial);
        // 0.6 + 0.45 = 1.05 s, just past the second in which touches are ignored.
        d.advance(0.45);
        d.tap({160, 300});
        EXPECT_FALSE(d.m().view().inputEnabled());
        d.advance(0.52);
        EXPECT_EQ(d.m().state().phase, match::Deal);
        EXPECT_EQ(d.m().state().leadPlayer, 0);
        ASSERT_TRUE(d.waitForPlayerInput(2.0));
        EXPECT_EQ(d.m().view().optionLayer()->getChildByTag(1), nullptr);

        // The next match of the same type starts without it.
        GameManager::getInstance()->moveToMainScene(c.gameType);
        // Time for the scene change; main() must succeed before m() is used on the new match.
        d.advance(0.6);
        ASSERT_TRUE(d.main());
        EXPECT_EQ(d.m().state().phase, match::Deal);
        EXPECT_EQ(d.m().view().optionLayer()->getChildByTag(1), nullptr);
    }
    matchtest::Setup s;
    s.gameType = 2;
    MatchDriver d(s);
    EXPECT_EQ(d.m().state().phase, match::OptionScreen);
    ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Options, 15));
    d.advance(0.3);
    EXPECT_EQ(d.m().state().phase, match::Deal);
    // Two people get no tutorial, and no bit is spent on them either.
    EXPECT_EQ(eng::Store::getInstance().getIntegerForKey(StoreKey::TutorialFlag, 0), 0);
}

TEST(Tutorial, NotShownWhenTheStageSelectComesFirst) {
    matchtest::Setup s;
    s.gameType = 0;
    s.ints[StoreKey::ClearStage] = 7;
    MatchDriver d(s);
    EXPECT_EQ(d.m().state().phase, match::OptionScreen);
    EXPECT_NE(d.m().view().optionLayer()->getChildByTag(5), nullptr);
    EXPECT_NE(d.m().view().gameObject()->getChildByTag(GameObject::kTagMessage),
              nullptr);  // "please choose a stage"
    ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Options, 10 + 8));  // stage 9 is locked
    EXPECT_EQ(d.m().state().phase, match::OptionScreen);
    // With 7 stages cleared, 8 is the last one open. The flag stays 0 afterwards: skipping the
    // tutorial through the stage select does not mark it as seen.
    ASSERT_TRUE(d.chooseStage(8));
    EXPECT_EQ(d.m().state().stageNumber, 8);
    EXPECT_EQ(eng::Store::getInstance().getIntegerForKey(StoreKey::TutorialFlag, 0), 0);
}

TEST(Sound, EveryEffectHasItsFileOnEachPlatform) {
    struct Case {
        SoundEffect effect;
        const char* other;
        const char* ios;
    };
    for (const Case& c :
         {Case{SoundEffect::Throw, "audio/SE_throw.wav", "audio/SE_throw.wav"},
          Case{SoundEffect::Flip, "audio/SE_flip.wav", "audio/SE_flip.wav"},
          Case{SoundEffect::Finish, "ogg/finish_se.ogg", "audio/finish_se.caf"},
          Case{SoundEffect::Worst, "ogg/worst_se.ogg", "audio/worst_se.caf"},
          Case{SoundEffect::Matching, "audio/matching.wav", "audio/matching.wav"},
          Case{SoundEffect::Victory, "ogg/victory.ogg", "audio/victory.caf"},
          Case{SoundEffect::GameOver, "ogg/gameover_me.ogg", "audio/gameover_me.caf"}}) {
        // The second argument selects iOS. The wav effects share one path on both platforms; the
        // others are ogg files elsewhere and caf files on iOS.
        EXPECT_STREQ(soundEffectFile(c.effect, false), c.other) << c.other;
        EXPECT_STREQ(soundEffectFile(c.effect, true), c.ios) << c.ios;
    }
}

TEST(Sound, TheDealTurnsAndPairsSoundAndTwoEffectsArePreloaded) {
    MatchDriver d(seen(0));
    auto* audio = eng::Audio::getInstance().nullBackend();
    ASSERT_NE(audio, nullptr);
    // Checked before anything is waited for, so preloading belongs to the start of the match. The
    // order of the two files counts in this comparison.
    EXPECT_EQ(audio->preloaded,
              (std::vector<std::string>{"audio/SE_throw.wav", "audio/SE_flip.wav"}));
    ASSERT_TRUE(d.waitForPlayerInput(2.0));
    EXPECT_EQ(MatchDriver::effectCount("audio/SE_throw.wav"), 4);  // one per line dealt
    EXPECT_EQ(audio->currentMusic, "ogg/main.ogg");
    EXPECT_TRUE(audio->currentLoop);
    d.takePair();
    // Taking one pair adds two throws to the four of the deal: 4 + 2 = 6.
    EXPECT_EQ(MatchDriver::effectCount("audio/SE_throw.wav"), 6);
    EXPECT_EQ(MatchDriver::effectCount("audio/matching.wav"), 1);
}

TEST(Sound, WithTheSoundOffNothingIsPlayedOrPreloaded) {
    auto s = seen(0);
    s.ints[StoreKey::SettingFlag] = 2;
    MatchDriver d(s);
    ASSERT_TRUE(d.waitForPlayerInput(2.0));
    // A taken pair would play the matching sound, so the empty list covers play as well as the
    // deal.
    d.takePair();
    auto* audio = eng::Audio::getInstance().nullBackend();
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->preloaded.empty());
    EXPECT_TRUE(MatchDriver::effects().empty());
    EXPECT_FALSE(d.m().view().isSeLoaded());
}

TEST(Sound, OnIosTheLongerEffectsComeFromTheCafFiles) {
    MatchDriver d(MatchDriver::stage(25));
    // Set after the driver is built, so the path must be chosen when the effect is played and not
    // fixed at the start.
    GameManager::getInstance()->setIsiOS(true);
    ASSERT_TRUE(d.loseStageTwentyFive());
    EXPECT_EQ(MatchDriver::effectCount("audio/worst_se.caf"), 1);
    EXPECT_EQ(MatchDriver::effectCount("ogg/worst_se.ogg"), 0);
    EXPECT_GT(MatchDriver::effectCount("audio/SE_throw.wav"), 0);
}

TEST(Sound, SwitchedOnInThePauseMenuTheEffectsArePreloadedThenPlay) {
    auto s = seen(1);
    s.ints[StoreKey::SettingFlag] = 2;
    MatchDriver d(s);
    ASSERT_TRUE(d.waitForPlayerInput(2.0));
    auto* audio = eng::Audio::getInstance().nullBackend();
    ASSERT_NE(audio, nullptr);
    EXPECT_FALSE(d.m().view().isSeLoaded());
    EXPECT_FALSE(audio->isMusicPlaying());
    openPause(d);
    ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Pause, 12));
    EXPECT_TRUE(d.m().view().isSoundOn());
    // Effects left out at a silent start are loaded at the moment the sound is switched on, and
    // the music starts with them.
    EXPECT_TRUE(d.m().view().isSeLoaded());
    EXPECT_EQ(audio->preloaded,
              (std::vector<std::string>{"audio/SE_throw.wav", "audio/SE_flip.wav"}));
    EXPECT_EQ(audio->currentMusic, "ogg/main.ogg");
    d.keyBack();
    // Past the quarter second of closing, since cards can be taken only once input is back on.
    d.advance(0.3);
    d.takePair();
    EXPECT_EQ(MatchDriver::effectCount("audio/matching.wav"), 1);
}

}  // namespace
