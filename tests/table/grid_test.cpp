// The face-down grid: gridIndex numbering, the deal into columns, the touch test, turning a card up
// and the records it leaves, picking face-down cells, clearing the table.
#include "table_fixture.h"

using namespace tabletest;

namespace {

class GridTest : public TableTest {};

struct GridIndexCase {
    int count;
    int position, line;
    int gridIndex;
};

TEST_F(GridTest, GridIndexesNameCellsOnEveryBoard) {
    const GridIndexCase cases[] = {
        {26, 2, 0, 2},  {26, 0, 1, 3},  {26, 4, 4, 22}, {26, 2, 5, 25},
        {26, 1, 2, 9},  {26, 0, 0, 0},  {20, 1, 3, 13}, {30, 3, 2, 13},
        {16, 1, 3, 13}, {16, 3, 3, 15}, {20, 3, 4, 19}, {30, 4, 5, 29},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " cards, gridIndex " + std::to_string(c.gridIndex));
        build(c.count);
        // The conversion is checked in both directions, as cellAt must undo gridIndexOf on each
        // board.
        EXPECT_EQ(gridIndexOf(cell(c.position, c.line)), c.gridIndex);
        EXPECT_EQ(table->cellAt(c.gridIndex), cell(c.position, c.line));
        table->reset();
    }
}

TEST_F(GridTest, TheCardAtGridIndexIIsTheIthCardOfTheDeck) {
    for (int count : {16, 20, 26, 30}) {
        SCOPED_TRACE(count);
        build(count, false, 3);
        std::vector<int> deck(size_t(count), 0);
        table->reset();
        // Seeding just before stockShuffle makes the deck repeatable. The list is then handed back
        // as fixed faces, so the order of the cards on the table can be compared with a known
        // deck.
        eng::seedRandom(3);
        table->stockShuffle(count, deck.data());
        table->fixedFaces = deck;
        build(count, false, 3);
        int expectedIndex = 0;
        for (auto p : allCells()) {  // scan order: line 0 first, lower positions first
            const int g = gridIndexOf(p);
            EXPECT_EQ(g, expectedIndex++);
            EXPECT_EQ(table->cellAt(g), p);
            // The deck holds face numbers, which are one higher than card IDs.
            EXPECT_EQ(table->getCard(p.position, p.line)->getCardID(), deck[size_t(g)] - 1);
        }
        // The fixed faces are dropped here so that the next count does not start with a deck of
        // the wrong length.
        table->fixedFaces.clear();
        table->reset();
    }
}

TEST_F(GridTest, NoGridIndexGivesTheNoCellPointWithALogLine) {
    for (int count : {16, 20, 26, 30}) {
        build(count);
        eng::LogCapture log;
        EXPECT_EQ(table->cellAt(-1), (table::Cell{-1, 0}));
        EXPECT_EQ(log.count("get_point_func_call_error"), 1);
        table->reset();
    }
}

struct DealCase {
    int bgType, count;
    std::vector<std::vector<float>> columns;  // x of each line's cards, line 0 first
};

TEST_F(GridTest, DealtCardsEndInTheirColumns) {
    // Each x is the middle of an equal column on the 320-point width: 80 wide for four cards, so
    // 40, 120 and so on, and 64 wide for five. A line of three uses the middle three of the five
    // columns, which leaves it centred.
    const std::vector<float> four{40, 120, 200, 280}, five{32, 96, 160, 224, 288},
        three{96, 160, 224};
    const DealCase cases[] = {
        {1, 16, {four, four, four, four}},
        {2, 20, {four, four, four, four, four}},
        {1, 26, {three, five, five, five, five, three}},
        {2, 30, {five, five, five, five, five, five}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        open(c.bgType);
        build(c.count);
        // The heights are noted before the deal, because dealing may move a card sideways but must
        // leave its y exactly as it was.
        std::vector<float> heights;
        for (auto p : allCells())
            heights.push_back(table->getCard(p.position, p.line)->getPositionY());
        dealAll();
        size_t i = 0;
        for (auto p : allCells()) {
            Card* card = table->getCard(p.position, p.line);
            EXPECT_NEAR(card->getPositionX(), c.columns[size_t(p.line)][size_t(p.position)], 1e-3);
            EXPECT_EQ(card->getPositionY(), heights[i++]);
        }
    }
}

TEST_F(GridTest, AShortLineDealsFromTheRightAFifthOfASecondApart) {
    build(26);
    Card* left = table->getCard(0, 0);
    Card* middle = table->getCard(1, 0);
    Card* right = table->getCard(2, 0);
    // The start x of 32 is that of a five-card line, yet the left card of this short line ends at
    // 96, one 64-point column further in.
    table->dealFieldCard(0, 32.0f);
    engine->frames(1);
    EXPECT_GT(right->getPositionX(), -100.0f);
    EXPECT_EQ(middle->getPositionX(), -100.0f);
    engine->advance(0.1);
    EXPECT_GT(middle->getPositionX(), -100.0f);
    EXPECT_EQ(left->getPositionX(), -100.0f);
    engine->advance(0.1);
    EXPECT_GT(left->getPositionX(), -100.0f);
    // The left card starts last, after 0.2 s, and slides for 0.25 s, so it rests at 0.45 s. A
    // little over 0.5 s has run by the end of this step.
    engine->advance(0.3);  // 0.2 s delay + 0.25 s slide: all in
    EXPECT_NEAR(left->getPositionX(), 96.0f, 1e-3);
    EXPECT_NEAR(middle->getPositionX(), 160.0f, 1e-3);
    EXPECT_NEAR(right->getPositionX(), 224.0f, 1e-3);
}

TEST_F(GridTest, LinesOutOfRangeOrEmptyAreNotDealt) {
    build(16);
    for (int line : {-1, 4, 5, 6}) table->dealFieldCard(static_cast<int8_t>(line), 40.0f);
    engine->advance(1.0);
    for (auto p : allCells())
        EXPECT_EQ(table->getCard(p.position, p.line)->getPositionX(), -100.0f);
}

TEST_F(GridTest, TouchFindsTheFaceDownCardUnderTheFingerOnEveryBoard) {
    const std::pair<int, int> boards[] = {{1, 16}, {1, 20}, {2, 26}, {2, 30}, {1, 30}};
    for (auto [bg, count] : boards) {
        SCOPED_TRACE(std::to_string(count) + " cards, bg " + std::to_string(bg));
        open(bg);
        build(count);
        // Before the deal the cards wait at x -100, so a touch in the middle of the screen has
        // nothing to hit.
        EXPECT_EQ(touch(eng::Vec2(160, 240)), table::Cell{});  // nothing on the table yet
        dealAll();
        for (auto p : allCells()) {
            Card* card = table->getCard(p.position, p.line);
            const eng::Vec2 c = card->getPosition();
            // A card is 100 by 150 at full scale, so at 0.6 it reaches 30 to each side and 45 up
            // and down. The touches below land half a point inside two opposite corners, then one
            // point beyond the right and upper edges.
            const float halfW = 50.0f * card->getScale(), halfH = 75.0f * card->getScale();
            eng::LogCapture log;
            EXPECT_EQ(touch(c), p);
            EXPECT_TRUE(log.has("card_touch Line:" + std::to_string(p.line) +
                                " Pos:" + std::to_string(p.position)));
            EXPECT_EQ(touch(c + eng::Vec2(halfW - 0.5f, halfH - 0.5f)), p);
            EXPECT_EQ(touch(c + eng::Vec2(-halfW + 0.5f, -halfH + 0.5f)), p);
            EXPECT_EQ(touch(c + eng::Vec2(halfW + 1.0f, 0)),
                      table::Cell{});  // the gap between cards
            EXPECT_EQ(touch(c + eng::Vec2(0, halfH + 1.0f)), table::Cell{});
        }
    }
}

TEST_F(GridTest, TouchOnAFaceUpOrTakenCardIsRefused) {
    build(20);
    dealAll();
    const table::Cell up = cell(2, 1);
    table->flipFieldCard(up, 0, 1, 0);
    eng::LogCapture log;
    EXPECT_EQ(touch(table->getCard(2, 1)->getPosition()), table::Cell{});
    // The refusal is the sole line logged, so the usual card_touch line must not appear for a card
    // that is already up.
    EXPECT_EQ(log.count("glid_state_not_ZERO"), 1);
    EXPECT_EQ(log.lines().size(), 1u);
}

// gain is how much one flip adds to the cell's sighting count: two when player 1 flips at strength
// 1 or more, otherwise one.
struct SeenCase {
    int8_t player, strength;
    int gain;
};

TEST_F(GridTest, FlipRecordsTheSightingForTheComMemory) {
    const SeenCase cases[] = {{0, 0, 1}, {0, 4, 1}, {1, 0, 1}, {1, 1, 2}, {1, 4, 2}};
    build(30);
    dealAll();
    FlipCounter flips;
    int turn = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE("player " + std::to_string(c.player) + " strength " +
                     std::to_string(c.strength));
        const table::Cell p = cell(1, 4);
        // All five cases flip the same cell and the count is carried over, going 1, 2, 3, 5, 7.
        // The gain is therefore measured against the value before the flip.
        const int8_t before = table->getSeenCount(1, 4);
        const int id = table->flipFieldCard(p, c.player, c.strength, turn);
        EXPECT_EQ(id, table->getCard(1, 4)->getCardID());
        EXPECT_EQ(table->getCellState(1, 4), 1);
        EXPECT_EQ(table->getSeenCount(1, 4), before + c.gain);
        EXPECT_EQ(table->getLastSeenTurn(1, 4), turn);
        engine->advance(0.3);
        EXPECT_TRUE(table->getCard(1, 4)->isFaceShown());
        // The number of flip notices is read after the card has finished turning up, so that a
        // later rise could come from nothing but the turn back.
        const int sent = flips.count;
        table->placeBackFieldSingleCard(1, 4);
        engine->advance(0.5);
        EXPECT_EQ(flips.count, sent);  // turning back is silent
        EXPECT_EQ(table->getCellState(1, 4), 0);
        turn += 2;
    }
    EXPECT_EQ(flips.count, 5);
}

struct BadFlip {
    int count;
    int position, line;
    const char* logLine;
};

TEST_F(GridTest, FlipsOutsideTheBoardAreRefused) {
    const BadFlip cases[] = {
        {16, -1, -1, "glid_point_error_2:-1,-1"}, {30, -1, 0, "glid_point_error_2:-1,0"},
        {16, 0, 4, "glid_point_error_1:0,4"},     {16, 4, 0, "glid_point_error_1:4,0"},
        {26, 3, 0, "glid_point_error_1:3,0"},     {26, 4, 5, "glid_point_error_1:4,5"},
        {20, 0, -1, "glid_point_error_1:0,-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logLine);
        build(c.count);
        FlipCounter flips;
        eng::LogCapture log;
        EXPECT_EQ(table->flipFieldCard({c.position, c.line}, 0, 1, 0), -1);
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.logLine});
        engine->advance(0.5);
        // A refused flip must leave no trace: no notice after the time a turn would take, and no
        // cell out of state 0.
        EXPECT_EQ(flips.count, 0);
        for (auto p : allCells()) EXPECT_EQ(table->getCellState(p.position, p.line), 0);
        table->reset();
    }
}

TEST_F(GridTest, ClaimingTheKthFaceDownCellPicksItAndHoldsIt) {
    build(26);
    EXPECT_EQ(table->claimFaceDown(0), 0);
    EXPECT_EQ(table->getCellState(0, 0), 1);
    EXPECT_EQ(table->claimFaceDown(0), 1);
    EXPECT_EQ(table->claimFaceDown(1), 3);  // the face-down cells are now 2, 3, ...
    EXPECT_EQ(table->getCellState(0, 1), 1);
    EXPECT_EQ(table->getCellState(2, 0), 0);
    // Beyond the face-down cells: their number, nothing held.
    EXPECT_EQ(table->claimFaceDown(40), 23);
    int held = 0;
    for (auto p : allCells()) held += table->getCellState(p.position, p.line);
    EXPECT_EQ(held, 3);
}

TEST_F(GridTest, PutAwaySlidesEveryCardOffAndLetsItGo) {
    build(30);
    dealAll();
    Card* first = table->getCard(0, 0);
    const int taken[2] = {0, 7};
    // Index 0 is the card kept in first, so the checks below follow a card that was already taken
    // when the table was cleared.
    table->takeMatchingPair(taken, 0, TakeStyle::SideBySide);  // taken cards leave too
    engine->advance(0.5);
    table->putAwayFieldCard();
    engine->advance(0.125);
    EXPECT_GT(table->getCard(4, 5)->getPositionX(), 288.0f);
    engine->advance(0.2);
    EXPECT_TRUE(table->getChildren().empty());
    // Reading the card here is valid because the grid still holds it after it has left the table's
    // children. The reset below empties the grid, so the pointer must not be used after that.
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(table->getLineCardCount(0), 5);  // held until the table is reset
    table->reset();
    EXPECT_EQ(table->getLineCardCount(0), 0);
}

}  // namespace
