// Matches of two seats played through the screen: best of three against the COM and between two
// people, drawn rounds and the decision by totals, the face-to-face layout, and the rematch.
#include "match/MatchDriver.h"

namespace {

using matchtest::MatchDriver;
using matchtest::seen;

// The person takes every pair while it is their turn.
void personPlaysPerfectly(MatchDriver& d) {
    // The loop ends at Finish, so callers can read the round's result before any tap moves on.
    // d.main() comes first because d.m() is used only while the match scene is there.
    d.repeatWhile([&] { return d.main() && d.m().state().phase != match::Finish; },
                  [&] {
                      // A pair may start only with no card chosen. While cards turn, or the COM
                      // moves, the loop just lets a frame pass and asks again.
                      if (d.m().state().phase == match::PlayerTurn && d.m().view().inputEnabled() &&
                          d.m().state().chosenCount == 0) {
                          d.takePair();
                      } else {
                          d.frames(1);
                      }
                  },
                  "at the round's finish");
}

// The person misses whenever they can, and takes the last pair when it is all that is left.
void personAlwaysMisses(MatchDriver& d) {
    d.repeatWhile([&] { return d.main() && d.m().state().phase != match::Finish; },
                  [&] {
                      if (d.m().state().phase == match::PlayerTurn && d.m().view().inputEnabled() &&
                          d.m().state().chosenCount == 0) {
                          // A miss needs cards of two different pairs, so with one pair left the
                          // person has to take it. The person therefore ends a round with two
                          // cards at most.
                          if (d.pairPositions().size() >= 2) {
                              d.missTurn();
                          } else {
                              d.takePair();
                          }
                      } else {
                          d.frames(1);
                      }
                  },
                  "at the round's finish");
}

// Two people: seat i takes quota[i] pairs of the board in all; a mover with no quota left misses.
void playRoundWithQuota(MatchDriver& d, int quota0, int quota1) {
    // A pair keeps the turn, so the lead takes its whole quota in one run, misses once, and the
    // other seat takes the rest. With {6, 2} and seat 0 leading: six pairs, a miss, two pairs. The
    // quotas must add up to the board's pairs, and the second seat needs at least two, since a
    // miss needs two pairs still lying.
    int quota[2] = {quota0, quota1};
    d.repeatWhile([&] { return d.main() && d.m().state().phase != match::Finish; },
                  [&] {
                      if (d.m().state().phase == match::PlayerTurn && d.m().view().inputEnabled() &&
                          d.m().state().chosenCount == 0) {
                          const int mover = d.m().state().currentPlayer;
                          if (quota[mover] > 0) {
                              --quota[mover];
                              d.takePair();
                          } else {
                              d.missTurn();
                          }
                      } else {
                          d.frames(1);
                      }
                  },
                  "at the round's finish");
}

// Moves on from a round's finish display to the next deal's play (or the match result).
void nextRound(MatchDriver& d) {
    // A touch on the outcome counts only half a second after play ends, so the tap has to come
    // after this pause.
    d.advance(0.5);
    d.tap({160, 300});
    d.waitFor([&] { return d.m().state().phase != match::Finish; }, 1.0);
}

// Runs a whole match on one driver: the round winners, the adverts asked for and the alternating
// lead all build on the steps before, so the order of the blocks matters.
TEST(VersusCom, ThePersonWinsTheFirstTwoRoundsAndTheMatchEndsWithoutAThird) {
    MatchDriver d(seen(1));
    EXPECT_EQ(d.m().state().lineCount, 5);  // "FieldType" absent: 5 lines
    // "You move first" flies over the deal and has gone when play starts.
    d.advance(0.5);
    EXPECT_NE(d.m().view().gameObject()->getChildByTag(GameObject::kTagMessage), nullptr);
    ASSERT_TRUE(d.waitForPlayerInput(2.0));
    EXPECT_EQ(d.m().state().currentPlayer, 0);
    EXPECT_EQ(d.m().view().gameObject()->getChildByTag(GameObject::kTagMessage), nullptr);
    // Seat i has its panel under tag i + 1. These are asserts because the lines below reach
    // through panel 1 without another check.
    ASSERT_NE(d.m().view().parameterLayer()->getChildByTag(1), nullptr);
    ASSERT_NE(d.m().view().parameterLayer()->getChildByTag(2), nullptr);

    // Two pairs in one turn: the count shows 2 then 4 and the turn does not pass.
    d.takePair();
    EXPECT_EQ(d.m().state().roundCards[0][0], 2);
    auto* count = d.m().view().parameterLayer()->getChildByTag(1)->getChildByTag<eng::Label>(1);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getString(), "2枚");
    d.takePair();
    EXPECT_EQ(d.m().state().roundCards[0][0], 4);
    // turnCount counts turns passed on, not pairs taken, so two pairs in a row leave it at 0.
    EXPECT_EQ(d.m().state().turnCount, 0);
    EXPECT_EQ(d.m().state().currentPlayer, 0);
    EXPECT_EQ(d.m().state().consecutivePairs, 2);

    personPlaysPerfectly(d);
    EXPECT_EQ(d.m().state().roundWinners[0], match::Winner::Seat0);
    // The person leads and a pair keeps the turn, so the COM never moves and all 20 cards of the
    // five lines go to seat 0.
    EXPECT_EQ(d.m().state().roundCards[0][0], 20);
    // Against the COM the banner is asked for at the end of a round; the next deal hides it again.
    EXPECT_EQ(d.hostCount("showBannerAd"), 1);

    nextRound(d);
    // The next deal comes half a second after the outcome is tapped away; 0.55 s is just past it,
    // when the round index and the lead have moved on.
    d.advance(0.55);
    EXPECT_EQ(d.m().state().roundIndex, 1);
    EXPECT_EQ(d.m().state().leadPlayer, 1);
    // The COM opens round 2 after the deal: its first card 0.25 s after play starts.
    ASSERT_TRUE(d.waitForPhase(match::ComTurn, 2.0));
    EXPECT_EQ(d.m().view().gameObject()->getChildByTag(GameObject::kTagMessage),
              nullptr);  // no message when the COM leads
    // The steps bracket both cards. The first is due at 0.25 s: none at 0.2, one at 0.3. The
    // second follows half a second later, at 0.75 s: still one at 0.7, two at 0.8.
    d.advance(0.2);
    EXPECT_EQ(d.m().state().chosenCount, 0);
    d.advance(0.1);
    EXPECT_EQ(d.m().state().chosenCount, 1);
    d.advance(0.4);
    EXPECT_EQ(d.m().state().chosenCount, 1);
    d.advance(0.1);
    EXPECT_EQ(d.m().state().chosenCount, 2);

    personPlaysPerfectly(d);
    // The COM has had a turn here, so the win depends on the seed: seat 0 needs more than 10 of
    // the 20 cards. An assert, because the match result below relies on two wins.
    ASSERT_EQ(d.m().state().roundWinners[1], match::Winner::Seat0)
        << "the seeded COM took " << int(d.m().state().roundCards[1][1]);
    nextRound(d);
    // Two wins out of three decide the match, so the tap leads to the result and not to a third
    // deal.
    EXPECT_EQ(d.m().state().phase, match::MatchResult);
    EXPECT_EQ(d.hostCount("hideBannerAd"), 2);  // once for round 2's deal, once for the result
    auto* total = d.m().view().parameterLayer()->getChildByTag(1)->getChildByTag<eng::Label>(1);
    ASSERT_NE(total, nullptr);
    // The label that showed the round's count now shows the sum over the rounds. If round 2 gave
    // 16 cards, it reads 20 + 16 = 36.
    EXPECT_EQ(total->getString(),
              "計" + std::to_string(20 + d.m().state().roundCards[0][1]) + "枚");
    // The result is due 1 s after the tap, and its sound and buttons 2 s after it. The checks fall
    // at 0.95, 1.05 and 2.05 s, on either side of those moments.
    d.advance(0.95);
    EXPECT_EQ(d.m().view().gameObject()->getChildByTag(1), nullptr);
    d.advance(0.1);
    EXPECT_EQ(d.m().view().gameObject()->getResultType(), 1);
    EXPECT_EQ(MatchDriver::effectCount("ogg/victory.ogg"), 0);
    d.advance(1.0);
    EXPECT_EQ(MatchDriver::effectCount("ogg/victory.ogg"), 1);
    EXPECT_NE(d.m().getChildByTag(MainScene::kTagActionButton), nullptr);
    // A match won by the person asks for no full-screen advert; the next test covers the lost one.
    EXPECT_EQ(d.hostCount("displayInterstitial"), 0);

    // Rematch: a new match whose first deal carries the alternation on.
    ASSERT_TRUE(d.tapMenuItem(MainScene::kTagActionButton, 0));
    EXPECT_EQ(d.m().state().roundIndex, 0);
    // The leads run 0, 1 and then 0 again: the rematch clears the rounds and the cards but counts
    // as the third deal for the alternation.
    EXPECT_EQ(d.m().state().leadPlayer, 0);
    EXPECT_EQ(d.m().state().roundWinners[0], match::Winner::Nobody);
    EXPECT_EQ(d.m().state().roundCards[0][0], 0);
    EXPECT_EQ(d.m().state().phase, match::Deal);
    ASSERT_TRUE(d.waitForPlayerInput(2.0));
}

TEST(VersusCom, TheComWinningTheMatchPlaysItsSoundThenAsksForAnAdvert) {
    MatchDriver d(seen(1));
    // The bound of three keeps round inside the per-round arrays; the result phase ends the loop
    // earlier, here after two rounds.
    for (int round = 0; round < 3 && d.m().state().phase != match::MatchResult; ++round) {
        personAlwaysMisses(d);
        // The person gets no more than the last pair, so of 20 cards the COM has at least 18
        // whatever the seed makes it choose.
        EXPECT_EQ(d.m().state().roundWinners[round], match::Winner::Seat1)
            << "round " << round << " cards " << int(d.m().state().roundCards[0][round]) << ":"
            << int(d.m().state().roundCards[1][round]);
        // The count runs over the whole match, so it grows by one with each lost round.
        EXPECT_EQ(MatchDriver::effectCount("ogg/worst_se.ogg"), round + 1);
        nextRound(d);
    }
    ASSERT_EQ(d.m().state().phase, match::MatchResult);
    EXPECT_EQ(d.m().state().roundIndex, 1);
    // Just past the 1 s at which the result shows. The losing sound comes with it, while the
    // advert waits for the 2 s mark, so its count is still 0 here.
    d.advance(1.02);
    EXPECT_EQ(MatchDriver::effectCount("ogg/gameover_me.ogg"), 1);
    // Result type 0 is a match lost to the COM; 1 is a won match and -1 a drawn one.
    EXPECT_EQ(d.m().view().gameObject()->getResultType(), 0);
    EXPECT_EQ(d.hostCount("displayInterstitial"), 0);
    d.advance(1.0);
    EXPECT_EQ(d.hostCount("displayInterstitial"), 1);
    EXPECT_EQ(MatchDriver::effectCount("ogg/victory.ogg"), 0);
    // A touch beside the buttons returns to the title.
    d.tap({160, 300});
    d.advance(0.6);
    EXPECT_EQ(d.sceneName(), "title");
}

TEST(VersusCom, AMissPassesTheTurnAfterTheCardsWereShownAndTurnedBack) {
    MatchDriver d(seen(1));
    ASSERT_TRUE(d.waitForPlayerInput(2.0));
    auto [a, b] = d.missPositions();
    d.tapCard(a);
    d.tapCard(b);  // the second card while the first is still turning
    d.advance(0.3);
    EXPECT_TRUE(match::isFaceUp(*d.cell(a)->card));
    d.advance(0.45);  // FlipSpeed 1: 0.5 s up
    // The cell's state is 1 for a card lying face up and 0 for one face down. It falls between
    // 0.75 and 0.85 s after the taps: the flip, then the half second the pair stays up.
    EXPECT_EQ(d.cell(a)->state, 1);
    d.advance(0.1);
    EXPECT_EQ(d.cell(a)->state, 0);
    // Turning the cards back does not pass the turn yet. That follows 0.3 s later, once they are
    // down, so the mover is still seat 0 here.
    EXPECT_EQ(d.m().state().currentPlayer, 0);
    d.advance(0.3);
    EXPECT_EQ(d.m().state().currentPlayer, 1);
    EXPECT_EQ(d.m().state().turnCount, 1);
    EXPECT_EQ(d.m().state().phase, match::ComTurn);
    // While the COM moves, the person can neither touch cards nor open the help.
    EXPECT_FALSE(d.m().view().inputEnabled());
    EXPECT_FALSE(d.m().getChildByTag(MainScene::kTagHelpButton)->isVisible());
}

TEST(VersusCom, TheBoardFollowsTheStoredFieldType) {
    for (int field : {0, 1, 2}) {
        auto s = seen(1);
        s.ints[StoreKey::FieldType] = field;
        MatchDriver d(s);
        // Stored values 0, 1 and 2 mean 4, 5 and 6 lines, with 16, 20 and 30 cards: the six-line
        // board also has five cards to a line instead of four.
        EXPECT_EQ(d.m().state().lineCount, field + 4);
        ASSERT_TRUE(d.waitForPlayerInput(2.0));
        EXPECT_EQ(d.cells().size(), std::vector<size_t>({16, 20, 30})[field]);
    }
}

// Two people through the start options: board of 4 lines, then three scripted rounds.
struct DuelCase {
    const char* name;
    int quotas[3][2];  // pairs each seat takes, per round (a round not played is {0, 0})
    // Nobody stands for a drawn round and also fills the place of a round not played, which the
    // test never compares.
    match::Winner results[3];
    match::Winner matchWinner;
};
// GoogleTest finds this overload by the argument's type and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const DuelCase& c, std::ostream* os) { *os << c.name; }

// Serves the TEST_P below. The plain TESTs named Duel do not use it: TEST takes the word only as a
// suite name, and the parameterised ones run under Matches/Duel.
class Duel : public ::testing::TestWithParam<DuelCase> {};

// Goes from the option screen to the first turn. linesButton counts from 1: 1 presses tag 10 for
// four lines, 3 would press tag 12 for six. It must return void, because a failed ASSERT leaves by
// a plain return.
void startDuel(MatchDriver& d, int linesButton, bool faceToFace) {
    ASSERT_TRUE(d.waitForPhase(match::OptionScreen, 0.1));
    ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Options, 10 + linesButton - 1));
    if (faceToFace) { ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Options, 14)); }
    ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Options, 15));  // start
    ASSERT_TRUE(d.waitForPlayerInput(3.0));
}

TEST_P(Duel, BestOfThreeIsDecidedByRoundsThenByTotals) {
    const DuelCase& c = GetParam();
    MatchDriver d(seen(2));
    startDuel(d, 1, false);
    // Sixteen cards are eight pairs, which is what the quotas of every played round add up to.
    EXPECT_EQ(d.cells().size(), 16u);
    int t0 = 0, t1 = 0;
    int played = 0;
    // A row of {0, 0} ends the loop, so played is 2 for a match decided in two rounds and 3
    // otherwise.
    for (int r = 0; r < 3 && c.quotas[r][0] + c.quotas[r][1] > 0; ++r, ++played) {
        // startDuel has already waited for the first turn; later rounds have to sit out their deal
        // here.
        if (r > 0) { ASSERT_TRUE(d.waitForPlayerInput(3.0)); }
        playRoundWithQuota(d, c.quotas[r][0], c.quotas[r][1]);
        EXPECT_EQ(d.m().state().roundWinners[r], c.results[r]) << "round " << r;
        EXPECT_EQ(d.m().state().roundCards[0][r], 2 * c.quotas[r][0]);
        EXPECT_EQ(d.m().state().roundCards[1][r], 2 * c.quotas[r][1]);
        // Without the face-to-face layout a round won by either seat has the same finish type;
        // only a drawn one differs.
        EXPECT_EQ(d.m().view().gameObject()->getFinishType(),
                  c.results[r] == match::Winner::Nobody ? FinishKind::Drawn : FinishKind::SuitWon);
        t0 += 2 * c.quotas[r][0];
        t1 += 2 * c.quotas[r][1];
        nextRound(d);
    }
    ASSERT_EQ(d.m().state().phase, match::MatchResult);
    // The index stays on the last round played: 1 after two rounds, 2 after three.
    EXPECT_EQ(d.m().state().roundIndex, played - 1);
    EXPECT_EQ(
        d.m().view().parameterLayer()->getChildByTag(1)->getChildByTag<eng::Label>(1)->getString(),
        "計" + std::to_string(t0) + "枚");
    EXPECT_EQ(
        d.m().view().parameterLayer()->getChildByTag(2)->getChildByTag<eng::Label>(1)->getString(),
        "計" + std::to_string(t1) + "枚");
    // 1.3 s is past the result at 1 s and before the sound at 2 s; the later step of 1 s passes
    // that one too.
    d.advance(1.3);
    if (c.matchWinner == match::Winner::Nobody) {
        EXPECT_EQ(d.m().view().gameObject()->getResultType(), -1);
        EXPECT_NE(d.m().view().gameObject()->getChildByTag(5), nullptr);  // the drawn picture
    } else {
        // Between two people the type is 1 whichever seat has won; the mark shown tells them
        // apart.
        EXPECT_EQ(d.m().view().gameObject()->getResultType(), 1);
        EXPECT_NE(d.m().view().gameObject()->getChildByTag(4), nullptr);  // the winner's mark
    }
    d.advance(1.0);
    // The victory sound belongs to seat 0's win. A win of seat 1 or a drawn match plays none.
    EXPECT_EQ(MatchDriver::effectCount("ogg/victory.ogg"),
              c.matchWinner == match::Winner::Seat0 ? 1 : 0);
    EXPECT_EQ(d.hostCount("displayInterstitial"), 0);  // no adverts between two people
    EXPECT_EQ(d.hostCount("showBannerAd"), 0);
}

// With one round each and a drawn third, the totals decide. {5,3}, {2,6}, {4,4} give 22 cards to
// 26, so seat 1 wins; {5,3}, {3,5}, {4,4} give 24 each, so nobody does. Every name must be unique
// and made of letters and digits, as it becomes part of the test's name.
INSTANTIATE_TEST_SUITE_P(
    Matches, Duel,
    ::testing::Values(DuelCase{"SeatZeroTwoStraight",
                               {{6, 2}, {5, 3}, {0, 0}},
                               {match::Winner::Seat0, match::Winner::Seat0, match::Winner::Nobody},
                               match::Winner::Seat0},
                      DuelCase{"SeatOneOnTotalsAfterADrawnThird",
                               {{5, 3}, {2, 6}, {4, 4}},
                               {match::Winner::Seat0, match::Winner::Seat1, match::Winner::Nobody},
                               match::Winner::Seat1},
                      DuelCase{"DrawnOnEqualTotals",
                               {{5, 3}, {3, 5}, {4, 4}},
                               {match::Winner::Seat0, match::Winner::Seat1, match::Winner::Nobody},
                               match::Winner::Nobody},
                      DuelCase{"DrawnFirstRoundThenSeatOne",
                               {{4, 4}, {2, 6}, {3, 5}},
                               {match::Winner::Nobody, match::Winner::Seat1, match::Winner::Seat1},
                               match::Winner::Seat1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Duel, ADrawnRoundAddsNoStar) {
    MatchDriver d(seen(2));
    startDuel(d, 1, false);
    // The children are counted, so anything the drawn round added to the panels would show. The
    // 0.3 s below gives it time to appear.
    const size_t before = d.m().view().parameterLayer()->getChildren().size();
    playRoundWithQuota(d, 4, 4);
    EXPECT_EQ(d.m().state().roundWinners[0], match::Winner::Nobody);
    d.advance(0.3);
    EXPECT_EQ(d.m().view().parameterLayer()->getChildren().size(), before);
    EXPECT_EQ(MatchDriver::effectCount("ogg/finish_se.ogg"), 1);
}

TEST(Duel, FaceToFaceSixLinesTurnsSeatOneRoundAndSendsItsPairsToTheFarEdge) {
    MatchDriver d(seen(2));
    ASSERT_TRUE(d.waitForPhase(match::OptionScreen, 0.1));
    ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Options, 12));
    ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Options, 14));
    ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Options, 15));  // start
    // The opening message reads from the side of the seat that leads (the newest message frame;
    // the start options' prompt may still be on its way out). It flies over the deal.
    ASSERT_TRUE(d.waitForPhase(match::Deal, 1.0));
    d.advance(0.5);
    eng::Node* message = nullptr;
    // There is no break: a later child replaces an earlier one, which leaves the last message in
    // the list.
    for (const auto& ch : d.m().view().gameObject()->getChildren())
        if (ch->getTag() == GameObject::kTagMessage) message = ch.get();
    ASSERT_NE(message, nullptr);
    // The lead of the first deal is drawn, so the test has to accept either seat.
    if (d.m().state().leadPlayer == 1) {
        // Adding 360 and taking the remainder makes -180 and 180 the same angle: -180 + 360 = 180,
        // and 540 leaves 180.
        EXPECT_FLOAT_EQ(std::fmod(message->getRotation() + 360.0f, 360.0f), 180.0f);
        // On a height of 568 this is 71, and the other branch gives 497: the two places mirror
        // each other about the middle, 284.
        EXPECT_FLOAT_EQ(message->getPositionY(), 2 * 568.0f / 16);
    } else {
        EXPECT_FLOAT_EQ(message->getRotation(), 0.0f);
        EXPECT_FLOAT_EQ(message->getPositionY(), 14 * 568.0f / 16);
    }
    ASSERT_TRUE(d.waitForPlayerInput(3.0));
    EXPECT_TRUE(d.m().state().faceToFace);
    EXPECT_EQ(d.m().state().lineCount, 6);
    EXPECT_EQ(d.cells().size(), 30u);
    eng::Node* seat1 = d.m().view().parameterLayer()->getChildByTag(2);
    ASSERT_NE(seat1, nullptr);
    EXPECT_FLOAT_EQ(std::fmod(seat1->getRotation() + 360.0f, 360.0f), 180.0f);
    EXPECT_FLOAT_EQ(seat1->getPositionY(), 16.0f);
    // Whoever leads takes a pair; then the turn passes and the other seat takes one.
    for (int k = 0; k < 2; ++k) {
        const int mover = d.m().state().currentPlayer;
        // Read before takePair, because afterwards the pair is no longer on the board to be found.
        auto pair = d.pairPositions().front();
        d.takePair();
        d.advance(0.3);
        const eng::Vec2 at = d.cardPoint(pair.first);
        EXPECT_FLOAT_EQ(at.x, 160.0f);
        // Taken cards end 150 beyond the mover's own edge: below the screen for seat 0, at 718
        // above it for seat 1.
        EXPECT_FLOAT_EQ(at.y, mover == 0 ? -150.0f : 568.0f + 150.0f);
        // The miss hands the turn over, so the second pass of the loop checks the other edge.
        d.missTurn();
        EXPECT_EQ(d.m().state().currentPlayer, 1 - mover);
    }
}

TEST(Duel, FaceToFaceRoundsWonBySeatOneShowTheirOutcomeTurnedRound) {
    for (int winner : {0, 1}) {
        MatchDriver d(seen(2));
        startDuel(d, 1, true);
        // Either quota gives six pairs to two. The winner does not depend on who leads, so the
        // drawn lead does no harm.
        playRoundWithQuota(d, winner == 0 ? 6 : 2, winner == 0 ? 2 : 6);
        EXPECT_EQ(d.m().state().roundWinners[0],
                  winner == 0 ? match::Winner::Seat0 : match::Winner::Seat1);
        // Face to face, a win of seat 1 has its own finish type; the sound is the same for both
        // seats.
        EXPECT_EQ(d.m().view().gameObject()->getFinishType(),
                  winner == 0 ? FinishKind::SuitWon : FinishKind::SuitWonFar);
        EXPECT_EQ(MatchDriver::effectCount("ogg/finish_se.ogg"), 1);
    }
}

TEST(Duel, TheStartOptionsCycleEachSeatsMarkPastTheOthers) {
    struct Case {
        int seat;
        int expect[3];
    };
    // The marks run from 0 to 3, and seats 0 and 1 start with 0 and 1. A press skips the mark the
    // other seat holds: seat 0 goes 0, 2, 3, 0 and seat 1 goes 1, 2, 3, 1.
    for (const Case& c : {Case{0, {2, 3, 0}}, Case{1, {2, 3, 1}}}) {
        MatchDriver d(seen(2));
        ASSERT_TRUE(d.waitForPhase(match::OptionScreen, 0.1));
        for (int press = 0; press < 3; ++press) {
            ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Options, 16 + c.seat));
            EXPECT_EQ(d.m().state().marks[c.seat], c.expect[press]);
            EXPECT_EQ(d.m().state().marks[1 - c.seat], 1 - c.seat);
            // The cast gives null for a missing child as well as for one that is not a sprite, so
            // the assert below catches both.
            auto* mark = dynamic_cast<eng::Sprite*>(
                d.m().view().optionLayer()->getChildByTag(5)->getChildByTag(c.seat + 1));
            ASSERT_NE(mark, nullptr);
            EXPECT_EQ(mark->getSourceName(),
                      "card/mark_" + std::to_string(c.expect[press]) + ".png");
        }
    }
}

TEST(Duel, TheLeadOfTheFirstDealIsDrawnAndAlternatesEveryDeal) {
    int leads[2] = {0, 0};
    // The seeds are fixed, so the draws repeat from run to run and the check that both seats have
    // led cannot fail by chance.
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        auto s = seen(2);
        s.seed = seed;
        MatchDriver d(s);
        const int lead = d.m().state().leadPlayer;
        ++leads[lead];
        // The lead is known as soon as the match is built, but currentPlayer takes it over only
        // when play starts.
        EXPECT_EQ(d.m().state().currentPlayer, 0);  // until play starts
        startDuel(d, 1, false);
        EXPECT_EQ(d.m().state().currentPlayer, lead);
        // One round cannot decide a match, so a second deal is sure to come and must swap the
        // lead.
        if (seed <= 2) {
            playRoundWithQuota(d, 5, 3);
            nextRound(d);
            ASSERT_TRUE(d.waitForPlayerInput(3.0));
            EXPECT_EQ(d.m().state().leadPlayer, 1 - lead);
            EXPECT_EQ(d.m().state().currentPlayer, 1 - lead);
        }
    }
    EXPECT_GT(leads[0], 0);
    EXPECT_GT(leads[1], 0);
}

// How long a missed pair stays up, by the flip speed and the kind of play.
struct MissDelay {
    const char* name;
    // 0 is stage mode, 1 a match against the COM and 2 one between two people.
    int gameType;
    int stage;  // stage mode only
    int flipSpeed;
    // Seconds from the landing of the second card to the turning back, without the time of the
    // flip itself.
    double up;
};
void PrintTo(const MissDelay& c, std::ostream* os) { *os << c.name; }

class MissDelays : public ::testing::TestWithParam<MissDelay> {};

TEST_P(MissDelays, TheCardsStayUpForTheirPauseThenGoBack) {
    const MissDelay& c = GetParam();
    auto s = c.gameType == 0 ? MatchDriver::stage(c.stage) : seen(c.gameType);
    // The speed has to be in the store before the driver is built from it.
    s.ints[StoreKey::FlipSpeed] = c.flipSpeed;
    MatchDriver d(s);
    if (c.gameType == 0) {
        ASSERT_TRUE(d.openStage(c.stage));
    } else if (c.gameType == 2) {
        ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Options, 15));
    }
    ASSERT_TRUE(d.waitForPlayerInput(2.0));
    auto [a, b] = d.missPositions();
    d.tapCard(a);
    d.tapCard(b);
    // The pause starts when both cards have landed, so the measurement starts there and not at the
    // taps.
    ASSERT_TRUE(d.waitFor([&] { return d.m().state().flipDoneCount == 2; }, 0.5));
    // Looks 0.03 s before the end of the pause and 0.02 s after it. For 0.25 s that is 0.22 s,
    // still up, and 0.27 s, down.
    d.advance(c.up - 0.03);
    EXPECT_EQ(d.cell(a)->state, 1);
    d.advance(0.05);
    EXPECT_EQ(d.cell(a)->state, 0);
    EXPECT_EQ(d.cell(b)->state, 0);
}

// The slow speed gives 1 s in a match and in a stage that limits misses, but a timed stage keeps
// to 0.5 s. The fast speed gives 0.25 s in both a match and a stage.
INSTANTIATE_TEST_SUITE_P(Speeds, MissDelays,
                         ::testing::Values(MissDelay{"SlowMatch", 1, 0, 0, 1.0},
                                           MissDelay{"SlowMissLimitedStage", 0, 2, 0, 1.0},
                                           MissDelay{"SlowTimedStage", 0, 1, 0, 0.5},
                                           MissDelay{"NormalMatch", 2, 0, 1, 0.5},
                                           MissDelay{"NormalTimedStage", 0, 1, 1, 0.5},
                                           MissDelay{"FastMatch", 1, 0, 2, 0.25},
                                           MissDelay{"FastStage", 0, 2, 2, 0.25}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Touches, BesideTheCardsOrAThirdCardAreRefusedWithTheirLogLines) {
    MatchDriver d(seen(0));
    ASSERT_TRUE(d.waitForPlayerInput(2.0));
    // Opened after play has started, so the counts below come from these taps alone.
    eng::LogCapture log;
    d.tap({80, 158});  // between the columns and the lines
    EXPECT_EQ(log.count("out_of_area"), 1);
    EXPECT_EQ(d.m().state().chosenCount, 0);
    auto [a, b] = d.missPositions();
    d.tapCard(a);
    d.tapCard(a);  // the same card again: it is no longer face down
    EXPECT_EQ(log.count("glid_state_not_ZERO"), 1);
    // A card already turned logs two lines, its state and then the general refusal, which brings
    // this count from 1 to 2.
    EXPECT_EQ(log.count("out_of_area"), 2);
    d.tapCard(b);
    // The third card must still lie face down; tapping a or b again would be refused for its state
    // and not because two cards are already chosen.
    const int third =
        d.edgeCard() == a || d.edgeCard() == b ? d.pairPositions().back().second : d.edgeCard();
    d.tapCard(third);
    EXPECT_EQ(log.count("card_unselectable"), 1);
    EXPECT_EQ(d.m().state().chosenCount, 2);
    EXPECT_EQ(d.cell(third)->state, 0);
}

}  // namespace
