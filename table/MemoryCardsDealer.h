// The table of the memory game: the face-down grid of cards, its per-cell records, pairs taken
// and misses turned back, and the computer opponent's memory and choice of cards.
//
// The rules (which card lies where, the cell records, the COM) are the board model's
// (table/Board.h); this layer draws the cards, slides and turns them, and hit-tests touches.
//
// A cell is named by a grid point (x = position in its line, y = line; line 0 is the lowest) or
// by its glid position, which is also the index of its card in the shuffled deck.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Types.h"
#include "table/Board.h"
#include "table/Card.h"
#include "table/Dealer.h"

class MemoryCardsDealer : public Dealer {
public:
    static constexpr int kMaxLines = 6;
    static constexpr int kCellsPerLine = 5;
    static constexpr int kCells = kMaxLines * kCellsPerLine;
    /// z-order of a taken card on its way off the table (board cards use at most 30).
    static constexpr int kZTaken = 50;

    MemoryCardsDealer();
    bool init() override;
    std::string typeName() const override { return "MemoryCardsDealer"; }

    // --- the deck ---
    /// Builds a shuffled board of 16, 20, 26 or 30 face-down cards left of the screen.
    void initStockCardWithCut(int players, int cardCount, int8_t bgType, bool simpleFaces) override;
    /// Fills `faces` with the board's face numbers in a random order.
    void stockShuffle(int cardCount, int* faces, int8_t unused) override;
    /// Removes every card, releases them and clears every cell.
    void reset(bool unused) override;

    bool getIsTwentySix() const { return board_.isTwentySix(); }
    int8_t getLineNum() const { return static_cast<int8_t>(board_.lineCount()); }
    int getRemainCount() const { return board_.remainCount(); }
    void setRemainCount(int v) { board_.setRemainCount(v); }
    /// The rules of the board, read only.
    const table::Board& board() const { return board_; }
    /// The rules of the board, for the COM's choice (which marks the cells it claims).
    table::Board& board() { return board_; }

    // --- the grid ---
    /// Slides the cards of one line into their columns (s = half the column pitch).
    void dealFieldCard(int8_t line, int8_t unused, float columnHalfPitch);
    /// Slides every card off to the right; each removes itself when it is out.
    void putAwayFieldCard(bool unused);
    /// The grid point of the face-down card under a touch (view coordinates), or (-1, -1).
    eng::Vec2 checkFieldCardTouch(int unused, eng::Vec2 viewLocation);
    int getGlidPosFromPoint(eng::Vec2 point) const;
    eng::Vec2 getPointFromGlidPos(int glid) const;
    /// Turns a card face up (player 1 = the COM) and records the sighting; its card id or -1.
    int flipFieldCard(eng::Vec2 point, int8_t player, int8_t strength, int turn);
    /// True while some card of the board is not yet taken.
    bool checkRemain(bool unused) const;
    /// Marks the k-th face-down cell (scan order) as picked and returns its glid position;
    /// returns the number of face-down cells when there are not that many.
    int8_t checkRemainPos(int k, bool unused);

    // --- pairs and misses ---
    /// Takes the pair at the two glid positions for a player, in a take style
    /// (0 fade out in place, 1 face-to-face, 2 side by side).
    bool recieveMatchingCard(const int* glid, int8_t player, int8_t style);
    /// Turns the two cards of a miss face down again.
    void placeBackFieldCard(const int* glid);
    /// Turns one card face down again.
    void placeBackFieldSingleCard(int position, int line);

    // --- the COM ---
    /// Remembers face-up cards and forgets others, by the strength's chances; always true.
    bool checkMemory(int8_t strength, bool unused, int turn);
    /// The COM's first (which = 0) or second card, into `chosen`; 1 when it came from memory.
    int comCardSelect(int which, int8_t strength, int8_t streak, int* chosen);
    /// A random first or second card, into `chosen`; always 0.
    int comRandomCardSelect(int which, int8_t unused, int8_t unused2, int* chosen);
    /// A remembered face-down pair into both slots; 1 when found.
    int searchMatchingCard(int8_t unused, int8_t unused2, int8_t unused3, int* chosen);
    /// The remembered partner of the face-up card into the second slot; its glid position or -1.
    int searchMatchingSecondCard(int8_t unused, int8_t unused2, int* chosen);
    /// A random face-down card the COM does not remember; its glid position or -1.
    int searchNoMemoryCard(int8_t unused, int8_t unused2, int* unused3);

    // --- reading the board ---
    /// Number of cards in a line (0 for a line out of range).
    int getLineCardCount(int line) const;
    /// The card of a cell, or nullptr.
    Card* getCard(int position, int line) const;
    /// Cell records (position, line); 0 / -1 / false for a cell out of range.
    int8_t getCellState(int position, int line) const;
    int8_t getSeenCount(int position, int line) const;
    int getLastSeenTurn(int position, int line) const;
    bool isRemembered(int position, int line) const;

protected:
    static table::Cell cellOf(eng::Vec2 point) {
        return {static_cast<int>(point.x), static_cast<int>(point.y)};
    }
    static eng::Vec2 pointOf(table::Cell c) {
        return eng::Vec2(static_cast<float>(c.position), static_cast<float>(c.line));
    }
    /// The drawn card of a cell of the board, or nullptr.
    Card* cardAt(table::Cell c) const;

    table::Board board_;
    std::vector<std::shared_ptr<Card>> lineCards[kMaxLines];
};
