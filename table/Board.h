// The rules of the memory game's table, without a picture: the deck and its shuffle, which card
// lies in which cell, what each cell has been through, and the COM's memory and choice of cards.
// The drawn table (MemoryCardsDealer) animates what this decides.
//
// A cell is named by a `Cell` (position in its line, line; line 0 is the lowest). Its grid index
// is the index of its card in the shuffled deck; the COM's choices and the pair being judged are
// kept as grid indexes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace table {

/// A uniform 32-bit unsigned number; the board asks it for every random choice it makes.
using RandomSource = std::function<uint32_t()>;
/// Receives each line the board writes to the game log.
using LogSink = std::function<void(const std::string&)>;

struct Cell {
    int position = -1;
    int line = -1;

    friend bool operator==(Cell, Cell) = default;
};

/// What a cell holds now.
enum class CellState : int8_t {
    FaceDown = 0,
    FaceUp = 1,
    Taken = -1,
};

/// The record of one cell.
struct CellRecord {
    CellState state = CellState::FaceDown;
    /// How often the card has been seen (the COM looks harder at its own); -1 once taken.
    int8_t seenCount = 0;
    /// The turn the card was last turned up, -1 before.
    int lastSeenTurn = -1;
    /// The COM remembers the card.
    bool remembered = false;
};

/// The memory chances of one COM strength, in percent.
struct MemoryParams {
    int rememberBase, rememberPerSighting, forgetBase, forgetPerTurn, forgetPerSighting;
};

class Board {
public:
    static constexpr int kMaxLines = 6;
    static constexpr int kCellsPerLine = 5;
    static constexpr int kCells = kMaxLines * kCellsPerLine;
    /// The seat of the COM among the two players.
    static constexpr int kComSeat = 1;

    /// The cards of a board of so many lines (4: 16, 5: 20, 6: 30, or 26 when twentySix).
    static constexpr int cardCount(int lines, bool twentySix) {
        return lines == 4 ? 16 : (lines == 5 ? 20 : (twentySix ? 26 : 30));
    }
    /// The lines a board of so many cards is laid in.
    static constexpr int linesFor(int cards) { return cards > 20 ? 6 : (cards == 16 ? 4 : 5); }

    explicit Board(RandomSource random, LogSink log = {});

    /// The row of a strength (clamped to 0-4).
    static const MemoryParams& memoryParams(int strength);

    // --- the deck ---
    /// The face numbers (1-54) of a board of `count` cards, in deck order.
    static std::vector<int> deckFaces(int count);
    /// The face numbers of a board of `count` cards in a random order.
    std::vector<int> shuffledFaces(int count);
    /// Lays a board of these face numbers (16, 20, 26 or 30 of them) into its lines; any board
    /// still lying is cleared first.
    void lay(const std::vector<int>& faces);
    /// Takes every card off and clears every cell record; the board's size stays.
    void clear();

    // --- reading the board ---
    int lineCount() const { return lineCount_; }
    bool isTwentySix() const { return twentySix_; }
    /// Cards not yet taken.
    int remainCount() const { return remainCount_; }
    void setRemainCount(int v) { remainCount_ = v; }
    /// True when some card lies in a line.
    bool holdsCards() const;
    /// Number of cards in a line (0 for a line out of range).
    int cardsInLine(int line) const;
    /// The card id (face number - 1) of a cell, -1 for no card.
    int cardId(Cell cell) const;
    /// The record of a cell; a fresh record for a cell out of range.
    CellRecord record(Cell cell) const;
    /// True when the cell holds a card of the present lines.
    bool holdsCard(Cell cell) const;
    /// True while some card of the board is not yet taken.
    bool anyLeft() const;

    /// The grid index of a cell, and back.
    int gridIndex(Cell cell) const;
    Cell cellAt(int gridIndex) const;

    // --- play ---
    /// Turns the card of a cell face up for a player (player 1 = the COM) and records the
    /// sighting; its card id, or -1 when the cell holds no card.
    int flip(Cell cell, int player, int strength, int turn);
    /// Marks the k-th face-down cell (scan order) face up and returns its grid index; returns
    /// the number of face-down cells when there are not that many.
    int claimFaceDown(int k);
    /// Takes the pair at two grid indexes; the cells that held a card of it ({-1, -1} for none).
    std::array<Cell, 2> take(const int gridIndexes[2]);
    /// Turns the pair at two grid indexes face down again; the cells turned ({-1, -1} for none).
    std::array<Cell, 2> turnBack(const int gridIndexes[2]);
    /// Turns the card of one cell face down again; false for a cell without a card.
    bool turnBack(Cell cell);

    // --- the COM ---
    /// Remembers face-up cards and forgets others, by the strength's chances.
    void updateMemory(int strength, int turn);
    /// The COM's first (which = 0) or second card, into `chosen`; true when it came from memory.
    bool comChoose(int which, int strength, int streak, int chosen[2]);
    /// A random first or second card, into `chosen`.
    void comChooseRandom(int which, int chosen[2]);
    /// A remembered face-down pair into both slots; true when found.
    bool findRememberedPair(int chosen[2]);
    /// The remembered partner of the face-up card into the second slot; its grid index or -1.
    int findRememberedPartner(int chosen[2]);
    /// A random face-down card the COM does not remember; its grid index or -1.
    int pickUnremembered();
    /// Sets what the COM remembers of a cell (for setting up a position).
    void setRemembered(Cell cell, bool remembered);

private:
    static int recordIndex(Cell c) { return c.line * kCellsPerLine + c.position; }
    static bool hasRecord(Cell c);
    int presentLines() const;
    int cellsInLine(int line) const;
    int gridPitch() const;
    int randomBelow(int n);
    int rollPercent();
    void log(const char* fmt, ...) const __attribute__((format(printf, 2, 3)));
    /// Calls fn(cell, record) for every cell of the present lines, in scan (grid) order.
    template <typename Fn>
    void forEachCell(Fn fn);

    RandomSource random_;
    LogSink log_;
    int lineCount_ = 5;
    bool twentySix_ = false;
    int remainCount_ = 0;
    std::vector<int> lines_[kMaxLines];  ///< card ids, in position order
    CellRecord records_[kCells];
};

}  // namespace table
