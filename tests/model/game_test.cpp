// The game core on its own: turns played as a player plays them, with every order it answers, on
// a clock of the test's own (a pause asked for is over when the test says "wait").
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "match/Game.h"
#include "table/Board.h"

namespace {

using match::Cue;
using match::Game;
using match::GameType;
using match::Order;
using match::Orders;

/// A seeded source, so that every COM choice and memory roll repeats.
class Seeded {
public:
    uint32_t operator()() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
    }

private:
    uint64_t state_ = 7;
};

const char* cueName(Cue c) {
    switch (c) {
        case Cue::ComStarts: return "com";
        case Cue::ComSecondCard: return "second";
        case Cue::MissSeen: return "seen";
        case Cue::MissTurnedBack: return "back";
        case Cue::PreviewOver: return "previewOver";
        case Cue::PreviewDown: return "previewDown";
        case Cue::Resume: return "resume";
        case Cue::DealDone: return "dealt";
        case Cue::TouchesCount: return "touches";
        case Cue::TouchHint: return "hint";
        case Cue::OfferRetry: return "retry";
        case Cue::NextDeal: return "next";
        case Cue::ShowResult: return "result";
        case Cue::ResultSettled: return "settled";
        case Cue::OptionsClosed: return "options";
        case Cue::TutorialRead: return "tutorialRead";
        case Cue::TutorialClosed: return "tutorialClosed";
    }
    return "?";
}

/// A board of 16 (or 20) cards laid in pairs: grid 2k and 2k+1 pair, 2k and 2k+2 do not.
std::vector<int> pairedFaces(int count) {
    std::vector<int> faces;
    for (int k = 0; k < count / 2; ++k) {
        faces.push_back(k + 1);   // rank k, spades
        faces.push_back(k + 14);  // rank k, hearts
    }
    return faces;
}

/// Plays the core as the scene does: carries out its orders at once, lands every card it turns
/// when told, and runs the pauses it asks for in their order.
class Table {
public:
    explicit Table(GameType type, int lines = 4, int stage = 0, int strength = 4)
        : game_(Seeded{}, [this](const std::string& line) { log_.push_back(line); }) {
        game_.match().configure(type, strength, 1);
        if (stage > 0) {
            game_.match().setStage(stage);
        } else {
            game_.match().setLines(lines);
        }
        deal(0);
    }

    void deal(int lead) {
        game_.newDeal(lead);
        dropPausesOfPlay();  // what the last deal had pending is forgotten
        game_.board().lay(pairedFaces(game_.match().boardCardCount()));
        words_.str("");
        take(game_.dealt());
    }

    Game& game() { return game_; }
    const table::Board& board() const { return game_.board(); }
    const std::vector<std::string>& log() const { return log_; }

    /// Runs one step of a script and returns the words of what the core answered:
    /// "touch G" (grid index G; -1 outside the cards), "land" (every card turning lands),
    /// "wait" (the next pause is over), "open" / "close" (a menu), "tick" (a second),
    /// "skip" (the preview's skip button), "deal" (a deal begins), "take" (the outcome is
    /// touched away), "options" (the option screen's start), "tutorial" / "tutorialClose".
    std::string step(const std::string& s) {
        words_.str("");
        std::istringstream in(s);
        std::string verb;
        in >> verb;
        if (verb == "touch") {
            int g = -1;
            in >> g;
            take(game_.touched(g < 0 ? table::Cell{} : board().cellAt(g)));
        } else if (verb == "land") {
            for (; landing_ > 0; --landing_) take(game_.flipLanded());
        } else if (verb == "wait") {
            if (due_.empty()) return "nothing due";
            const auto next = due_.begin();
            now_ = next->first;
            const Cue cue = next->second.cue;
            due_.erase(next);
            take(game_.cue(cue));
        } else if (verb == "open") {
            game_.menuOpened();
        } else if (verb == "close") {
            take(game_.menuClosed());
        } else if (verb == "tick") {
            take(game_.tick());
        } else if (verb == "skip") {
            take(game_.skipPreview());
        } else if (verb == "deal") {
            take(game_.deal());
        } else if (verb == "take") {
            take(game_.outcomeTaken());
        } else if (verb == "options") {
            take(game_.optionsChosen());
        } else if (verb == "tutorial") {
            take(game_.tutorialOpened());
        } else if (verb == "tutorialClose") {
            take(game_.tutorialClosed());
        }
        return trimmed();
    }

    /// What the last outcome taken away said comes next.
    match::AfterOutcome next() const { return next_; }

    /// The words of the deal's own answer.
    std::string dealt() const { return dealt_; }

    /// Runs steps one after another; the words of the last.
    std::string run(const std::vector<std::string>& steps) {
        std::string last;
        for (const std::string& s : steps) last = step(s);
        return last;
    }

private:
    std::string trimmed() {
        std::string w = words_.str();
        if (!w.empty()) w.pop_back();
        return w;
    }

    // As the scene does: a new deal or the end of play drops the pauses play asked for.
    void dropPausesOfPlay() {
        std::erase_if(due_, [](const auto& d) { return d.second.ofPlay; });
    }

    void take(const Orders& orders) {
        for (const Order& o : orders) carryOut(o);
        if (dealt_.empty()) dealt_ = trimmed();
    }

    void carryOut(const Order& o) {
        using Kind = Order::Kind;
        switch (o.kind) {
            case Kind::ShowLimit: words_ << "limit "; break;
            case Kind::PreviewUp:
                words_ << "preview" << o.cells.size() << ' ';
                landing_ += static_cast<int>(o.cells.size());
                break;
            case Kind::PreviewEnds: words_ << "previewEnds "; break;
            case Kind::PlayStarts: words_ << "start "; break;
            case Kind::StartClock: words_ << "clock "; break;
            case Kind::MoverChanged: words_ << "mover" << o.seat << ' '; break;
            case Kind::PersonMoves: words_ << "person "; break;
            case Kind::ComMoves: words_ << "com "; break;
            case Kind::Resumed: words_ << "resumed "; break;
            case Kind::TurnUp:
                // The COM's cards are its own choice; where they lie is not the point here.
                if (o.seat == 0) {
                    words_ << "up" << board().gridIndex(o.cells.front()) << ' ';
                } else {
                    words_ << "comUp ";
                }
                if (o.card >= 0) ++landing_;
                break;
            case Kind::TurnDown: words_ << "down" << o.cells.size() << ' '; break;
            case Kind::Scored: words_ << "scored" << o.seat << ' '; break;
            case Kind::TakePair: words_ << "take" << o.seat << ' '; break;
            case Kind::MissCounted: words_ << "miss "; break;
            case Kind::ClockTicked: words_ << "tick "; break;
            case Kind::PlayOver:
                // In a match: the round's winner (-1 nobody) and the rounds it had won before.
                words_ << "over";
                if (!game_.state().isStageMode)
                    words_ << ':' << match::seatOf(o.round.winner) << '/' << o.round.earlierWins;
                words_ << ' ';
                // The scene shows the end of play and asks the core what follows it.
                dropPausesOfPlay();
                take(game_.endPlay());
                break;
            case Kind::DealLines: words_ << "lines" << o.count << '@' << o.seconds << ' '; break;
            case Kind::DealOver: words_ << "dealOver "; break;
            case Kind::TouchesCount: words_ << "touches "; break;
            case Kind::TouchHint: words_ << "hint "; break;
            case Kind::OfferRetry: words_ << "retry "; break;
            case Kind::OutcomeTaken:
                words_ << "taken ";
                next_ = o.next;
                break;
            case Kind::NextDeal: words_ << "nextDeal "; break;
            case Kind::ShowResult: words_ << "result:" << match::seatOf(o.round.winner) << ' '; break;
            case Kind::ResultSettled:
                words_ << "settled:" << match::seatOf(o.round.winner) << ' ';
                break;
            case Kind::ControlsArmed: words_ << "armed "; break;
            case Kind::DealFromScreen: words_ << "deal "; break;
            case Kind::After:
                // A screen's pause is marked: no deal or end of play drops it.
                words_ << (o.ofPlay ? "after" : "screenAfter") << o.seconds << ':' << cueName(o.cue)
                       << ' ';
                due_.emplace(now_ + o.seconds, Due{o.cue, o.ofPlay});
                break;
        }
    }

    Game game_;
    std::vector<std::string> log_;
    std::ostringstream words_;
    std::string dealt_;
    struct Due {
        Cue cue;
        bool ofPlay;
    };
    std::multimap<double, Due> due_;
    match::AfterOutcome next_ = match::AfterOutcome::Stay;
    double now_ = 0;
    int landing_ = 0;
};

// --- a turn, step by step ---

struct TurnCase {
    const char* name;
    GameType type;
    int stage;  ///< 0: a match of four lines
    const char* dealt;
    std::vector<std::string> steps;
    const char* last;  ///< what the core answers to the last step
};
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class Turn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(Turn, TheCoreAnswersEachStepAsThePlayerSeesIt) {
    const TurnCase& c = GetParam();
    Table t(c.type, 4, c.stage);
    EXPECT_EQ(t.dealt(), c.dealt);
    EXPECT_EQ(t.run(c.steps), c.last);
}

/// Steps that take every pair of a board of `pairs` pairs in grid order, then `then`.
std::vector<std::string> clearing(int pairs, std::vector<std::string> then) {
    std::vector<std::string> steps;
    for (int k = 0; k < pairs; ++k) {
        steps.push_back("touch " + std::to_string(2 * k));
        steps.push_back("touch " + std::to_string(2 * k + 1));
        steps.push_back("land");
    }
    steps.insert(steps.end(), then.begin(), then.end());
    return steps;
}

const TurnCase kTurns[] = {
    {"APairLetsThePersonMoveAgain",
     GameType::VersusCom,
     0,
     "start person",
     {"touch 0", "touch 1", "land"},
     "scored0 take0 person"},
    {"TheFirstCardIsTurnedAtOnce", GameType::Duel, 0, "start person", {"touch 5"}, "up5"},
    {"AMissIsShownAndThenTurnedBack",
     GameType::VersusCom,
     0,
     "start person",
     {"touch 0", "touch 2", "land", "wait"},
     "down2 after0.3:back"},
    {"AfterAMissTheComMovesAfterItsPause",
     GameType::VersusCom,
     0,
     "start person",
     {"touch 0", "touch 2", "land", "wait", "wait"},
     "mover1 com after0.25:com"},
    {"TheComTurnsItsSecondCardHalfASecondAfterItsFirst",
     GameType::VersusCom,
     0,
     "start person",
     {"touch 0", "touch 2", "land", "wait", "wait", "wait"},
     "comUp after0.5:second"},
    {"InADuelAMissPassesToTheOtherPerson",
     GameType::Duel,
     0,
     "start person",
     {"touch 0", "touch 2", "land", "wait", "wait"},
     "mover1 person"},
    {"AThirdCardIsRefused",
     GameType::Duel,
     0,
     "start person",
     {"touch 0", "touch 2", "touch 4"},
     ""},
    {"ATouchBesideTheCardsDoesNothing", GameType::Duel, 0, "start person", {"touch -1"}, ""},
    {"AChangeOfTurnWaitsForTheMenu",
     GameType::Duel,
     0,
     "start person",
     {"touch 0", "touch 2", "land", "open", "wait", "wait"},
     ""},
    {"TheHeldChangeOfTurnRunsWhenPlayGoesOn",
     GameType::Duel,
     0,
     "start person",
     {"touch 0", "touch 2", "land", "open", "wait", "wait", "close", "wait"},
     "resumed mover1 person"},
    {"AJudgingDueUnderTheMenuWaits",
     GameType::VersusCom,
     0,
     "start person",
     {"touch 0", "touch 1", "open", "land"},
     ""},
    {"TheHeldJudgingRunsWhenPlayGoesOn",
     GameType::VersusCom,
     0,
     "start person",
     {"touch 0", "touch 1", "open", "land", "close", "wait"},
     "resumed scored0 take0 person"},
    {"AStageMissCountsAndThePlayerGoesOn",
     GameType::Stage,
     2,
     "limit start",
     {"touch 0", "touch 2", "land", "wait", "wait"},
     "person"},
    {"AStageMissBeyondTheLimitEndsPlay",
     GameType::Stage,
     25,
     "limit preview16 after10:previewOver",
     {"land", "wait", "wait", "touch 0", "touch 2", "land", "wait", "wait", "touch 0", "touch 2",
      "land"},
     "miss over after1:retry after0.5:touches"},
    {"ThePreviewTurnsBackWhenItsTimeIsUp",
     GameType::Stage,
     25,
     "limit preview16 after10:previewOver",
     {"land", "wait"},
     "previewEnds down16 after0.3:previewDown"},
    {"PlayStartsAfterThePreview",
     GameType::Stage,
     25,
     "limit preview16 after10:previewOver",
     {"land", "wait", "wait"},
     "start"},
    {"APreviewSkippedWhileItsCardsTurnWaitsForThem",
     GameType::Stage,
     25,
     "limit preview16 after10:previewOver",
     {"skip"},
     "previewEnds"},
    {"TheSkippedPreviewGoesBackOnceItsCardsAreUp",
     GameType::Stage,
     25,
     "limit preview16 after10:previewOver",
     {"skip", "land"},
     "down16 after0.3:previewDown"},
    {"ATimedStageStartsItsClock", GameType::Stage, 5, "limit start clock", {"tick"}, "tick"},
    {"TheClockStopsUnderTheMenu", GameType::Stage, 5, "limit start clock", {"open", "tick"}, ""},
    // --- around play ---
    {"ADealLaysALineAMomentApartAndEnds",
     GameType::Duel,
     0,
     "start person",
     {"deal"},
     "lines4@0.15 after1.5:dealt"},
    {"TheDealIsOverWhenItsTimeIsUp",
     GameType::Duel,
     0,
     "start person",
     {"deal", "wait"},
     "dealOver"},
    {"TheEndOfARoundTakesATouchAMomentLater",
     GameType::Duel,
     0,
     "start person",
     clearing(8, {"wait"}),
     "touches"},
    {"AnEndOfPlayLeftAloneHintsThatATouchGoesOn",
     GameType::Duel,
     0,
     "start person",
     clearing(8, {"wait", "wait"}),
     "hint"},
    {"ARoundsOutcomeTouchedAwayLeadsToTheNextDeal",
     GameType::Duel,
     0,
     "start person",
     clearing(8, {"wait", "take"}),
     "taken after0.5:next"},
    {"TheNextRoundIsDealtAMomentLater",
     GameType::Duel,
     0,
     "start person",
     clearing(8, {"wait", "take", "wait"}),
     "nextDeal"},
    {"AnOutcomeTouchedAwayGivesNoHint",
     GameType::Duel,
     0,
     "start person",
     clearing(8, {"wait", "take", "wait", "wait"}),
     ""},
    {"ALostStageTakesTouchesBeforeItsButtonsCome",
     GameType::Stage,
     5,
     "limit start clock",
     [] {
         std::vector<std::string> steps(60, "tick");
         steps.push_back("wait");
         return steps;
     }(),
     "touches"},
    {"ALostStageOffersItsButtonsASecondLater",
     GameType::Stage,
     25,
     "limit preview16 after10:previewOver",
     {"land", "wait", "wait", "touch 0", "touch 2", "land", "wait", "wait", "touch 0", "touch 2",
      "land", "wait", "wait"},
     "retry"},
    {"TheOptionScreenGoesBeforeTheDealComes",
     GameType::Duel,
     0,
     "start person",
     {"options"},
     "screenAfter0.25:options"},
    {"AfterTheOptionScreenTheControlsCountAndTheDealComes",
     GameType::Duel,
     0,
     "start person",
     {"options", "wait"},
     "armed deal"},
    {"TheTutorialTakesATouchAfterASecond",
     GameType::VersusCom,
     0,
     "start person",
     {"tutorial", "wait"},
     "touches"},
    {"TheTutorialTouchedAwayLeadsToTheDeal",
     GameType::VersusCom,
     0,
     "start person",
     {"tutorial", "wait", "tutorialClose"},
     "screenAfter0.5:tutorialClosed"},
    {"TheDealComesOnceTheTutorialHasGone",
     GameType::VersusCom,
     0,
     "start person",
     {"tutorial", "wait", "tutorialClose", "wait"},
     "deal"},
};

INSTANTIATE_TEST_SUITE_P(Sequences, Turn, ::testing::ValuesIn(kTurns),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Turn, ATouchTheCoreCannotTakeSaysWhyInTheLog) {
    Table t(GameType::Duel);
    t.run({"touch -1", "touch 0", "touch 2", "touch 4"});
    const std::vector<std::string> expected = {"out_of_area", "card_unselectable"};
    std::vector<std::string> said;
    for (const std::string& line : t.log())
        if (line == "out_of_area" || line == "card_unselectable") said.push_back(line);
    EXPECT_EQ(said, expected);
}

TEST(Turn, TheStageIsLostOnTheLastSecond) {
    Table t(GameType::Stage, 4, 5);
    for (int s = 0; s < 59; ++s) ASSERT_EQ(t.step("tick"), "tick") << s;
    EXPECT_EQ(t.step("tick"), "tick over after1:retry after0.5:touches");
    EXPECT_EQ(t.step("tick"), "");
}

// --- the COM learns ---

TEST(ComMemory, TheComRemembersTheCardsOfAPersonsMiss) {
    Table t(GameType::VersusCom);
    const table::Cell a = t.board().cellAt(0), b = t.board().cellAt(2);
    t.run({"touch 0", "touch 2"});
    EXPECT_FALSE(t.board().record(a).remembered);
    t.step("land");
    // The strongest COM remembers what it has just seen, before the cards go back.
    EXPECT_TRUE(t.board().record(a).remembered);
    EXPECT_TRUE(t.board().record(b).remembered);
    t.run({"wait", "wait"});
    EXPECT_TRUE(t.board().record(a).remembered);
    EXPECT_EQ(t.board().record(a).state, table::CellState::FaceDown);
}

TEST(ComMemory, TheComTakesThePairItHasSeen) {
    // The person shows both cards of a pair in two misses; the COM, which remembers all it sees,
    // takes that pair on its turn.
    Table t(GameType::VersusCom);
    t.run({"touch 0", "touch 2", "land", "wait", "wait"});  // a miss: the COM's turn
    // The COM's own first turn; whatever it finds, the person's next miss shows 1 and 3.
    for (int guard = 0; guard < 20 && t.game().state().currentPlayer != 0; ++guard)
        t.run({"wait", "land"});
    ASSERT_EQ(t.game().state().currentPlayer, 0);
    ASSERT_EQ(t.game().state().roundCards[1][0], 0) << "the COM guessed a pair: no test";
    t.run({"touch 1", "touch 3", "land", "wait", "wait"});
    ASSERT_EQ(t.game().state().currentPlayer, 1);
    t.run({"wait", "land", "wait", "land"});
    EXPECT_EQ(t.game().state().roundCards[1][0], 2);
    auto taken = [&](int g) {
        return t.board().record(t.board().cellAt(g)).state == table::CellState::Taken;
    };
    EXPECT_TRUE((taken(0) && taken(1)) || (taken(2) && taken(3)));
}

// --- rounds and the match ---

/// Plays a round of a duel through the core: the lead takes `leadPairs` pairs (grid order),
/// misses once, and the other seat takes the rest.
void playRound(Table& t, int leadPairs) {
    const int pairs = t.game().match().boardCardCount() / 2;
    int next = 0;
    for (int k = 0; k < leadPairs; ++k, ++next)
        t.run(
            {"touch " + std::to_string(2 * next), "touch " + std::to_string(2 * next + 1), "land"});
    // A miss: the first card of the next pair with the first of the one after.
    t.run({"touch " + std::to_string(2 * next), "touch " + std::to_string(2 * next + 2), "land",
           "wait", "wait"});
    for (; next < pairs; ++next)
        t.run(
            {"touch " + std::to_string(2 * next), "touch " + std::to_string(2 * next + 1), "land"});
}

struct MatchCase {
    const char* name;
    std::vector<int> leadPairs;  ///< pairs the lead takes in each round (of eight)
    int rounds;                  ///< rounds played until the match is decided
    match::Winner winner;
};
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class Rounds : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Rounds, TheRoundsPlayedDecideTheMatch) {
    const MatchCase& c = GetParam();
    Table t(GameType::Duel);
    int played = 0;
    for (int pairs : c.leadPairs) {
        playRound(t, pairs);
        ASSERT_EQ(t.game().state().phase, match::Finish) << "round " << played;
        ++played;
        t.step("take");
        if (t.next() == match::AfterOutcome::MatchResult) break;
        ASSERT_EQ(t.next(), match::AfterOutcome::NextRound);
        t.deal(t.game().match().nextDeal(true, false));
    }
    EXPECT_EQ(played, c.rounds);
    EXPECT_EQ(t.game().match().matchOutcome().winner, c.winner);
}

TEST(Rounds, TheMatchResultComesAMomentAfterTheLastOutcomeAndThenItsButtons) {
    Table t(GameType::Duel);
    playRound(t, 5);
    t.step("take");
    t.deal(t.game().match().nextDeal(true, false));
    playRound(t, 3);  // seat 1 leads and loses: seat 0 has won twice
    EXPECT_EQ(t.run({"wait", "wait"}), "hint");
    EXPECT_EQ(t.step("take"), "taken after1:result after2:settled");
    EXPECT_EQ(t.game().state().phase, match::MatchResult);
    EXPECT_EQ(t.step("wait"), "result:0");
    EXPECT_EQ(t.step("wait"), "settled:0");
    EXPECT_EQ(t.step("wait"), "nothing due");
}

// The lead alternates: seat 0 leads rounds 1 and 3, seat 1 round 2.
const MatchCase kMatches[] = {
    {"TwoWinsOfOneSeatEndIt", {5, 3}, 2, match::Winner::Seat0},
    {"OneWinEachGoesToAThird", {5, 5, 3}, 3, match::Winner::Seat1},
    {"TwoDrawnRoundsGoToAThird", {4, 4, 5}, 3, match::Winner::Seat0},
    {"ThreeDrawnRoundsAreADrawnMatch", {4, 4, 4}, 3, match::Winner::Nobody},
    {"ADrawThenAWinGoesToAThird", {4, 3, 4}, 3, match::Winner::Seat0},
};

INSTANTIATE_TEST_SUITE_P(Matches, Rounds, ::testing::ValuesIn(kMatches),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rounds, TheLastPairOfARoundEndsPlay) {
    Table t(GameType::Duel);
    std::string last;
    for (int k = 0; k < 8; ++k)
        last =
            t.run({"touch " + std::to_string(2 * k), "touch " + std::to_string(2 * k + 1), "land"});
    EXPECT_EQ(last, "scored0 take0 over:0/0 after0.5:touches after1.5:hint");
    EXPECT_EQ(t.game().state().roundCards[0][0], 16);
}

// --- stages ---

struct StageCase {
    const char* name;
    int stage;
    bool clear;  ///< take every pair; otherwise miss past the limit (stage 25 allows one)
    match::AfterOutcome next;
    int stageAfter;
    const char* taken;  ///< what the core answers when the outcome is touched away
};
void PrintTo(const StageCase& c, std::ostream* os) { *os << c.name; }

class StageEnd : public ::testing::TestWithParam<StageCase> {};

TEST_P(StageEnd, WhatFollowsTheOutcomeOfAStage) {
    const StageCase& c = GetParam();
    Table t(GameType::Stage, 4, c.stage);
    // A stage with a preview shows it first.
    if (t.dealt().find("preview") != std::string::npos) t.run({"land", "wait", "wait"});
    std::string last;
    if (c.clear) {
        for (int k = 0; k < t.game().match().boardCardCount() / 2; ++k)
            last = t.run(
                {"touch " + std::to_string(2 * k), "touch " + std::to_string(2 * k + 1), "land"});
    } else {
        t.run({"touch 0", "touch 2", "land", "wait", "wait"});
        last = t.run({"touch 0", "touch 2", "land"});
    }
    ASSERT_NE(last.find("over"), std::string::npos) << last;
    EXPECT_EQ(t.step("take"), c.taken);
    EXPECT_EQ(t.next(), c.next);
    EXPECT_EQ(t.game().state().stageNumber, c.stageAfter);
}

INSTANTIATE_TEST_SUITE_P(Stages, StageEnd,
                         ::testing::Values(StageCase{"AClearedStageLeadsToTheNext", 1, true,
                                                     match::AfterOutcome::NextStage, 2,
                                                     "taken after1:next"},
                                           StageCase{"TheLastStageClearedEndsTheStages", 30, true,
                                                     match::AfterOutcome::LastStage, 30, "taken"},
                                           StageCase{"ALostStageWaitsForItsButtons", 25, false,
                                                     match::AfterOutcome::Stay, 25, "taken"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FirstLead, OnlyTwoPeopleDrawWhoOpens) {
    Table t(GameType::Duel);
    int firsts[2] = {0, 0};
    for (int k = 0; k < 200; ++k) ++firsts[t.game().drawFirstLead(GameType::Duel)];
    EXPECT_GT(firsts[0], 60);
    EXPECT_GT(firsts[1], 60);
    for (GameType type : {GameType::Stage, GameType::VersusCom})
        for (int k = 0; k < 20; ++k) EXPECT_EQ(t.game().drawFirstLead(type), 0);
}

}  // namespace
