// Building a board: which cards, how many lines, where each card waits before the deal, the
// shuffle's use of the random source, and clearing the table again.
#include "table_fixture.h"

#include <algorithm>

using namespace tabletest;

namespace {

class DeckTest : public TableTest {
protected:
    // Counts are kept by face number, which is the card's ID plus one, so they can be compared
    // with the face lists below.
    std::map<int, int> faceCounts() const {
        std::map<int, int> counts;
        for (auto p : allCells()) counts[table->getCard(p.position, p.line)->getCardID() + 1]++;
        return counts;
    }
    std::vector<int> order() const {
        std::vector<int> ids;
        for (auto p : allCells()) ids.push_back(table->getCard(p.position, p.line)->getCardID());
        return ids;
    }
};

struct BoardCase {
    int bgType;
    int count;
    int lines;
    std::vector<int> perLine;
    std::vector<float> lineY;
    float scale;
};

const BoardCase kBoards[] = {
    {1, 16, 4, {4, 4, 4, 4}, {95, 221, 347, 473}, 0.6f},
    {1, 20, 5, {4, 4, 4, 4, 4}, {82.4f, 183.2f, 284, 384.8f, 485.6f}, 0.6f},
    {1, 26, 6, {3, 5, 5, 5, 5, 3}, {74, 158, 242, 326, 410, 494}, 0.5f},
    {1, 30, 6, {5, 5, 5, 5, 5, 5}, {74, 158, 242, 326, 410, 494}, 0.5f},
    // The short screen's board sits between 42 points from the bottom and 25 from the top.
    {2, 16, 4, {4, 4, 4, 4}, {93.625f, 196.875f, 300.125f, 403.375f}, 0.55f},
    {2, 20, 5, {4, 4, 4, 4, 4}, {83.3f, 165.9f, 248.5f, 331.1f, 413.7f}, 0.5f},
    {2,
     26,
     6,
     {3, 5, 5, 5, 5, 3},
     {76.41667f, 145.25f, 214.08333f, 282.91667f, 351.75f, 420.58333f},
     0.4f},
    {2,
     30,
     6,
     {5, 5, 5, 5, 5, 5},
     {76.41667f, 145.25f, 214.08333f, 282.91667f, 351.75f, 420.58333f},
     0.4f},
};

TEST_F(DeckTest, EveryBoardWaitsLeftOfTheScreenInItsLines) {
    for (const auto& b : kBoards) {
        SCOPED_TRACE("bg " + std::to_string(b.bgType) + ", " + std::to_string(b.count) + " cards");
        // The background type sets the table's size, and with it the heights and scales, so it is
        // opened before the cards are laid.
        open(b.bgType);
        build(b.count);
        EXPECT_EQ(table->getLineNum(), b.lines);
        EXPECT_EQ(table->getIsTwentySix(), b.count == 26);
        EXPECT_EQ(table->getRemainCount(), b.count);
        EXPECT_EQ(table->getChildren().size(), size_t(b.count));
        // All six possible lines are asked for, and those above the board's own must report zero.
        // The condition also keeps perLine from being read past its end.
        for (int line = 0; line < 6; ++line)
            EXPECT_EQ(table->getLineCardCount(line), line < b.lines ? b.perLine[size_t(line)] : 0);
        for (auto p : allCells()) {
            Card* card = table->getCard(p.position, p.line);
            const int gridIndex = gridIndexOf(p);
            EXPECT_EQ(card->getParent(), table);
            EXPECT_EQ(card->getPositionX(), -100.0f);
            EXPECT_NEAR(card->getPositionY(), b.lineY[size_t(p.line)], 1e-3);
            EXPECT_FLOAT_EQ(card->getScale(), b.scale);
            // On 16 cards, index 0 gets order 16 and index 15 gets order 1, so no card shares its
            // order with another while they wait stacked at the same x.
            EXPECT_EQ(card->getLocalZOrder(), b.count - gridIndex);  // earlier deck cards lie above
            EXPECT_FALSE(card->isFaceShown());
            EXPECT_EQ(table->getCellState(p.position, p.line), 0);
        }
    }
}

TEST_F(DeckTest, EachBoardHoldsItsCards) {
    // On the two smaller boards a face from 1 to 9 pairs with the one 26 higher, as 1 does with
    // 27, while 15 to 23 are present twice and pair with their own copy. The 26-card board has
    // each face once, so there 15 pairs with 41.
    const std::map<int, std::map<int, int>> expected = {
        {16,
         {{1, 1},
          {3, 1},
          {5, 1},
          {7, 1},
          {27, 1},
          {29, 1},
          {31, 1},
          {33, 1},
          {15, 2},
          {17, 2},
          {19, 2},
          {21, 2}}},
        {20,
         {{1, 1},
          {3, 1},
          {5, 1},
          {7, 1},
          {9, 1},
          {27, 1},
          {29, 1},
          {31, 1},
          {33, 1},
          {35, 1},
          {15, 2},
          {17, 2},
          {19, 2},
          {21, 2},
          {23, 2}}},
        {26, {{1, 1},  {3, 1},  {5, 1},  {7, 1},  {9, 1},  {11, 1}, {13, 1}, {27, 1}, {29, 1},
              {31, 1}, {33, 1}, {35, 1}, {37, 1}, {39, 1}, {15, 1}, {17, 1}, {19, 1}, {21, 1},
              {23, 1}, {25, 1}, {41, 1}, {43, 1}, {45, 1}, {47, 1}, {49, 1}, {51, 1}}},
    };
    for (const auto& [count, faces] : expected) {
        SCOPED_TRACE(count);
        build(count);
        EXPECT_EQ(faceCounts(), faces);
        table->reset();
    }
    build(30);
    // The 30-card board is the 26-card one plus faces 53 and 54, two of each. The map is copied
    // because the table of expected counts is const.
    auto thirty = expected.at(26);
    thirty[53] = 2;
    thirty[54] = 2;
    EXPECT_EQ(faceCounts(), thirty);
}

TEST_F(DeckTest, EveryPairKeyLiesTwiceOnEveryBoard) {
    for (int count : {16, 20, 26, 30}) {
        for (uint64_t seed = 1; seed <= 20; ++seed) {
            build(count, false, seed);
            std::map<int, int> keys;
            for (int id : order()) keys[pairKey(id)]++;
            // Half as many keys as cards, each found twice, means every card has exactly one
            // partner. On 30 cards that is 15 keys, so faces 53 and 54 must have keys of their
            // own.
            EXPECT_EQ(keys.size(), size_t(count / 2));
            for (auto [k, n] : keys) EXPECT_EQ(n, 2) << "key " << k << " on " << count;
            table->reset();
        }
    }
}

TEST_F(DeckTest, ShuffleFollowsTheRandomSource) {
    build(30, false, 7);
    const auto first = order();
    table->reset();
    build(30, false, 7);
    EXPECT_EQ(order(), first);
    table->reset();
    build(30, false, 8);
    EXPECT_NE(order(), first);

    // Over many shuffles every card of the deck comes first now and then.
    std::map<int, int> leaders;
    // Ten faces lie once in the 20-card deck and five lie twice, so over 400 shuffles a face
    // should lead about 20 or 40 times. The floor of 5 leaves room for chance but catches a
    // shuffle that favours some cards.
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        table->reset();
        build(20, false, seed);
        leaders[order().front()]++;
    }
    EXPECT_EQ(leaders.size(), 15u);  // the 15 different cards of the 20-card board
    for (auto [id, n] : leaders) EXPECT_GT(n, 5) << "card " << id;
}

TEST_F(DeckTest, ResetEmptiesTheTableButKeepsTheLastShape) {
    build(26);
    FlipCounter flips;
    // The card is still turning when the table is reset, since no engine time has passed. If its
    // animation outlived the reset, the flip would be counted during the second run below.
    table->flipFieldCard(cell(1, 2), 1, 3, 4);
    table->setRemembered(1, 2, true);
    table->reset();
    EXPECT_TRUE(table->getChildren().empty());
    for (int line = 0; line < 6; ++line) EXPECT_EQ(table->getLineCardCount(line), 0);
    EXPECT_EQ(table->getCellState(1, 2), 0);
    EXPECT_EQ(table->getSeenCount(1, 2), 0);
    // After a reset the last turn seen is -1, which cannot be mistaken for a sighting at turn 0.
    EXPECT_EQ(table->getLastSeenTurn(1, 2), -1);
    EXPECT_FALSE(table->isRemembered(1, 2));
    // The line count, the 26-card flag and the remaining count outlive the reset and still
    // describe the board that was cleared. The next build replaces them, so they say nothing about
    // whether cards are on the table.
    EXPECT_EQ(table->getLineNum(), 6);
    EXPECT_TRUE(table->getIsTwentySix());
    EXPECT_EQ(table->getRemainCount(), 26);
    engine->advance(1.0);
    EXPECT_EQ(flips.count, 0);  // the removed card's turn stopped with it

    build(16);
    EXPECT_EQ(table->getLineNum(), 4);
    EXPECT_FALSE(table->getIsTwentySix());
    EXPECT_EQ(table->getChildren().size(), 16u);
}

TEST_F(DeckTest, ANewTableStartsEmptyWithFiveLines) {
    EXPECT_EQ(table->getLineNum(), 5);
    EXPECT_EQ(table->getContentSize(), eng::Size(320, 568));
    EXPECT_TRUE(table->getChildren().empty());
    open(2);
    EXPECT_EQ(table->getContentSize(), eng::Size(320, 480));
}

TEST_F(DeckTest, ABoardLaidOverAnotherReplacesIt) {
    build(30);
    build(20);
    EXPECT_EQ(table->getChildren().size(), 20u);
    for (int line = 0; line < 5; ++line) EXPECT_EQ(table->getLineCardCount(line), 4);
    EXPECT_EQ(table->getLineCardCount(5), 0);
}

TEST_F(DeckTest, CardCountsBeyondTheGridAreRefused) {
    // The values lie on both sides of the valid range: none at all, one more than the 30 cells of
    // the largest board, and a count far above it. A refused build leaves the table empty.
    for (int count : {0, 31, 54}) {
        eng::LogCapture log;
        build(count);
        EXPECT_TRUE(log.has("card_count_error:" + std::to_string(count)));
        EXPECT_TRUE(table->getChildren().empty());
    }
}

}  // namespace
