// The rules of a match, without a picture: the game type, whose turn it is, the two cards of a
// turn, pairs and misses, the stage limits and clock, rounds and the match result. MainScene
// animates and shows what this decides and calls it when a touch lands or an animation ends.
#pragma once

#include <cstdint>

namespace table {
class Board;
}

namespace match {

/// What the game scene is doing (2 and 9 are not used).
enum Phase : int8_t {
    Deal = 0,           ///< cards are being dealt, or the stage preview is showing
    PreviewClose = 1,   ///< the preview's cards are being turned back
    PlayerTurn = 3,     ///< a person may turn cards; in stage mode the whole stage
    ComTurn = 4,        ///< the COM is playing
    Finish = 5,         ///< the end of a round or a stage is on display
    MatchResult = 6,    ///< the result of a match is on display
    OptionScreen = 7,   ///< stage select or start options
    Pause = 8,          ///< pause menu, and the how-to pages opened from it
    Tutorial = 10,      ///< tutorial pages
    ReviewDialog = 11,  ///< the review request after the last stage
};

/// Who won a round or a match: a seat, or nobody (a draw, or a round not played yet).
enum class Winner : int8_t {
    Nobody = -1,
    Seat0 = 0,
    Seat1 = 1,
};
/// The seat of a winner, -1 for nobody.
inline int seatOf(Winner w) { return static_cast<int>(w); }

/// The three ways to play, by their stored numbers.
enum class GameType : int8_t {
    Stage = 0,
    VersusCom = 1,
    Duel = 2,
};

/// One row of the stage table.
struct StageRow {
    int8_t lines;
    int8_t cards;
    bool timeLimit;  ///< the limit is seconds; false: misses
    int limit;
    float preview;  ///< seconds of the preview, 0 for none
};
inline constexpr int kStageCount = 30;
/// The row of stage 1-30 (clamped).
const StageRow& stageRow(int stage);

/// The state of a match, read by the scene, the runner's dump and the tests.
struct MatchState {
    int8_t phase = Deal;
    int8_t leadPlayer = 0;
    int8_t currentPlayer = 0;
    int8_t roundIndex = 0;
    int32_t turnCount = 0;
    int8_t isStageCleared = 0;
    int8_t lineCount = 5;
    bool isTwentySix = false;
    int8_t comStrength = 1;
    /// The grid indexes and card ids of the cards turned this turn, and how many are up.
    int32_t chosenPos[2] = {0, 0};
    int8_t chosenCard[2] = {-1, -1};
    int8_t chosenCount = 0;
    int8_t flipDoneCount = 0;
    int32_t flipSpeed = 1;
    /// The suit mark of each seat.
    int8_t marks[2] = {0, 1};
    /// Who won each round (nobody: drawn, or not played).
    Winner roundWinners[3] = {Winner::Nobody, Winner::Nobody, Winner::Nobody};
    /// Cards taken by each seat in each round.
    int8_t roundCards[2][3] = {{0, 0, 0}, {0, 0, 0}};
    int8_t consecutivePairs = 0;
    bool isTimeLimit = false;
    int8_t missLimit = 0;
    int8_t missCount = 0;
    int32_t timeLimit = 0;
    int32_t timeLeft = 0;
    bool isStageMode = false;
    bool isVersusCom = false;
    bool faceToFace = false;
    int8_t stageNumber = 0;
    float previewTime = 0.0f;
};

/// What judging the two cards of a turn found.
enum class Judgement {
    NotReady,        ///< fewer than two cards of this turn are known
    Pair,            ///< a pair: the mover takes it and moves again
    Miss,            ///< no pair: the cards go back and the turn passes
    MissLimitPassed  ///< a miss beyond the stage's limit: the stage is lost
};

/// What one second of the stage clock did.
enum class Clock {
    Stopped,  ///< no clock runs now
    Ticked,   ///< a second less
    RanOut    ///< the last second has gone: the stage is lost
};

/// How a round ended.
struct RoundOutcome {
    Winner winner = Winner::Nobody;
    int earlierWins = 0;  ///< rounds the winner had won before this one
};

/// How a match ended.
struct MatchOutcome {
    Winner winner;
    int cards[2];  ///< cards taken by each seat over the match
};

class Match {
public:
    const MatchState& state() const { return s_; }

    // --- set-up ---
    /// A new match of a game type with the player's settings; the board of five lines.
    void configure(GameType type, int comStrength, int flipSpeed);
    /// Plays stage 1-30 next: its board, limit and preview.
    void setStage(int stage);
    void setLines(int lines) { s_.lineCount = static_cast<int8_t>(lines); }
    void setFaceToFace(bool v) { s_.faceToFace = v; }
    /// Gives a seat the next suit mark the other seat does not have.
    void nextMark(int seat);
    void setPhase(Phase p) { s_.phase = p; }
    void setLeadPlayer(int seat) { s_.leadPlayer = static_cast<int8_t>(seat); }
    /// Cards on the board of the current size (16, 20, 26 or 30).
    int boardCardCount() const;

    // --- a deal ---
    /// A fresh deal led by a seat: nothing turned, no streak, turn 0.
    void newDeal(int lead);
    /// Moves on towards the next deal; its lead. With alternate the lead goes to the other seat
    /// and, unless keepRound (or in stage mode), the next round begins.
    int nextDeal(bool alternate, bool keepRound);
    /// Play starts with the lead's turn.
    void startPlay();

    // --- a turn ---
    /// The seat to move is the COM.
    bool comToMove() const { return s_.currentPlayer != 0 && s_.isVersusCom; }
    /// The preview's cards are being turned back.
    void closePreview();
    /// Records a card a person turned this turn (at most two).
    void pick(int gridIndex, int cardId);
    /// The COM's first (which = 0) or second card, chosen on the board; its grid index.
    int comPick(int which, table::Board& board);
    /// Records the COM's card `which`, turned up.
    void comTurned(int which, int cardId);
    /// A turned card has landed face up; true when it is the second of the turn.
    bool flipLanded();
    /// Judges the two cards of the turn; a pair scores, a miss counts against a miss limit.
    Judgement judge();
    /// After a pair was taken: true when the board still has cards (the mover goes on).
    bool pairTaken(bool cardsLeft);
    /// Seconds the cards of a miss stay up before they turn back.
    double missShowTime() const;
    /// After a miss was turned back: the turn's cards are forgotten, the streak ends.
    void missTurnedBack();
    /// The turn is over; with change (and not in stage mode) the other seat moves next.
    void endTurn(bool change);
    /// One second of the stage clock, which runs while a person plays.
    Clock tick();

    // --- the end of play ---
    /// Scores the round just played.
    RoundOutcome finishRound();
    /// True when the rounds played decide the match.
    bool matchDecided() const;
    MatchOutcome matchOutcome() const;
    /// The stage after this one, from its start.
    void nextStage();
    /// The same stage again, or the whole match again.
    void retry();

private:
    void clearTurn();

    MatchState s_;
};

}  // namespace match
