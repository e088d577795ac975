// The COM: remembering and forgetting by its strength's chances, and where each strength takes
// its first and second card from.
#include "table_fixture.h"

#include <algorithm>
#include <set>

using namespace tabletest;

namespace {

/// Where the COM's card comes from.
enum class Pick {
    // The two memory sources make comChoose return true and are checked by expectFromMemory. The
    // two others make it return false and are checked by expectNotFromMemory, which tells them
    // apart by whether the chosen cell is already held.
    MemoryPair,
    Partner,
    Unremembered,
    AnyFaceDown
};

// The 16-card deck in list order: the card at gridIndex g pairs with the card at g + 8.
const std::vector<int> kSixteen = {1, 15, 3, 17, 5, 19, 7, 21, 27, 15, 29, 17, 31, 19, 33, 21};
// The 26-card deck in list order.
const std::vector<int> kTwentySix = {1,  15, 3,  17, 5,  19, 7,  21, 9,  23, 11, 25, 13,
                                     27, 41, 29, 43, 31, 45, 33, 47, 35, 49, 37, 51, 39};

// Every helper here takes a grid index and turns it into a position and line through cellAt, so a
// test can name cells by their place in the fixed decks above.
class ComTest : public TableTest {
protected:
    // The old board is cleared before the new faces are set, and the card count follows from the
    // list's length. With the faces fixed, the seed still matters: it varies the random picks that
    // a test makes after the build.
    void buildFixed(const std::vector<int>& faces, uint64_t seed = 1) {
        table->reset();
        table->fixedFaces = faces;
        build(static_cast<int>(faces.size()), false, seed);
    }
    table::Cell at(int gridIndex) const { return table->cellAt(gridIndex); }
    void remember(int gridIndex) {
        table->setRemembered(at(gridIndex).position, at(gridIndex).line, true);
    }
    bool remembered(int gridIndex) const {
        return table->isRemembered(at(gridIndex).position, at(gridIndex).line);
    }
    int8_t state(int gridIndex) const {
        return table->getCellState(at(gridIndex).position, at(gridIndex).line);
    }
    // A card's ID is its face number less one: face 1 at index 0 gives ID 0, and face 27 at index
    // 8 gives ID 26.
    int idAt(int gridIndex) const {
        return table->getCard(at(gridIndex).position, at(gridIndex).line)->getCardID();
    }

    /// A choice from memory on the 16-card deck: the known pair 0 and 8 for the first card, the
    /// partner 11 of the face-up 3 for the second.
    static void expectFromMemory(bool first, bool result, const int chosen[2],
                                 const eng::LogCapture& log) {
        EXPECT_TRUE(result);
        if (first) {
            EXPECT_EQ(chosen[0], 0);
            EXPECT_EQ(chosen[1], 8);
            // The 5 is the number of remembered cells, so this check holds just for a memory list
            // of five entries, such as withPair.
            EXPECT_TRUE(log.has("memory_count_first_search:5"));
            EXPECT_TRUE(log.has("search_succeed_first_matching:0"));
            EXPECT_TRUE(log.has("first_matching_found"));
        } else {
            EXPECT_EQ(chosen[1], 11);
            // The number logged is the grid index of the card already face up, not that of the
            // partner found.
            EXPECT_TRUE(log.has("search_succeed_second_matching:3"));
            EXPECT_TRUE(log.has("second_matching_found"));
        }
    }
    /// A choice not from memory: a face-down card of the 16 in the slot of card `which` (never
    /// the card already up), held at once when picked among all face-down cards, left to the
    /// flip when picked among the unknown ones.
    void expectNotFromMemory(int which, bool amongAll, bool result, const int chosen[2],
                             const eng::LogCapture& log) const {
        // The caller's array has one slot for each card of the move: index 0 for the first, index
        // 1 for the second.
        const int slot = chosen[which != 0 ? 1 : 0];
        EXPECT_FALSE(result);
        // A failed ASSERT leaves this helper but not the test that called it, so the caller has to
        // look at HasFatalFailure before it uses the slot.
        ASSERT_GE(slot, 0);
        ASSERT_LT(slot, 16);
        if (which != 0) { EXPECT_NE(slot, 3); }
        // This log line is expected just for a second card picked among the unremembered ones. A
        // first card, or a pick among all face-down cards, must leave it out.
        EXPECT_EQ(log.has("search_no_memory"), which != 0 && !amongAll);
        if (which == 0) { EXPECT_EQ(chosen[1], -1); }
        // State 1 means the pick itself has already claimed the cell. State 0 means the cell stays
        // face down until flipFieldCard is called on it.
        EXPECT_EQ(state(slot), amongAll ? 1 : 0);
    }

    /// Shows every card once (the given flips each) and turns it back at the given turn.
    void showAll(int flips, int8_t player, int8_t strength, int turn) {
        // Turning the card back after each flip returns its cell to state 0 while the sighting
        // count and the last turn seen stay. The memory checks then have a face-down card with a
        // known history.
        for (auto p : allCells()) {
            for (int k = 0; k < flips; ++k) {
                table->flipFieldCard(p, player, strength, turn);
                table->placeBackFieldSingleCard(p.position, p.line);
            }
        }
    }
};

struct RememberCase {
    int8_t strength;
    double low, high;  // share of face-up cards remembered after one check
};

TEST_F(ComTest, FaceUpCardsAreRememberedByTheStrengthsChance) {
    // Each case samples 100 boards of 30 cards, 3000 cards in all. At a chance of 27% the standard
    // error is about 0.8 points, so a band of 3 points either side is wide enough for chance yet
    // tells the strengths apart. The seeds are fixed, so a result repeats from run to run.
    const RememberCase cases[] = {
        {4, 1.0, 1.0},    // 95 + 10: above 100, always
        {9, 1.0, 1.0},    // beyond the table: the strongest row
        {3, 0.89, 0.95},  // 85 + 7 = 92
        {2, 0.77, 0.83},  // 75 + 5 = 80
        {0, 0.24, 0.30},  // 25 + 2 = 27
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.strength));
        int seen = 0, kept = 0;
        for (uint64_t seed = 1; seed <= 100; ++seed) {
            build(30, false, seed);
            // Player 0 is used because its flips add one sighting at each strength. A flip by
            // player 1 at strength 1 or more would add two and raise the expected chance.
            for (auto p : allCells()) table->flipFieldCard(p, 0, c.strength, 0);  // seen once each
            table->updateMemory(c.strength, 0);
            for (auto p : allCells()) {
                ++seen;
                kept += table->isRemembered(p.position, p.line);
            }
            table->reset();
        }
        const double share = double(kept) / seen;
        EXPECT_GE(share, c.low);
        EXPECT_LE(share, c.high);
    }
}

// The case names spell out the sum in percent: a base for the strength, plus a step for each turn
// elapsed, less a step for each sighting. With strength 1 and one COM flip, the card has two
// sightings, so 55 - 2 x 10 = 35.
struct ForgetCase {
    const char* name;
    int8_t strength;
    int comFlips;  // each COM flip at strength 1+ counts twice; 0 = one flip by a person
    int elapsed;
    double low, high;  // share forgotten after one check
};

TEST_F(ComTest, FaceDownMemoriesFadeByTheStrengthsChance) {
    const ForgetCase cases[] = {
        {"15 - 4 x 5 = -5: never", 4, 2, 0, 0.0, 0.0},
        {"40 - 4 x 10 = 0: never", 2, 2, 0, 0.0, 0.0},
        {"70 + 10 x 15 - 10 above 100: always", 0, 0, 10, 1.0, 1.0},
        {"70 + 2 x 15 - 10 = 90", 0, 0, 2, 0.87, 0.93},
        {"55 - 2 x 10 = 35", 1, 1, 0, 0.32, 0.38},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int remembered = 0, forgotten = 0;
        for (uint64_t seed = 1; seed <= 100; ++seed) {
            build(30, false, seed);
            // The person's flip is made as player 0 and adds one sighting. The other branch flips
            // as player 1 with the strength raised to at least 1, so that each flip adds two:
            // comFlips 2 gives the 4 in the first two case names.
            if (c.comFlips == 0)
                showAll(1, 0, c.strength, 5);
            else
                showAll(c.comFlips, 1, std::max<int8_t>(c.strength, 1), 5);
            // Memory is set by hand on all 30 cells, so the share forgotten is measured against a
            // full memory and does not depend on the chance of remembering.
            for (auto p : allCells()) table->setRemembered(p.position, p.line, true);
            // Many checks on the never-cases, one on the others.
            const int checks = c.high == 0.0 ? 30 : 1;
            eng::LogCapture log;
            // The cards were shown at turn 5, so this turn number makes the elapsed turns exactly
            // c.elapsed. Repeating the check is sound for the zero-chance cases, because a
            // face-down card that was once forgotten is not learned again and would still show at
            // the end.
            for (int k = 0; k < checks; ++k) table->updateMemory(c.strength, 5 + c.elapsed);
            for (auto p : allCells()) {
                ++remembered;
                const bool gone = !table->isRemembered(p.position, p.line);
                forgotten += gone;
                // The log must agree with the memory flag cell by cell. It names the line first
                // and the position second, the reverse of the order in which isRemembered takes
                // them.
                EXPECT_EQ(log.has("foget_done:" + std::to_string(p.line) + "," +
                                  std::to_string(p.position)),
                          gone);
            }
            table->reset();
        }
        const double share = double(forgotten) / remembered;
        EXPECT_GE(share, c.low);
        EXPECT_LE(share, c.high);
    }
}

TEST_F(ComTest, AFaceUpCardIsNeverForgottenAtACheck) {
    build(20);
    const table::Cell p = cell(2, 3);
    // The card is seen at turn 0 and checked at turn 50 with strength 0. Lying face down it would
    // be certain to fade, as 70 + 50 x 15 - 10 is far above 100, so it is being face up that keeps
    // it in memory.
    table->flipFieldCard(p, 0, 0, 0);
    table->setRemembered(2, 3, true);
    for (int k = 0; k < 200; ++k)
        table->updateMemory(0, 50);  // a fail would be a forget chance of 27%
    EXPECT_TRUE(table->isRemembered(2, 3));
}

TEST_F(ComTest, MemoryCheckLogsWhatItLearnsAndATurnCounterBehindTheSighting) {
    build(26);
    // Player 1 at strength 4 adds two sightings, which puts the chance of remembering above 100.
    // The check therefore succeeds without depending on a seed.
    table->flipFieldCard(cell(3, 2), 1, 4, 7);
    table->flipFieldCard(cell(0, 4), 0, 4, 9);
    table->placeBackFieldSingleCard(0, 4);
    table->setRemembered(0, 4, true);
    eng::LogCapture log;
    table->updateMemory(4, 7);
    // This has to be an ASSERT, as the next lines index into the log and would read past its end
    // if it were shorter.
    ASSERT_GE(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "memory_check_called");
    EXPECT_EQ(log.lines()[1], "memory_succeed:2,3");
    EXPECT_EQ(log.count("passed_turn_error"), 1);  // seen at turn 9, checked at 7
    EXPECT_TRUE(table->isRemembered(3, 2));
}

TEST_F(ComTest, CellsWithNothingToDecideDrawNoRandomNumbers) {
    build(30);
    table->flipFieldCard(cell(0, 0), 0, 1, 0);
    table->placeBackFieldSingleCard(0, 0);  // seen, face down, not remembered
    eng::seedRandom(99);
    // One cell has been seen but is not remembered, and the other 29 were not seen at all. None of
    // them calls for a roll, so the next number must equal the first one drawn from a fresh seed
    // 99. An extra draw here would shift every later random choice for a given seed.
    table->updateMemory(2, 3);
    const uint32_t next = eng::random32();
    eng::seedRandom(99);
    EXPECT_EQ(eng::random32(), next);
}

// --- choosing cards ---

struct ChoiceCase {
    const char* name;
    int which;
    // The streak changes the expected source in one place: at strength 1 the second card comes
    // from the unremembered cells at streak 0 and 1, and from all face-down cells at 2 and 5.
    // Strength 2 at streak 4 still avoids what it remembers.
    int8_t strength, streak;
    std::vector<int> memory;  // remembered grid indexes of the 16-card deck
    Pick pick;
};

TEST_F(ComTest, EachStrengthTakesItsCardsFromWhereItShould) {
    // Index 11 is left out as well, so with card 3 face up there is no partner to recall and the
    // second choice has to explore.
    const std::vector<int> noPair = {1, 2, 5, 14};  // keys 1, 2, 5, 6: no two alike
    const std::vector<int> withPair = {1, 8, 3, 0,
                                       13};  // 0 and 8 pair, and come first by their second card
    const std::vector<int> partner = {1, 2, 11};  // 11 is the partner of the face-up 3
    const ChoiceCase cases[] = {
        {"first, pair known, strength 0", 0, 0, 0, withPair, Pick::MemoryPair},
        {"first, pair known, strength 1", 0, 1, 2, withPair, Pick::MemoryPair},
        {"first, pair known, strength 4", 0, 4, 0, withPair, Pick::MemoryPair},
        {"first, strength 0 explores anywhere", 0, 0, 0, noPair, Pick::AnyFaceDown},
        {"first, strength 1 explores the unknown", 0, 1, 3, noPair, Pick::Unremembered},
        {"first, strength 2", 0, 2, 0, noPair, Pick::Unremembered},
        {"first, strength 3", 0, 3, 0, noPair, Pick::Unremembered},
        {"first, strength 4", 0, 4, 0, noPair, Pick::Unremembered},
        {"second, partner known, strength 0", 1, 0, 0, partner, Pick::Partner},
        {"second, partner known, strength 1 streak 2", 1, 1, 2, partner, Pick::Partner},
        {"second, partner known, strength 4", 1, 4, 0, partner, Pick::Partner},
        {"second, strength 0", 1, 0, 0, noPair, Pick::AnyFaceDown},
        {"second, strength 1 streak 0", 1, 1, 0, noPair, Pick::Unremembered},
        {"second, strength 1 streak 1", 1, 1, 1, noPair, Pick::Unremembered},
        {"second, strength 1 streak 2", 1, 1, 2, noPair, Pick::AnyFaceDown},
        {"second, strength 1 streak 5", 1, 1, 5, noPair, Pick::AnyFaceDown},
        {"second, strength 2 streak 4", 1, 2, 4, noPair, Pick::Unremembered},
        {"second, strength 3", 1, 3, 0, noPair, Pick::Unremembered},
        {"second, strength 4", 1, 4, 3, noPair, Pick::Unremembered},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool pickedRemembered = false;
        std::set<int> picks;
        for (uint64_t seed = 1; seed <= 150; ++seed) {
            buildFixed(kSixteen, seed);
            for (int g : c.memory) remember(g);
            int chosen[2] = {-1, -1};
            // For a second card the board must look as it does in mid-move: slot 0 filled and that
            // card face up. The flip comes before the log capture, so the captured lines come from
            // the choice alone.
            if (c.which != 0) {
                chosen[0] = 3;
                table->flipFieldCard(at(3), 1, c.strength, 0);
            }
            eng::LogCapture log;
            const bool result = table->board().comChoose(c.which, c.strength, c.streak, chosen);
            if (c.pick == Pick::MemoryPair || c.pick == Pick::Partner) {
                expectFromMemory(c.which == 0, result, chosen, log);
                continue;
            }
            expectNotFromMemory(c.which, c.pick == Pick::AnyFaceDown, result, chosen, log);
            // Without this, a slot of -1 that failed the helper's range check would go on to be
            // used as a grid index.
            if (HasFatalFailure()) return;
            const int slot = chosen[c.which != 0 ? 1 : 0];
            pickedRemembered = pickedRemembered || remembered(slot);
            picks.insert(slot);
        }
        if (c.pick == Pick::Unremembered) {
            EXPECT_FALSE(pickedRemembered);
            // Each allowed cell has to turn up at least once in the 150 seeds: 16 - 4 = 12 cells
            // for a first card, and 11 for a second, as card 3 is already up. A given cell out of
            // 12 is missed with a chance of about two in a million.
            EXPECT_EQ(picks.size(), size_t(16 - c.memory.size() - (c.which != 0)));
        }
        if (c.pick == Pick::AnyFaceDown) {
            EXPECT_TRUE(pickedRemembered);
            // All 16 cells are open to a first card and 15 to a second. The remembered cells are
            // among them, which is why a remembered pick must show up too.
            EXPECT_EQ(picks.size(), size_t(15 + (c.which == 0)));
        }
    }
}

TEST_F(ComTest, ARememberedPairIsTakenInScanOrderWithoutADraw) {
    buildFixed(kSixteen);
    remember(0);  // id 0, line 0
    remember(8);  // id 26, line 2
    ASSERT_EQ(idAt(0), 0);
    ASSERT_EQ(idAt(8), 26);
    int chosen[2] = {-1, -1};
    eng::seedRandom(5);
    EXPECT_TRUE(table->board().comChoose(0, 2, 0, chosen));
    EXPECT_EQ(chosen[0], 0);
    EXPECT_EQ(chosen[1], 8);
    // The first number after the choice is compared with the first number of a fresh seed 5. They
    // agree only if the choice drew nothing.
    const uint32_t next = eng::random32();
    eng::seedRandom(5);
    EXPECT_EQ(eng::random32(), next);
}

TEST_F(ComTest, OnTheTwentySixBoardAMemoryInLineTwoIsGridIndexNine) {
    buildFixed(kTwentySix);
    table->setRemembered(1, 2, true);  // face 23, the 10 of hearts
    table->setRemembered(4, 4, true);  // face 49, the 10 of diamonds
    int chosen[2] = {-1, -1};
    eng::LogCapture log;
    EXPECT_TRUE(table->board().findRememberedPair(chosen));
    EXPECT_EQ(chosen[0], 9);
    EXPECT_EQ(chosen[1], 22);
    EXPECT_TRUE(log.has("search_succeed_first_matching:9"));
}

TEST_F(ComTest, AMoveTurnsAnUnknownCardThenItsRememberedPartner) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        buildFixed(kSixteen, seed);
        // Indexes 0 to 7 are the sole unremembered cells left, so the first pick must fall there,
        // and its partner eight places on is sure to be known.
        for (int g = 8; g < 16; ++g) remember(g);  // one card of every pair, no pair complete
        int chosen[2] = {-1, -1};
        EXPECT_FALSE(table->board().comChoose(0, 2, 0, chosen));
        ASSERT_GE(chosen[0], 0);
        ASSERT_LT(chosen[0], 8);
        // comChoose names a cell but does not turn it here. The flip must come before the second
        // choice, which looks for the partner of the card that is face up.
        const int a = table->flipFieldCard(at(chosen[0]), 1, 2, 1);
        EXPECT_TRUE(table->board().comChoose(1, 2, 0, chosen));
        EXPECT_EQ(chosen[1], chosen[0] + 8);
        const int b = table->flipFieldCard(at(chosen[1]), 1, 2, 1);
        EXPECT_TRUE(isPair(a, b));
    }
}

TEST_F(ComTest, NothingUnknownLeftGivesNoCard) {
    buildFixed(kSixteen);
    for (int g = 0; g < 16; ++g) remember(g);
    int chosen[2] = {-1, -1};
    eng::LogCapture log;
    // pickUnremembered is called directly because comChoose would find a remembered pair here and
    // not reach it.
    EXPECT_EQ(table->board().pickUnremembered(), -1);
    EXPECT_TRUE(log.has("search_error_in_no_memory"));
    EXPECT_EQ(chosen[0], -1);
}

TEST_F(ComTest, RandomPicksFillTheMissingSlotWithAFaceDownCard) {
    buildFixed(kSixteen);
    // Both slots start with a stale 7, so the test shows that a first pick clears slot 1 to -1 and
    // does not keep what an earlier move left there.
    int chosen[2] = {7, 7};
    eng::LogCapture log;
    table->board().comChooseRandom(0, chosen);
    EXPECT_TRUE(log.has("cs_error : com_card_select_state==1"));
    ASSERT_GE(chosen[0], 0);
    EXPECT_EQ(chosen[1], -1);
    EXPECT_EQ(state(chosen[0]), 1);
    // The pick has already set this cell to state 1, and flipping it is still allowed: holding a
    // cell reserves it for the flip that follows.
    table->flipFieldCard(at(chosen[0]), 1, 3, 0);
    table->board().comChooseRandom(1, chosen);
    EXPECT_TRUE(log.has("cs_error : com_card_select_state==2"));
    ASSERT_GE(chosen[1], 0);
    EXPECT_NE(chosen[1], chosen[0]);
    EXPECT_EQ(state(chosen[1]), 1);
}

TEST_F(ComTest, RandomPicksOnAnEmptyCountGiveNoCard) {
    buildFixed(kSixteen);
    // The limit comes from the remaining count, not from the cells, which all still lie face down.
    // With one card remaining, the first card of the move uses it up and nothing is left for a
    // second; with none remaining, even a first pick gives -1.
    table->setRemainCount(1);
    int chosen[2] = {-1, -1};
    table->board().comChooseRandom(1, chosen);
    EXPECT_EQ(chosen[1], -1);
    table->setRemainCount(0);
    table->board().comChooseRandom(0, chosen);
    EXPECT_EQ(chosen[0], -1);
    EXPECT_FALSE(table->board().comChoose(0, 0, 0, chosen));
    EXPECT_EQ(chosen[0], -1);
}

}  // namespace
