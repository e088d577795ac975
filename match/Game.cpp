#include "match/Game.h"

#include <utility>

namespace match {

namespace {

Order order(Order::Kind kind) { return Order{kind}; }

Order after(double seconds, Cue cue) {
    Order o{Order::Kind::After};
    o.seconds = seconds;
    o.cue = cue;
    return o;
}

// A pause of a screen before play: no deal or end of play cancels it.
Order afterScreen(double seconds, Cue cue) {
    Order o = after(seconds, cue);
    o.ofPlay = false;
    return o;
}

Order withWinner(Order::Kind kind, Winner winner) {
    Order o{kind};
    o.round.winner = winner;
    return o;
}

}  // namespace

Game::Game(table::RandomSource random, table::LogSink log)
    : random_(random), log_(log), board_(std::move(random), std::move(log)) {}

void Game::log(const char* line) const {
    if (log_) log_(line);
}

int Game::drawFirstLead(GameType type) {
    return type == GameType::Duel && random_ ? static_cast<int>(random_() & 1u) : 0;
}

void Game::newDeal(int lead) {
    match_.newDeal(lead);
    playEnded();
    previewFlipsPending_ = 0;
    previewCloseWaiting_ = false;
    outcomeTaken_ = false;
}

void Game::layShuffled() { board_.lay(board_.shuffledFaces(match_.boardCardCount())); }

void Game::playEnded() {
    heldJudging_ = false;
    heldTurn_ = Held::None;
}

// --- the start of play ---

Orders Game::deal() {
    Order lines{Order::Kind::DealLines};
    lines.seconds = kLinePace;
    lines.count = state().lineCount > 0 ? state().lineCount : 1;
    return {std::move(lines), after(kReadyDelay, Cue::DealDone)};
}

Orders Game::dealt() {
    Orders out;
    if (state().phase != Deal) return out;
    if (state().isStageMode) {
        out.push_back(order(Order::Kind::ShowLimit));
        if (state().previewTime > 0) {
            openPreview(out);
            return out;
        }
    }
    startPlay(out);
    return out;
}

void Game::startPlay(Orders& out) {
    match_.startPlay();
    out.push_back(order(Order::Kind::PlayStarts));
    if (state().isStageMode) {
        if (state().isTimeLimit) {
            Order clock{Order::Kind::StartClock};
            clock.seconds = kClockSecond;
            out.push_back(clock);
        }
        return;
    }
    nextTurn(false, out);
}

void Game::openPreview(Orders& out) {
    previewFlipsPending_ = 0;
    Order up{Order::Kind::PreviewUp};
    for (int line = 0; line < state().lineCount; ++line)
        for (int pos = 0; pos < board_.cardsInLine(line); ++pos)
            if (board_.flip({pos, line}, 0, 0, state().turnCount) >= 0) {
                up.cells.push_back({pos, line});
                ++previewFlipsPending_;
            }
    out.push_back(std::move(up));
    out.push_back(after(state().previewTime, Cue::PreviewOver));
}

Orders Game::skipPreview() {
    Orders out;
    if (state().phase == Deal) closePreview(out);
    return out;
}

void Game::closePreview(Orders& out) {
    match_.closePreview();
    out.push_back(order(Order::Kind::PreviewEnds));
    // A card still turning up cannot be turned back yet: its two turns would cross and leave the
    // face showing. Skipped at once, the cards go back as soon as the last one is up.
    if (previewFlipsPending_ > 0) {
        previewCloseWaiting_ = true;
        return;
    }
    turnPreviewBack(out);
}

void Game::turnPreviewBack(Orders& out) {
    previewCloseWaiting_ = false;
    Order down{Order::Kind::TurnDown};
    for (int line = 0; line < state().lineCount; ++line)
        for (int pos = 0; pos < board_.cardsInLine(line); ++pos)
            if (board_.turnBack(table::Cell{pos, line})) down.cells.push_back({pos, line});
    out.push_back(std::move(down));
    out.push_back(after(kPreviewDown, Cue::PreviewDown));
}

// --- a turn ---

void Game::nextTurn(bool change, Orders& out) {
    // A menu is open: the next turn waits for it to close, or the cards would take touches from
    // under the menu.
    if (state().phase == Pause) {
        heldTurn_ = change ? Held::Pass : Held::SameMover;
        return;
    }
    const int mover = state().currentPlayer;
    match_.endTurn(change);
    if (state().currentPlayer != mover) {
        Order flag{Order::Kind::MoverChanged};
        flag.seat = state().currentPlayer;
        out.push_back(flag);
    }
    if (state().phase == ComTurn) {
        out.push_back(order(Order::Kind::ComMoves));
        out.push_back(after(kComThinks, Cue::ComStarts));
        return;
    }
    out.push_back(order(Order::Kind::PersonMoves));
}

Orders Game::touched(table::Cell cell) {
    Orders out;
    if (cell.line < 0) {
        log("out_of_area");
        return out;
    }
    if (state().chosenCount > 1) {
        log("card_unselectable");
        return out;
    }
    Order up{Order::Kind::TurnUp, {cell}, 0};
    up.card = board_.flip(cell, 0, state().comStrength, state().turnCount);
    match_.pick(board_.gridIndex(cell), up.card);
    out.push_back(std::move(up));
    return out;
}

void Game::comCard(int which, Orders& out) {
    const int g = match_.comPick(which, board_);
    const table::Cell cell = board_.cellAt(g);
    Order up{Order::Kind::TurnUp, {cell}, table::Board::kComSeat};
    up.card = board_.flip(cell, table::Board::kComSeat, state().comStrength, state().turnCount);
    match_.comTurned(which, up.card);
    out.push_back(std::move(up));
}

Orders Game::flipLanded() {
    Orders out;
    const MatchState& s = state();
    if (previewFlipsPending_ > 0 && s.chosenCount == 0 &&
        (s.phase == Deal || s.phase == PreviewClose)) {
        if (--previewFlipsPending_ == 0 && previewCloseWaiting_) turnPreviewBack(out);
        return out;
    }
    // Only a notice for a card of this turn counts: the preview's own flips (which may still
    // arrive after the skip button closed it) and flips of play that is over are ignored.
    if (s.flipDoneCount >= s.chosenCount) return out;
    if (s.phase != PlayerTurn && s.phase != ComTurn && s.phase != Pause) return out;
    if (!match_.flipLanded()) return out;
    if (s.phase == Pause) {
        heldJudging_ = true;  // judged when the menu closes
        return out;
    }
    judge(out);
    return out;
}

// The COM looks at the cards shown so far and remembers or forgets by its strength.
void Game::learn() {
    if (state().isVersusCom) board_.updateMemory(state().comStrength, state().turnCount);
}

void Game::judge(Orders& out) {
    switch (match_.judge()) {
        case Judgement::NotReady: return;
        case Judgement::Pair: takePair(out); return;
        case Judgement::MissLimitPassed:
            out.push_back(order(Order::Kind::MissCounted));
            out.push_back(order(Order::Kind::PlayOver));
            return;
        case Judgement::Miss: break;
    }
    if (state().isStageMode && !state().isTimeLimit) out.push_back(order(Order::Kind::MissCounted));
    learn();
    out.push_back(after(match_.missShowTime(), Cue::MissSeen));
}

void Game::takePair(Orders& out) {
    const int mover = state().currentPlayer;
    if (!state().isStageMode) {
        Order scored{Order::Kind::Scored};
        scored.seat = mover;
        out.push_back(scored);
    }
    Order take{Order::Kind::TakePair};
    take.seat = mover;
    for (const table::Cell c : board_.take(state().chosenPos)) take.cells.push_back(c);
    out.push_back(std::move(take));
    if (!match_.pairTaken(board_.anyLeft())) {
        // The board is cleared: in a match the round is scored at once.
        Order over{Order::Kind::PlayOver};
        if (!state().isStageMode) over.round = match_.finishRound();
        out.push_back(std::move(over));
        return;
    }
    learn();
    nextTurn(false, out);
}

Orders Game::cue(Cue cue) {
    Orders out;
    switch (cue) {
        case Cue::ComStarts:
            if (board_.remainCount() < 2) {
                log("remain_count_error");
                break;
            }
            comCard(0, out);
            out.push_back(after(kComSecondCard, Cue::ComSecondCard));
            break;
        case Cue::ComSecondCard: comCard(1, out); break;
        case Cue::MissSeen: {
            Order down{Order::Kind::TurnDown};
            for (const table::Cell c : board_.turnBack(state().chosenPos)) down.cells.push_back(c);
            out.push_back(std::move(down));
            out.push_back(after(kMissTurnBack, Cue::MissTurnedBack));
            break;
        }
        case Cue::MissTurnedBack:
            match_.missTurnedBack();
            nextTurn(true, out);
            break;
        case Cue::PreviewOver:
            if (state().phase == Deal) closePreview(out);
            break;
        case Cue::PreviewDown: startPlay(out); break;
        case Cue::DealDone: out.push_back(order(Order::Kind::DealOver)); break;
        case Cue::TouchesCount:
        case Cue::TutorialRead: out.push_back(order(Order::Kind::TouchesCount)); break;
        case Cue::TouchHint:
            if (state().phase == Finish && !outcomeTaken_)
                out.push_back(order(Order::Kind::TouchHint));
            break;
        case Cue::OfferRetry: out.push_back(order(Order::Kind::OfferRetry)); break;
        case Cue::NextDeal: out.push_back(order(Order::Kind::NextDeal)); break;
        case Cue::ShowResult:
        case Cue::ResultSettled: {
            const Order::Kind kind =
                cue == Cue::ShowResult ? Order::Kind::ShowResult : Order::Kind::ResultSettled;
            out.push_back(withWinner(kind, match_.matchOutcome().winner));
            break;
        }
        case Cue::OptionsClosed:
            match_.setPhase(Deal);
            out.push_back(order(Order::Kind::ControlsArmed));
            out.push_back(order(Order::Kind::DealFromScreen));
            break;
        case Cue::TutorialClosed:
            match_.setPhase(Deal);
            match_.setLeadPlayer(0);
            out.push_back(order(Order::Kind::DealFromScreen));
            break;
        case Cue::Resume:
            // Another way out has already moved play on.
            if (state().phase != Pause) break;
            match_.setPhase(PlayerTurn);
            out.push_back(order(Order::Kind::Resumed));
            if (heldJudging_) {
                heldJudging_ = false;
                judge(out);
            } else if (heldTurn_ != Held::None) {
                const bool change = heldTurn_ == Held::Pass;
                heldTurn_ = Held::None;
                nextTurn(change, out);
            }
            break;
    }
    return out;
}

Orders Game::endPlay() {
    const auto phase = state().phase;
    if (phase == Finish || phase == MatchResult || phase == ReviewDialog) return {};
    match_.setPhase(Finish);
    playEnded();
    outcomeTaken_ = false;
    // A lost stage offers its buttons; elsewhere a touch goes on, and a hint says so.
    if (state().isStageMode && state().isStageCleared != 1)
        return {after(kRetryDelay, Cue::OfferRetry), after(kEndTouchDelay, Cue::TouchesCount)};
    return {after(kEndTouchDelay, Cue::TouchesCount), after(kTouchHintDelay, Cue::TouchHint)};
}

Orders Game::outcomeTaken() {
    outcomeTaken_ = true;
    Order taken{Order::Kind::OutcomeTaken};
    if (!state().isStageMode) {
        if (match_.matchDecided()) {
            match_.setPhase(MatchResult);
            taken.next = AfterOutcome::MatchResult;
            return {taken, after(kResultDelay, Cue::ShowResult),
                    after(kResultSettles, Cue::ResultSettled)};
        }
        taken.next = AfterOutcome::NextRound;
        return {taken, after(kNextRoundDelay, Cue::NextDeal)};
    }
    if (state().isStageCleared != 1) return {taken};  // Stay: its buttons decide
    if (state().stageNumber >= kStageCount) {
        taken.next = AfterOutcome::LastStage;
        return {taken};
    }
    match_.nextStage();
    taken.next = AfterOutcome::NextStage;
    return {taken, after(kNextStageDelay, Cue::NextDeal)};
}

// --- the screens before play ---

Orders Game::optionsChosen() { return {afterScreen(kOptionsClose, Cue::OptionsClosed)}; }

Orders Game::tutorialOpened() {
    match_.setPhase(Tutorial);
    return {afterScreen(kTutorialReads, Cue::TutorialRead)};
}

Orders Game::tutorialClosed() { return {afterScreen(kTutorialCloses, Cue::TutorialClosed)}; }

// --- the clock and menus ---

Orders Game::tick() {
    Orders out;
    const Clock clock = match_.tick();
    if (clock == Clock::Stopped) return out;
    out.push_back(order(Order::Kind::ClockTicked));
    if (clock == Clock::RanOut) out.push_back(order(Order::Kind::PlayOver));
    return out;
}

void Game::menuOpened() { match_.setPhase(Pause); }

Orders Game::menuClosed() { return {after(kResumeDelay, Cue::Resume)}; }

}  // namespace match
