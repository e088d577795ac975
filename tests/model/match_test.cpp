// The match's rules on their own: turns, judging, limits, rounds and results, without a scene.
#include <gtest/gtest.h>

#include "match/Match.h"
#include "table/Board.h"
#include "table/PairRule.h"

namespace {

using match::GameType;
using match::Judgement;
using match::Match;

/// A match of a type whose first deal has started.
Match started(GameType type, int lead = 0) {
    Match m;
    m.configure(type, 2, 1);
    if (type == GameType::Stage) m.setStage(1);
    m.newDeal(lead);
    m.startPlay();
    return m;
}

/// Card ids: two that pair and two that do not.
constexpr int kAceSpades = 0, kAceHearts = 13, kTwoSpades = 1;

void turn(Match& m, int a, int b) {
    m.pick(0, a);
    m.pick(1, b);
}

TEST(Match, StageTableHoldsEveryStageAndClampsOutOfRange) {
    int timed = 0;
    for (int stage = 1; stage <= match::kStageCount; ++stage) {
        const match::StageRow& row = match::stageRow(stage);
        EXPECT_TRUE(row.cards == 16 || row.cards == 20 || row.cards == 26 || row.cards == 30);
        EXPECT_EQ(row.lines, row.cards == 16 ? 4 : (row.cards == 20 ? 5 : 6)) << stage;
        EXPECT_GT(row.limit, 0);
        timed += row.timeLimit ? 1 : 0;
    }
    EXPECT_EQ(timed, 11);
    EXPECT_EQ(&match::stageRow(0), &match::stageRow(1));
    EXPECT_EQ(&match::stageRow(31), &match::stageRow(30));
}

TEST(Match, AStageSetsItsBoardAndLimit) {
    Match m;
    m.configure(GameType::Stage, 1, 1);
    m.setStage(13);  // 26 cards, 120 seconds
    EXPECT_EQ(m.state().stageNumber, 13);
    EXPECT_EQ(m.boardCardCount(), 26);
    EXPECT_TRUE(m.state().isTimeLimit);
    EXPECT_EQ(m.state().timeLeft, 120);
    m.setStage(25);  // 16 cards, one miss allowed, a 10-second preview
    EXPECT_EQ(m.boardCardCount(), 16);
    EXPECT_FALSE(m.state().isTimeLimit);
    EXPECT_EQ(m.state().missLimit, 1);
    EXPECT_EQ(m.state().previewTime, 10.0f);
}

TEST(Match, APairScoresForTheMoverWhoMovesAgain) {
    Match m = started(GameType::Duel, 1);
    EXPECT_EQ(m.state().currentPlayer, 1);
    m.pick(4, kAceSpades);
    EXPECT_EQ(m.judge(), Judgement::NotReady);
    m.pick(9, kAceHearts);
    EXPECT_EQ(m.judge(), Judgement::Pair);
    EXPECT_EQ(m.state().roundCards[1][0], 2);
    EXPECT_TRUE(m.pairTaken(true));
    EXPECT_EQ(m.state().chosenCount, 0);
    EXPECT_EQ(m.state().consecutivePairs, 1);
    m.endTurn(false);
    EXPECT_EQ(m.state().currentPlayer, 1);
    EXPECT_EQ(m.state().turnCount, 0);
}

TEST(Match, AMissPassesTheTurnAndEndsTheStreak) {
    Match m = started(GameType::VersusCom);
    turn(m, kAceSpades, kTwoSpades);
    EXPECT_EQ(m.judge(), Judgement::Miss);
    m.missTurnedBack();
    m.endTurn(true);
    EXPECT_EQ(m.state().currentPlayer, 1);
    EXPECT_EQ(m.state().turnCount, 1);
    EXPECT_TRUE(m.comToMove());
    EXPECT_EQ(m.state().phase, match::ComTurn);
    EXPECT_EQ(m.state().consecutivePairs, 0);
}

TEST(Match, OnlyTheTwoCardsOfTheTurnCountAsLanded) {
    Match m = started(GameType::Duel);
    EXPECT_FALSE(m.flipLanded());  // nothing turned yet
    m.pick(0, kAceSpades);
    EXPECT_FALSE(m.flipLanded());
    EXPECT_FALSE(m.flipLanded());  // the same card again
    m.pick(1, kTwoSpades);
    m.pick(2, kAceHearts);  // a third card is not recorded
    EXPECT_EQ(m.state().chosenCount, 2);
    EXPECT_TRUE(m.flipLanded());
}

TEST(Match, TheStageIsLostOnTheMissPastItsLimit) {
    Match m;
    m.configure(GameType::Stage, 1, 1);
    m.setStage(25);
    m.newDeal(0);
    m.startPlay();
    turn(m, kAceSpades, kTwoSpades);
    EXPECT_EQ(m.judge(), Judgement::Miss);
    m.missTurnedBack();
    turn(m, kAceSpades, kTwoSpades);
    EXPECT_EQ(m.judge(), Judgement::MissLimitPassed);
    EXPECT_EQ(m.state().missCount, 2);
    m.retry();
    EXPECT_EQ(m.state().missCount, 0);
}

TEST(Match, TheStageClockRunsOnlyInPlayAndRunsOut) {
    Match m;
    m.configure(GameType::Stage, 1, 1);
    m.setStage(5);  // 60 seconds
    m.newDeal(0);
    EXPECT_EQ(m.tick(), match::Clock::Stopped);  // still dealing
    m.startPlay();
    for (int i = 0; i < 59; ++i) ASSERT_EQ(m.tick(), match::Clock::Ticked);
    EXPECT_EQ(m.tick(), match::Clock::RanOut);
    EXPECT_EQ(m.tick(), match::Clock::Stopped);
    EXPECT_EQ(m.state().isStageCleared, 0);
}

TEST(Match, ClearingTheBoardClearsTheStage) {
    Match m = started(GameType::Stage);
    turn(m, kAceSpades, kAceHearts);
    EXPECT_EQ(m.judge(), Judgement::Pair);
    EXPECT_EQ(m.state().roundCards[0][0], 0);  // no score in stage mode
    EXPECT_FALSE(m.pairTaken(false));
    EXPECT_EQ(m.state().isStageCleared, 1);
}

TEST(Match, MissesShowLongerAtTheSlowestSpeed) {
    struct Case {
        int speed;
        int stage;  // 0 for a match
        double seconds;
    };
    for (const Case c :
         {Case{0, 0, 1.0}, Case{0, 1, 0.5}, Case{0, 2, 1.0}, Case{1, 0, 0.5}, Case{2, 0, 0.25}}) {
        Match m;
        m.configure(c.stage ? GameType::Stage : GameType::Duel, 1, c.speed);
        if (c.stage) m.setStage(c.stage);
        EXPECT_EQ(m.missShowTime(), c.seconds) << c.speed << " " << c.stage;
    }
}

/// Plays a round in which seat 0 takes a pairs and seat 1 takes b pairs.
match::RoundOutcome playRound(Match& m, int a, int b) {
    for (int seat = 0; seat < 2; ++seat) {
        for (int k = 0; k < (seat == 0 ? a : b); ++k) {
            turn(m, kAceSpades, kAceHearts);
            m.judge();
            m.pairTaken(true);
        }
        turn(m, kAceSpades, kTwoSpades);
        m.judge();
        m.missTurnedBack();
        m.endTurn(true);
    }
    return m.finishRound();
}

TEST(Match, RoundsCountWinsAndTwoWinsDecideTheMatch) {
    Match m = started(GameType::Duel);
    match::RoundOutcome r = playRound(m, 3, 1);
    EXPECT_EQ(r.winner, match::Winner::Seat0);
    EXPECT_EQ(r.earlierWins, 0);
    EXPECT_FALSE(m.matchDecided());
    m.newDeal(m.nextDeal(true, false));
    EXPECT_EQ(m.state().roundIndex, 1);
    EXPECT_EQ(m.state().leadPlayer, 1);
    r = playRound(m, 4, 2);
    EXPECT_EQ(r.winner, match::Winner::Seat0);
    EXPECT_EQ(r.earlierWins, 1);
    EXPECT_TRUE(m.matchDecided());
    const match::MatchOutcome o = m.matchOutcome();
    EXPECT_EQ(o.winner, match::Winner::Seat0);
    EXPECT_EQ(o.cards[0], 14);
    EXPECT_EQ(o.cards[1], 6);
}

TEST(Match, ADrawnMatchGoesByCardsThenIsADraw) {
    Match m = started(GameType::Duel);
    EXPECT_EQ(playRound(m, 2, 1).winner, match::Winner::Seat0);
    m.newDeal(m.nextDeal(true, false));
    EXPECT_EQ(playRound(m, 1, 3).winner, match::Winner::Seat1);
    EXPECT_FALSE(m.matchDecided());
    m.newDeal(m.nextDeal(true, false));
    EXPECT_EQ(playRound(m, 2, 2).winner, match::Winner::Nobody);
    EXPECT_TRUE(m.matchDecided());
    EXPECT_EQ(m.matchOutcome().winner, match::Winner::Seat1);  // 10 cards to 12
    m.retry();
    EXPECT_EQ(m.state().roundIndex, 0);
    EXPECT_EQ(m.matchOutcome().winner, match::Winner::Nobody);
}

TEST(Match, SuitMarksNeverCoincide) {
    Match m;
    m.configure(GameType::Duel, 1, 1);
    for (int i = 0; i < 8; ++i) {
        m.nextMark(i % 2);
        EXPECT_NE(m.state().marks[0], m.state().marks[1]);
    }
    m.configure(GameType::Duel, 1, 1);
    m.nextMark(0);  // 0 -> 1 is seat 1's: skips to 2
    EXPECT_EQ(m.state().marks[0], 2);
}

TEST(Match, TheComPicksOnTheBoardAndFallsBackToARandomCard) {
    table::Board board([] { return 0u; });
    board.lay(table::Board::deckFaces(16));
    Match m = started(GameType::VersusCom);
    const int first = m.comPick(0, board);
    EXPECT_GE(first, 0);
    m.comTurned(0, board.flip(board.cellAt(first), table::Board::kComSeat, 2, 0));
    const int second = m.comPick(1, board);
    EXPECT_GE(second, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(m.state().chosenPos[0], first);
    EXPECT_EQ(m.state().chosenPos[1], second);
    EXPECT_EQ(m.state().chosenCount, 1);
}

}  // namespace
