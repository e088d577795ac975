// The game core: one match on one board, played as a state machine. It owns the board's rules
// (table::Board) and the match's (match::Match) and knows when things happen: when a pair is
// judged, when the COM looks and learns, every pause of a turn, what waits while a menu is open.
//
// It is told what happened (a touch on a cell, a card's turn landed, a second of the clock, a
// menu opened or closed, a pause it asked for is over) and answers what must happen next as
// plain orders. The game scene turns the orders into animations, sounds and panels and feeds the
// events back; a program without a picture (the benchmark, the model tests) answers them at once.
// Time and chance come from outside: pauses are orders, random numbers come from the source the
// core is given.
#pragma once

#include <cstdint>
#include <vector>

#include "match/Match.h"
#include "table/Board.h"

namespace match {

/// A pause the core asked for is over: what it was waiting for.
enum class Cue : int8_t {
    ComStarts,       ///< the COM begins its turn
    ComSecondCard,   ///< the COM turns its second card
    MissSeen,        ///< the cards of a miss have been shown long enough
    MissTurnedBack,  ///< the cards of a miss are face down again
    PreviewOver,     ///< the preview's time is up
    PreviewDown,     ///< the preview's cards are face down again: play starts
    Resume,          ///< a menu closed a moment ago: play goes on
    DealDone,        ///< the deal's time is up: the deal is over
    TouchesCount,    ///< the end of play has been on show long enough: a touch takes it away
    TouchHint,       ///< the end of play still waits for a touch: a hint says one goes on
    OfferRetry,      ///< a lost stage has been on show long enough: its buttons come
    NextDeal,        ///< the outcome has gone: the next round or stage is dealt
    ShowResult,      ///< the match's last outcome has gone: its result comes
    ResultSettled,   ///< the match result has been on show long enough: its buttons come
    OptionsClosed,   ///< the option screen has gone: the deal begins
    TutorialRead,    ///< the tutorial has been on show long enough: a touch closes it
    TutorialClosed,  ///< the tutorial has gone: the deal begins
};

/// What follows the outcome on display once the player has taken it away.
enum class AfterOutcome : int8_t {
    Stay,         ///< a lost stage: its retry and back buttons decide
    NextRound,    ///< the next round of the match is dealt, led by the other seat
    NextStage,    ///< the next stage (already set) is dealt
    LastStage,    ///< the last stage was cleared: the stages are over
    MatchResult,  ///< the rounds decide the match: its result comes
};

/// One thing the scene must do, in the order given.
struct Order {
    enum class Kind : int8_t {
        ShowLimit,     ///< the stage's limit panel comes up
        PreviewUp,     ///< the preview turns `cells` face up (one sound, the skip button rises)
        PreviewEnds,   ///< the preview is closing (one sound, the skip button goes down)
        PlayStarts,    ///< play begins: touches count, the panels show the seats
        StartClock,    ///< the stage clock starts: tell `tick` every second
        MoverChanged,  ///< the turn's flag moves to `seat`
        PersonMoves,   ///< a person moves: cards take touches, the help button shows
        ComMoves,      ///< the COM moves: no touches, no help button
        Resumed,       ///< a menu has closed and play goes on
        TurnUp,        ///< `seat` turns the card of `cells[0]` (card id `card`, -1: none) face up
        TurnDown,      ///< the cards of `cells` turn face down again
        Scored,        ///< `seat` took a pair: its count of the round changed
        TakePair,      ///< the pair of `cells` leaves the table towards `seat`
        MissCounted,   ///< the stage's count of misses changed
        ClockTicked,   ///< the stage clock lost a second
        PlayOver,      ///< the board is cleared or a limit passed: show the end of play (and
                       ///< in a match, the round's outcome, `round`)
        DealLines,     ///< the deal lays its `count` lines one every `seconds`
        DealOver,      ///< the deal is over: tell `dealt`
        TouchesCount,  ///< touches count again (the end of play or the tutorial)
        TouchHint,     ///< the hint that a touch takes the end of play away
        OfferRetry,    ///< a lost stage's retry and back buttons come
        OutcomeTaken,  ///< the outcome on display goes; `next` says what follows it
        NextDeal,      ///< the next round or stage is dealt
        ShowResult,    ///< the match's result (`round.winner`) is shown
        ResultSettled, ///< the match result takes touches, its buttons come (`round.winner`)
        ControlsArmed, ///< touches and buttons count again
        DealFromScreen,  ///< the deal begins once a screen before play has gone
        After,         ///< after `seconds`, tell `cue` the cue `cue`; a pause `ofPlay` is
                       ///< dropped when play ends or a new deal begins
    };
    Kind kind;
    std::vector<table::Cell> cells = {};
    int seat = 0;
    int card = -1;
    double seconds = 0;
    Cue cue = Cue::ComStarts;
    RoundOutcome round = {};
    int count = 0;
    AfterOutcome next = AfterOutcome::Stay;
    bool ofPlay = true;
};
using Orders = std::vector<Order>;

/// The pauses of a turn, in seconds.
inline constexpr double kComThinks = 0.25;     ///< from the turn passing to the COM's first card
inline constexpr double kComSecondCard = 0.5;  ///< between the COM's two cards
inline constexpr double kMissTurnBack = 0.3;   ///< from a miss turning back to the next turn
inline constexpr double kPreviewDown = 0.3;    ///< from the preview turning back to play
inline constexpr double kResumeDelay = 0.25;   ///< from a menu closing to play going on

/// The pauses around play, in seconds.
inline constexpr double kLinePace = 0.15;         ///< between two lines of a deal
inline constexpr double kReadyDelay = 1.5;        ///< from the start of a deal to play (or preview)
inline constexpr double kClockSecond = 1.0;       ///< one second of the stage clock
inline constexpr double kEndTouchDelay = 0.5;     ///< from the end of play to touches counting
inline constexpr double kTouchHintDelay = 1.5;    ///< from the end of play to the touch hint
inline constexpr double kRetryDelay = 1.0;        ///< from a lost stage to its buttons
inline constexpr double kNextRoundDelay = 0.5;    ///< from a round's outcome going to the next deal
inline constexpr double kNextStageDelay = 1.0;    ///< from a stage's outcome going to the next deal
inline constexpr double kResultDelay = 1.0;       ///< from the last outcome going to the result
inline constexpr double kResultSettles = 2.0;     ///< from the last outcome going to its buttons
inline constexpr double kOptionsClose = 0.25;     ///< from the option screen's start to the deal
inline constexpr double kTutorialReads = 1.0;     ///< from the tutorial opening to touches
inline constexpr double kTutorialCloses = 0.5;    ///< from the tutorial's touch to the deal

class Game {
public:
    explicit Game(table::RandomSource random, table::LogSink log = {});

    const MatchState& state() const { return match_.state(); }
    const table::Board& board() const { return board_; }
    /// The board to deal: the drawn table lays it and draws what it holds.
    table::Board& board() { return board_; }
    /// The match's set-up and its end of play (stages, lines, marks, rounds, results).
    Match& match() { return match_; }
    const Match& match() const { return match_; }

    /// Who opens the first deal of a new match: two people draw, each seat with even chance;
    /// otherwise the first seat.
    int drawFirstLead(GameType type);
    /// A fresh deal led by a seat; whatever the last deal still had pending is forgotten.
    void newDeal(int lead);
    /// Lays a shuffled board of the current size (for a program that draws nothing).
    void layShuffled();

    // --- what happened ---
    /// A deal begins: its lines' pace and when it is over.
    Orders deal();
    /// The deal is over: the stage's limit and preview, or play. Empty when no deal was on.
    Orders dealt();
    /// A person touched a cell ({-1, -1}: no card there) in their turn.
    Orders touched(table::Cell cell);
    /// A card's turn face up has landed.
    Orders flipLanded();
    /// A pause asked for by an `After` order is over.
    Orders cue(Cue cue);
    /// One second of the stage clock.
    Orders tick();
    /// The skip button closed the preview.
    Orders skipPreview();
    /// A menu opened over play; what comes due meanwhile waits for it to close.
    void menuOpened();
    /// The menu closed: play goes on a moment later.
    Orders menuClosed();
    /// Play ended (shown by the scene): nothing held is run any more.
    void playEnded();
    /// Play ends: its outcome goes on display, and when it takes a touch. Empty when play had
    /// already ended.
    Orders endPlay();
    /// The player took the outcome away: what comes next (`OutcomeTaken`, first; a next stage
    /// is set at once) and when.
    Orders outcomeTaken();
    /// The option screen's start was touched: the deal comes once the screen has gone.
    Orders optionsChosen();
    /// The tutorial opens before the deal.
    Orders tutorialOpened();
    /// The tutorial was touched away: the deal comes once it has gone.
    Orders tutorialClosed();

private:
    enum class Held : int8_t {
        None,
        SameMover,
        Pass
    };
    void log(const char* line) const;
    void startPlay(Orders& out);
    void nextTurn(bool change, Orders& out);
    void judge(Orders& out);
    void takePair(Orders& out);
    void comCard(int which, Orders& out);
    void openPreview(Orders& out);
    void closePreview(Orders& out);
    void turnPreviewBack(Orders& out);
    void learn();

    table::RandomSource random_;
    table::LogSink log_;
    table::Board board_;
    Match match_;
    /// A judging that came while a menu was open; run when play goes on.
    bool heldJudging_ = false;
    /// A change of turn that came due while a menu was open.
    Held heldTurn_ = Held::None;
    /// Preview cards still turning face up; a card is turned back only once it is up.
    int previewFlipsPending_ = 0;
    /// The preview was closed while some of its cards were still turning up.
    bool previewCloseWaiting_ = false;
    /// The outcome on display has been taken away.
    bool outcomeTaken_ = false;
};

}  // namespace match
