#include "match/Match.h"

#include "table/Board.h"
#include "table/PairRule.h"

namespace match {

namespace {

// Board lines, cards, limit kind and value, preview seconds of every stage.
constexpr StageRow kStages[kStageCount] = {
    {4, 16, true, 180, 0},  {4, 16, false, 30, 0},  {5, 20, true, 180, 0},  {5, 20, false, 30, 0},
    {4, 16, true, 60, 0},   {4, 16, false, 15, 0},  {5, 20, false, 15, 0},  {5, 20, true, 90, 0},
    {4, 16, true, 45, 5},   {4, 16, false, 10, 5},  {6, 26, false, 30, 0},  {5, 20, true, 60, 5},
    {6, 26, true, 120, 0},  {4, 16, false, 7, 5},   {5, 20, false, 10, 10}, {6, 30, false, 30, 0},
    {6, 26, false, 20, 10}, {6, 30, true, 120, 0},  {6, 26, true, 60, 10},  {4, 16, false, 3, 5},
    {6, 30, true, 60, 10},  {5, 20, false, 5, 10},  {6, 26, true, 45, 10},  {6, 26, false, 15, 20},
    {4, 16, false, 1, 10},  {6, 26, false, 10, 20}, {6, 30, false, 10, 20}, {5, 20, false, 1, 10},
    {6, 26, false, 5, 20},  {6, 30, false, 5, 20},
};

}  // namespace

const StageRow& stageRow(int stage) {
    if (stage < 1) stage = 1;
    if (stage > kStageCount) stage = kStageCount;
    return kStages[stage - 1];
}

// --- set-up ---

void Match::configure(GameType type, int comStrength, int flipSpeed) {
    s_.isStageMode = type == GameType::Stage;
    s_.isVersusCom = type == GameType::VersusCom;
    s_.faceToFace = false;
    s_.comStrength = static_cast<int8_t>(comStrength);
    s_.flipSpeed = flipSpeed;
    s_.lineCount = 5;
    s_.previewTime = 0.0f;
    s_.isTwentySix = false;
    s_.marks[0] = 0;
    s_.marks[1] = 1;
    for (int i = 0; i < 3; ++i) {
        s_.roundWinners[i] = Winner::Nobody;
        s_.roundCards[0][i] = s_.roundCards[1][i] = 0;
    }
    s_.roundIndex = 0;
}

void Match::setStage(int stage) {
    s_.stageNumber = static_cast<int8_t>(stage);
    const StageRow& row = stageRow(stage);
    s_.lineCount = row.lines;
    s_.isTwentySix = row.cards == 26;
    if (row.timeLimit) {
        s_.isTimeLimit = true;
        s_.timeLimit = s_.timeLeft = row.limit;
    } else {
        s_.isTimeLimit = false;
        s_.missLimit = static_cast<int8_t>(row.limit);
    }
    s_.previewTime = row.preview;
    s_.missCount = 0;
}

void Match::nextMark(int seat) {
    const int other = 1 - seat;
    int m = (s_.marks[seat] + 1) % 4;
    if (m == s_.marks[other]) m = (s_.marks[other] + 1) % 4;
    s_.marks[seat] = static_cast<int8_t>(m);
}

int Match::boardCardCount() const { return table::Board::cardCount(s_.lineCount, s_.isTwentySix); }

// --- a deal ---

void Match::clearTurn() {
    s_.chosenCount = 0;
    s_.chosenCard[0] = s_.chosenCard[1] = -1;
    s_.flipDoneCount = 0;
}

void Match::newDeal(int lead) {
    s_.leadPlayer = static_cast<int8_t>(lead);
    s_.phase = Deal;
    s_.isStageCleared = 0;
    s_.currentPlayer = 0;
    clearTurn();
    s_.consecutivePairs = 0;
    s_.turnCount = 0;
}

int Match::nextDeal(bool alternate, bool keepRound) {
    if (!alternate) return s_.leadPlayer;
    if (!keepRound && !s_.isStageMode) ++s_.roundIndex;
    return (s_.leadPlayer + 1) % 2;
}

void Match::startPlay() {
    s_.currentPlayer = s_.leadPlayer;
    s_.phase = PlayerTurn;
}

// --- a turn ---

void Match::closePreview() {
    s_.phase = PreviewClose;
    s_.flipDoneCount = 0;
}

void Match::comTurned(int which, int cardId) {
    s_.chosenCard[which] = static_cast<int8_t>(cardId);
    s_.chosenCount = static_cast<int8_t>(which + 1);
}

void Match::pick(int gridIndex, int cardId) {
    if (s_.chosenCount > 1) return;
    s_.chosenCard[s_.chosenCount] = static_cast<int8_t>(cardId);
    s_.chosenPos[s_.chosenCount] = gridIndex;
    ++s_.chosenCount;
}

int Match::comPick(int which, table::Board& board) {
    int* chosen = s_.chosenPos;
    if (which == 0) {
        board.comChoose(0, s_.comStrength, s_.consecutivePairs, chosen);
        if (chosen[0] < 0) board.comChooseRandom(0, chosen);
        return chosen[0];
    }
    // A remembered pair chose both cards at once.
    if (chosen[1] < 0) {
        board.comChoose(1, s_.comStrength, s_.consecutivePairs, chosen);
        if (chosen[1] < 0) board.comChooseRandom(1, chosen);
    }
    return chosen[1];
}

bool Match::flipLanded() {
    // Only a notice for a card of this turn counts.
    if (s_.flipDoneCount >= s_.chosenCount) return false;
    ++s_.flipDoneCount;
    return s_.flipDoneCount == 2;
}

Judgement Match::judge() {
    const int a = s_.chosenCard[0];
    const int b = s_.chosenCard[1];
    if (a < 0 || b < 0) return Judgement::NotReady;
    if (isPair(a, b)) {
        if (!s_.isStageMode) s_.roundCards[s_.currentPlayer][s_.roundIndex] += 2;
        return Judgement::Pair;
    }
    if (s_.isStageMode && !s_.isTimeLimit) {
        ++s_.missCount;
        if (s_.missCount > s_.missLimit) {
            s_.isStageCleared = 0;
            return Judgement::MissLimitPassed;
        }
    }
    return Judgement::Miss;
}

bool Match::pairTaken(bool cardsLeft) {
    if (!cardsLeft) {
        if (s_.isStageMode) s_.isStageCleared = 1;
        return false;
    }
    clearTurn();
    s_.chosenPos[0] = s_.chosenPos[1] = -1;
    ++s_.consecutivePairs;
    return true;
}

double Match::missShowTime() const {
    if (s_.flipSpeed == 0) return (s_.isStageMode && s_.isTimeLimit) ? 0.5 : 1.0;
    return s_.flipSpeed == 1 ? 0.5 : 0.25;
}

void Match::missTurnedBack() {
    clearTurn();
    s_.chosenPos[0] = s_.chosenPos[1] = -1;
    s_.consecutivePairs = 0;
}

void Match::endTurn(bool change) {
    if (change && !s_.isStageMode) {
        s_.currentPlayer = s_.currentPlayer == 0 ? 1 : 0;
        ++s_.turnCount;
    }
    s_.phase = comToMove() ? ComTurn : PlayerTurn;
}

Clock Match::tick() {
    if (s_.timeLeft <= 0 || s_.phase != PlayerTurn) return Clock::Stopped;
    --s_.timeLeft;
    if (s_.timeLeft != 0) return Clock::Ticked;
    s_.isStageCleared = 0;
    return Clock::RanOut;
}

// --- the end of play ---

RoundOutcome Match::finishRound() {
    const int r = s_.roundIndex;
    const int c0 = s_.roundCards[0][r];
    const int c1 = s_.roundCards[1][r];
    const Winner winner = c0 > c1 ? Winner::Seat0 : (c0 < c1 ? Winner::Seat1 : Winner::Nobody);
    int earlier = 0;
    for (int i = 0; i < r; ++i) earlier += s_.roundWinners[i] == winner ? 1 : 0;
    s_.roundWinners[r] = winner;
    return {winner, earlier};
}

bool Match::matchDecided() const {
    return s_.roundIndex == 2 || (s_.roundIndex == 1 && s_.roundWinners[0] == s_.roundWinners[1] &&
                                  s_.roundWinners[0] != Winner::Nobody);
}

MatchOutcome Match::matchOutcome() const {
    int w0 = 0, w1 = 0, t0 = 0, t1 = 0;
    for (int i = 0; i < 3; ++i) {
        w0 += s_.roundWinners[i] == Winner::Seat0 ? 1 : 0;
        w1 += s_.roundWinners[i] == Winner::Seat1 ? 1 : 0;
        t0 += s_.roundCards[0][i];
        t1 += s_.roundCards[1][i];
    }
    // More rounds won, else more cards taken over the match.
    const int lead = w0 != w1 ? w0 - w1 : t0 - t1;
    return {lead > 0 ? Winner::Seat0 : (lead < 0 ? Winner::Seat1 : Winner::Nobody), {t0, t1}};
}

void Match::nextStage() { setStage(s_.stageNumber + 1); }

void Match::retry() {
    if (s_.isStageMode) {
        s_.missCount = 0;
        s_.timeLeft = s_.timeLimit;
        return;
    }
    s_.roundIndex = 0;
    for (int i = 0; i < 3; ++i) {
        s_.roundWinners[i] = Winner::Nobody;
        s_.roundCards[0][i] = s_.roundCards[1][i] = 0;
    }
}

}  // namespace match
