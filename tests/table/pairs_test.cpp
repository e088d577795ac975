// Pairs: the rule, taking a pair in each take style, turning a miss back.
#include "table_fixture.h"

#include <algorithm>

using namespace tabletest;

namespace {

// Checks the pair rule on bare card numbers, then plays it out on a real table. A table test
// builds a board, mostly deals it, turns two cards up and hands the same two grid indexes to
// takeMatchingPair or placeBackFieldCard. The outcome is read from the cell state (0 face down, 1
// face up, -1 taken), the counts and the card nodes. States and counts change within the call, but
// positions, opacity and visible sides follow an animation, so engine time must be advanced before
// those are read.
class PairsTest : public TableTest {
protected:
    /// Turns up the two cards of grid indexes as a person would.
    void turnUp(const int* gridIndex) {
        for (int k = 0; k < 2; ++k) table->flipFieldCard(table->cellAt(gridIndex[k]), 0, 1, 0);
        engine->advance(0.3);
    }
    /// The grid indexes of the two cards with the pair key.
    std::pair<int, int> pairOf(int key) const {
        // -1 stays in both places when the board holds no card of the key, which lets
        // TakingEveryPairEmptiesTheBoard skip that key.
        int found[2] = {-1, -1};
        int n = 0;
        // Taken cards are still found here, because the table keeps returning them from getCard.
        // The n < 2 test keeps a third match from writing past the array.
        for (auto p : allCells())
            if (pairKey(table->getCard(p.position, p.line)->getCardID()) == key && n < 2)
                found[n++] = gridIndexOf(p);
        return {found[0], found[1]};
    }
};

// Two zero-based card numbers and whether they pair: 0 to 51 are the suited cards, 52 and 53 the
// jokers, and -1 stands for no card.
struct RuleCase {
    int a, b;
    bool pair;
};

TEST_F(PairsTest, SameRankOrTheSameJokerPairs) {
    // Suited cards pair when their remainders by 13 agree: 5 and 18 both leave 5, while 19 leaves
    // 6. Jokers need a case of their own, since 52 also leaves 0 and would otherwise pair with 0
    // and 13. Two -1 values are equal and still no pair.
    const RuleCase cases[] = {
        {0, 26, true},  {14, 40, true}, {14, 14, true},  {52, 52, true},  {53, 53, true},
        {12, 51, true}, {5, 18, true},  {5, 19, false},  {52, 53, false}, {53, 52, false},
        {0, 52, false}, {52, 0, false}, {13, 52, false}, {12, 13, false}, {-1, -1, false},
        {-1, 0, false}, {0, -1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isPair(c.a, c.b), c.pair) << c.a << " and " << c.b;
        // The key has to agree with isPair for real cards; -1 has no key to compare.
        if (c.a >= 0 && c.b >= 0) {
            EXPECT_EQ(pairKey(c.a) == pairKey(c.b), c.pair) << c.a << " and " << c.b;
        }
    }
    EXPECT_EQ(pairKey(0), 0);
    EXPECT_EQ(pairKey(53), 14);
    for (int king : {12, 25, 38, 51}) EXPECT_EQ(pairKey(king), 12);
}

struct TakeCase {
    int bgType;
    int8_t player;
    TakeStyle style;
    eng::Vec2 target;
};

// Taken cards come to rest 150 points off the screen. Side by side, both players use the bottom
// edge, player 0 at x 0 and player 1 at x 320. Face to face, x is the middle and player 1 gets the
// top edge, so the height counts: 568 + 150 = 718 and 480 + 150 = 630.
TEST_F(PairsTest, TakenCardsFlyToTheMoversCorner) {
    const TakeCase cases[] = {
        {1, 0, TakeStyle::SideBySide, {0, -150}},   {1, 1, TakeStyle::SideBySide, {320, -150}},
        {1, 0, TakeStyle::FaceToFace, {160, -150}}, {1, 1, TakeStyle::FaceToFace, {160, 718}},
        {2, 1, TakeStyle::FaceToFace, {160, 630}},  {2, 1, TakeStyle::SideBySide, {320, -150}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("bg " + std::to_string(c.bgType) + " player " + std::to_string(c.player) +
                     " style " + std::to_string(static_cast<int>(c.style)));
        // This replaces the engine, scene and table, so no card pointer may be carried over from
        // the previous case.
        open(c.bgType);
        build(30);
        dealAll();
        auto [a, b] = pairOf(13);
        const int gridIndex[2] = {a, b};
        turnUp(gridIndex);
        table->takeMatchingPair(gridIndex, c.player, c.style);
        EXPECT_EQ(table->getRemainCount(), 28);
        for (int g : gridIndex) {
            const table::Cell p = table->cellAt(g);
            Card* card = table->getCard(p.position, p.line);
            EXPECT_EQ(table->getCellState(p.position, p.line), -1);
            EXPECT_EQ(table->getSeenCount(p.position, p.line), -1);
            EXPECT_EQ(card->getLocalZOrder(), MemoryCardsDealer::kZTaken);
            // It draws above every card still on the board.
            for (auto q : allCells())
                if (table->getCellState(q.position, q.line) != -1) {
                    EXPECT_LE(table->getCard(q.position, q.line)->getLocalZOrder(), 30);
                }
            // The step is inside the loop, so the first card is read 0.3 s after the take and the
            // second after 0.6 s.
            engine->advance(0.3);
            EXPECT_NEAR(card->getPositionX(), c.target.x, 1e-3);
            EXPECT_NEAR(card->getPositionY(), c.target.y, 1e-3);
            EXPECT_EQ(card->getParent(), table);  // it stays the table's until the table is cleared
        }
    }
}

TEST_F(PairsTest, StageModeFadesTakenCardsWhereTheyLie) {
    build(16);
    dealAll();
    auto [a, b] = pairOf(2);
    const int gridIndex[2] = {a, b};
    turnUp(gridIndex);
    const table::Cell pa = table->cellAt(a);
    Card* card = table->getCard(pa.position, pa.line);
    // Position and drawing order are noted before the take, because a fade must leave both as they
    // were.
    const eng::Vec2 where = card->getPosition();
    const int z = card->getLocalZOrder();
    table->takeMatchingPair(gridIndex, 0, TakeStyle::FadeInPlace);
    engine->advance(0.3);
    EXPECT_EQ(card->getPosition(), where);
    EXPECT_EQ(card->getLocalZOrder(), z);
    EXPECT_EQ(side(card, Card::kTagFace)->getOpacity(), 0);
    EXPECT_FLOAT_EQ(side(card, Card::kTagFace)->getScale(), 2.0f);
    EXPECT_EQ(table->getRemainCount(), 14);
    // Its cell is out of play: a touch there is refused.
    eng::LogCapture log;
    EXPECT_EQ(touch(where), table::Cell{});
    EXPECT_TRUE(log.has("glid_state_not_ZERO"));
}

TEST_F(PairsTest, InvalidPositionsAreSkippedWhenTaking) {
    build(20);
    const int both[2] = {-1, 40};
    table->takeMatchingPair(both, 0, TakeStyle::SideBySide);
    EXPECT_EQ(table->getRemainCount(), 20);
    const int one[2] = {3, 25};
    table->takeMatchingPair(one, 0, TakeStyle::SideBySide);
    EXPECT_EQ(table->getRemainCount(), 18);
    EXPECT_EQ(table->getCellState(3, 0), -1);
}

TEST_F(PairsTest, TakingEveryPairEmptiesTheBoard) {
    for (int count : {16, 20, 26, 30}) {
        SCOPED_TRACE(count);
        build(count, false, count);
        dealAll();
        for (int key = 0; key < 15; ++key) {
            auto [a, b] = pairOf(key);
            // Smaller boards hold fewer keys: 16 cards make 8 pairs, so 7 of the 15 keys are
            // passed over.
            if (a < 0) continue;
            EXPECT_TRUE(table->anyCardLeft());
            const int gridIndex[2] = {a, b};
            turnUp(gridIndex);
            table->takeMatchingPair(gridIndex, 1, TakeStyle::SideBySide);
        }
        EXPECT_EQ(table->getRemainCount(), 0);
        EXPECT_FALSE(table->anyCardLeft());
        table->reset();
    }
}

TEST_F(PairsTest, AMissTurnsBackAndKeepsItsSightings) {
    build(30);
    dealAll();
    FlipCounter flips;
    const int gridIndex[2] = {4, 17};
    table->flipFieldCard(table->cellAt(4), 1, 2, 6);
    table->flipFieldCard(table->cellAt(17), 1, 2, 6);
    engine->advance(0.3);
    // Both notices must have arrived by now, so that the same count after the turn back proves
    // that turning face down sends none.
    ASSERT_EQ(flips.count, 2);
    table->placeBackFieldCard(gridIndex);
    for (int g : gridIndex) {
        const table::Cell p = table->cellAt(g);
        EXPECT_EQ(table->getCellState(p.position, p.line), 0);
        EXPECT_EQ(table->getSeenCount(p.position, p.line), 2);
        EXPECT_EQ(table->getLastSeenTurn(p.position, p.line), 6);
    }
    engine->advance(0.3);
    EXPECT_EQ(flips.count, 2);
    for (int g : gridIndex) {
        const table::Cell p = table->cellAt(g);
        Card* card = table->getCard(p.position, p.line);
        EXPECT_FALSE(card->isFaceShown());
        EXPECT_TRUE(side(card, Card::kTagBack)->isVisible());
        EXPECT_FALSE(side(card, Card::kTagFace)->isVisible());
    }
}

struct PlaceBackCase {
    int first, second;
    std::vector<int> turnedBack;
    std::vector<std::string> log;
};

// The two bad indexes act differently. -1 ends the call, so {-1, 5} leaves 5 face up while {5, -1}
// has already turned it back; 40 is logged and passed over, and 5 after it still turns.
TEST_F(PairsTest, PlaceBackStopsAtAMissingPositionAndSkipsAnUnknownOne) {
    const PlaceBackCase cases[] = {
        {5, -1, {5}, {"place_back_pos_error"}},
        {-1, 5, {}, {"place_back_pos_error"}},
        {40, 5, {5}, {"place_back_error"}},
        {5, 9, {5, 9}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "," + std::to_string(c.second));
        build(20);
        // Both cards are turned up in each case, so one that the call should not reach shows up as
        // state 1.
        for (int g : {5, 9}) table->flipFieldCard(table->cellAt(g), 0, 1, 0);
        engine->advance(0.3);
        const int gridIndex[2] = {c.first, c.second};
        // Capturing starts after the flips, because the lines are compared as a whole list.
        eng::LogCapture log;
        table->placeBackFieldCard(gridIndex);
        EXPECT_EQ(log.lines(), c.log);
        for (int g : {5, 9}) {
            const table::Cell p = table->cellAt(g);
            const bool back =
                std::find(c.turnedBack.begin(), c.turnedBack.end(), g) != c.turnedBack.end();
            EXPECT_EQ(table->getCellState(p.position, p.line), back ? 0 : 1) << "grid index " << g;
        }
        table->reset();
    }
}

TEST_F(PairsTest, SingleCardsTurnBackOnlyInsideTheBoard) {
    build(26);
    table->flipFieldCard(cell(2, 0), 0, 0, 0);
    engine->advance(0.3);
    // These cells lie just beyond the board's edges; the card at (2, 0) must stay up until its own
    // cell is named.
    for (auto [pos, line] : std::vector<std::pair<int, int>>{{3, 0}, {0, 6}, {-1, 0}, {0, -1}})
        table->placeBackFieldSingleCard(pos, line);
    EXPECT_EQ(table->getCellState(2, 0), 1);
    table->placeBackFieldSingleCard(2, 0);
    EXPECT_EQ(table->getCellState(2, 0), 0);
}

}  // namespace
