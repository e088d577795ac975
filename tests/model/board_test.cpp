// The board's rules on their own: no engine, no sprites, a random source and a log of the test's.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "table/Board.h"
#include "table/PairRule.h"

namespace {

using table::Board;
using table::Cell;
using table::CellState;

/// Hands out the numbers it was given, then zeros; records the log.
struct Script {
    std::deque<uint32_t> numbers;
    std::vector<std::string> lines;
    int asked = 0;

    Board board() {
        return Board(
            [this] {
                ++asked;
                if (numbers.empty()) return 0u;
                const uint32_t n = numbers.front();
                numbers.pop_front();
                return n;
            },
            [this](const std::string& l) { lines.push_back(l); });
    }
};

struct Size {
    int cards, lines;
    std::vector<int> perLine;
};
void PrintTo(const Size& c, std::ostream* os) {
    *os << c.cards << " cards in " << c.lines << " lines";
}

class BoardSizes : public ::testing::TestWithParam<Size> {};

TEST_P(BoardSizes, DeckHoldsPairsAndLaysIntoItsLines) {
    const Size& s = GetParam();
    const std::vector<int> deck = Board::deckFaces(s.cards);
    ASSERT_EQ(static_cast<int>(deck.size()), s.cards);
    std::map<int, int> perKey;
    for (int face : deck) ++perKey[pairKey(face - 1)];
    for (auto [key, n] : perKey) EXPECT_EQ(n, 2) << "key " << key;

    Script script;
    Board board = script.board();
    board.lay(deck);
    EXPECT_EQ(board.lineCount(), s.lines);
    EXPECT_EQ(board.isTwentySix(), s.cards == 26);
    EXPECT_EQ(board.remainCount(), s.cards);
    for (int line = 0; line < Board::kMaxLines; ++line)
        EXPECT_EQ(board.cardsInLine(line), line < s.lines ? s.perLine[line] : 0) << line;
    // Grid indexes number the cells in deck order.
    for (int g = 0; g < s.cards; ++g) {
        const Cell c = board.cellAt(g);
        EXPECT_TRUE(board.holdsCard(c)) << g;
        EXPECT_EQ(board.gridIndex(c), g);
        EXPECT_EQ(board.cardId(c), deck[static_cast<size_t>(g)] - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BoardSizes,
                         ::testing::Values(Size{16, 4, {4, 4, 4, 4}}, Size{20, 5, {4, 4, 4, 4, 4}},
                                           Size{26, 6, {3, 5, 5, 5, 5, 3}},
                                           Size{30, 6, {5, 5, 5, 5, 5, 5}}),
                         [](const auto& info) {
                             return std::to_string(info.param.cards) + "Cards";
                         });

TEST(Board, ShuffleDrawsEachCardFromWhatIsLeft) {
    Script script;
    // Always the last card left: the deck comes out reversed; always the first: unchanged.
    for (uint32_t k = 0; k < 16; ++k) script.numbers.push_back(15 - k);
    Board board = script.board();
    std::vector<int> reversed = Board::deckFaces(16);
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(board.shuffledFaces(16), reversed);
    EXPECT_EQ(board.shuffledFaces(16), Board::deckFaces(16));
    EXPECT_EQ(script.asked, 32);
}

TEST(Board, FlipRecordsTheSightingAndTheComLooksHarder) {
    Script script;
    Board board = script.board();
    board.lay(Board::deckFaces(16));
    EXPECT_EQ(board.flip({1, 0}, 0, 3, 4), board.cardId({1, 0}));
    EXPECT_EQ(board.record({1, 0}).state, CellState::FaceUp);
    EXPECT_EQ(board.record({1, 0}).seenCount, 1);
    EXPECT_EQ(board.record({1, 0}).lastSeenTurn, 4);
    board.turnBack(Cell{1, 0});
    board.flip({1, 0}, Board::kComSeat, 3, 6);
    EXPECT_EQ(board.record({1, 0}).seenCount, 3);
    // The weakest COM looks no harder than a person.
    board.flip({2, 0}, Board::kComSeat, 0, 6);
    EXPECT_EQ(board.record({2, 0}).seenCount, 1);
    // No card there: nothing changes and the log says why.
    EXPECT_EQ(board.flip({4, 0}, 0, 0, 0), -1);
    EXPECT_EQ(board.flip({-1, -1}, 0, 0, 0), -1);
    EXPECT_EQ(script.lines,
              (std::vector<std::string>{"glid_point_error_1:4,0", "glid_point_error_2:-1,-1"}));
}

TEST(Board, TakingAPairClearsItsCellsOnce) {
    Script script;
    Board board = script.board();
    board.lay(Board::deckFaces(16));
    const int pair[2] = {0, 1};
    board.flip(board.cellAt(0), 0, 0, 0);
    board.flip(board.cellAt(1), 0, 0, 0);
    const auto taken = board.take(pair);
    EXPECT_EQ(taken[0], board.cellAt(0));
    EXPECT_EQ(taken[1], board.cellAt(1));
    EXPECT_EQ(board.record(taken[0]).state, CellState::Taken);
    EXPECT_EQ(board.record(taken[1]).seenCount, -1);
    EXPECT_EQ(board.remainCount(), 14);
    // Nothing of a pair on the board: the count stays.
    const int none[2] = {40, 41};
    EXPECT_EQ(board.take(none)[0], Cell{});
    EXPECT_EQ(board.remainCount(), 14);
    EXPECT_TRUE(board.anyLeft());
    for (int g = 2; g < 16; g += 2) {
        const int p[2] = {g, g + 1};
        board.take(p);
    }
    EXPECT_FALSE(board.anyLeft());
    EXPECT_EQ(board.remainCount(), 0);
}

TEST(Board, TurningBackAMissStopsAtAMissingIndex) {
    Script script;
    Board board = script.board();
    board.lay(Board::deckFaces(20));
    board.flip(board.cellAt(3), 0, 0, 0);
    const int half[2] = {3, -1};
    const auto turned = board.turnBack(half);
    EXPECT_EQ(turned[0], board.cellAt(3));
    EXPECT_EQ(turned[1], Cell{});
    EXPECT_EQ(board.record(board.cellAt(3)).state, CellState::FaceDown);
    EXPECT_EQ(script.lines.back(), "place_back_pos_error");
}

TEST(Board, ClaimingTheKthFaceDownCellSkipsTurnedOnes) {
    Script script;
    Board board = script.board();
    board.lay(Board::deckFaces(16));
    board.flip(board.cellAt(0), 0, 0, 0);
    EXPECT_EQ(board.claimFaceDown(0), 1);
    EXPECT_EQ(board.claimFaceDown(0), 2);  // the first claim is face up now
    EXPECT_EQ(board.claimFaceDown(20), 13);
}

TEST(Board, MemoryRemembersFaceUpAndForgetsByElapsedTurns) {
    Script script;
    Board board = script.board();
    board.lay(Board::deckFaces(16));
    const Cell up = board.cellAt(5);
    board.flip(up, 0, 0, 2);
    // Strength 0 remembers a card seen once at 25 + 2 = 27 %: a roll of 27 keeps it, 28 not.
    script.numbers = {26};
    board.updateMemory(0, 2);
    EXPECT_TRUE(board.record(up).remembered);
    board.turnBack(up);
    // Forgetting after 3 turns: 70 + 15 * 3 - 10 * 1 = 105 % always forgets.
    script.numbers = {99};
    board.updateMemory(0, 5);
    EXPECT_FALSE(board.record(up).remembered);
    EXPECT_EQ(script.lines, (std::vector<std::string>{"memory_check_called", "memory_succeed:1,1",
                                                      "memory_check_called", "foget_done:1,1"}));
}

/// The grid index of the other card of the pair of grid index g.
int partnerOf(const Board& board, int g) {
    const int key = pairKey(board.cardId(board.cellAt(g)));
    for (int other = 0; other < board.remainCount(); ++other)
        if (other != g && pairKey(board.cardId(board.cellAt(other))) == key) return other;
    return -1;
}

TEST(Board, TheComTakesARememberedPairAndThePartnerOfItsFirstCard) {
    Script script;
    Board board = script.board();
    board.lay(Board::deckFaces(16));
    const int partner = partnerOf(board, 6);
    ASSERT_GT(partner, 6);
    board.setRemembered(board.cellAt(6), true);
    board.setRemembered(board.cellAt(partner), true);
    int chosen[2] = {-1, -1};
    EXPECT_TRUE(board.comChoose(0, 2, 0, chosen));
    EXPECT_EQ(chosen[0], 6);
    EXPECT_EQ(chosen[1], partner);
    EXPECT_EQ(script.asked, 0);

    board.setRemembered(board.cellAt(6), false);
    board.flip(board.cellAt(6), Board::kComSeat, 2, 0);
    chosen[1] = -1;
    EXPECT_TRUE(board.comChoose(1, 2, 0, chosen));
    EXPECT_EQ(chosen[1], partner);
}

TEST(Board, TheComPicksAnUnrememberedCardWhenMemoryHasNoPair) {
    Script script;
    Board board = script.board();
    board.lay(Board::deckFaces(16));
    board.setRemembered(board.cellAt(2), true);
    script.numbers = {2};  // the third of the candidates 0, 1, 3, 4 ...
    int chosen[2] = {-1, -1};
    EXPECT_FALSE(board.comChoose(0, 3, 0, chosen));
    EXPECT_EQ(chosen[0], 3);
    EXPECT_EQ(chosen[1], -1);
    // The weakest COM draws among all face-down cards by count and claims the cell.
    script.numbers = {0};
    EXPECT_FALSE(board.comChoose(0, 0, 0, chosen));
    EXPECT_EQ(chosen[0], 0);
    EXPECT_EQ(board.record(board.cellAt(0)).state, CellState::FaceUp);
}

}  // namespace
