// The table of the memory game: the face-down grid of cards, its per-cell records, pairs taken
// and misses turned back, and the computer opponent's memory and choice of cards.
//
// The rules (which card lies where, the cell records, the COM) are the board model's
// (table/Board.h); this layer draws the cards, slides and turns them, and hit-tests touches.
//
// A cell is named by a table::Cell (position in its line, line; line 0 is the lowest) or by its
// grid index, which is also the index of its card in the shuffled deck.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Node.h"
#include "engine/Types.h"
#include "table/Board.h"
#include "table/Card.h"
#include "table/Layout.h"

/// How a taken pair leaves the table.
enum class TakeStyle : int8_t {
    FadeInPlace,  ///< grows and fades where it lies (stage mode)
    FaceToFace,   ///< flies to the mover's edge, bottom or top (two people face to face)
    SideBySide,   ///< flies to the mover's corner below the board, left or right
};

class MemoryCardsDealer : public eng::Layer {
public:
    /// z-order of a taken card on its way off the table (board cards use at most 30).
    static constexpr int kZTaken = 50;

    bool init() override;
    std::string typeName() const override { return "MemoryCardsDealer"; }

    // --- the deck ---
    /// Builds a shuffled board of 16, 20, 26 or 30 face-down cards left of the screen.
    void initStockCardWithCut(int cardCount, Layout layout, bool simpleFaces);
    /// Fills `faces` with the board's face numbers in a random order.
    virtual void stockShuffle(int cardCount, int* faces);
    /// Removes every card, releases them and clears every cell.
    void reset();

    bool getIsTwentySix() const { return board_->isTwentySix(); }
    int8_t getLineNum() const { return static_cast<int8_t>(board_->lineCount()); }
    int getRemainCount() const { return board_->remainCount(); }
    void setRemainCount(int v) { board_->setRemainCount(v); }
    /// The rules of the board, read only.
    const table::Board& board() const { return *board_; }
    table::Board& board() { return *board_; }
    /// The board to draw: the game core's, which it plays. The table holds none of its own and
    /// is given one before anything is dealt.
    void drawBoard(table::Board& board);

    // --- the grid ---
    /// Slides the cards of one line into their columns (half the column pitch apart).
    void dealFieldCard(int8_t line, float columnHalfPitch);
    /// Slides every card off to the right; each removes itself when it is out.
    void putAwayFieldCard();
    /// The cell of the face-down card under a touch (view coordinates), or no cell ({-1, -1}).
    table::Cell touchedFaceDownCard(eng::Vec2 viewLocation);
    int gridIndexOf(table::Cell cell) const;
    table::Cell cellAt(int gridIndex) const;
    /// Turns a card face up (player 1 = the COM) and records the sighting; its card id or -1.
    int flipFieldCard(table::Cell cell, int8_t player, int8_t strength, int turn);
    /// True while some card of the board is not yet taken.
    bool anyCardLeft() const;
    /// Marks the k-th face-down cell (scan order) as picked and returns its grid index;
    /// returns the number of face-down cells when there are not that many.
    int8_t claimFaceDown(int k);

    // --- pairs and misses ---
    /// Takes the pair at the two grid indexes for a player and sends it off the table.
    void takeMatchingPair(const int* gridIndexes, int8_t player, TakeStyle style);
    /// Turns the two cards of a miss face down again.
    void placeBackFieldCard(const int* gridIndexes);
    /// Turns one card face down again.
    void placeBackFieldSingleCard(int position, int line);

    // --- what the game core decided, drawn ---
    /// The card of a cell turns face up; it posts "FLIPED" when it lands.
    void showTurnUp(table::Cell cell);
    /// The cards of these cells turn face down again.
    void showTurnDown(const std::vector<table::Cell>& cells);
    /// The cards of a taken pair leave the table for a player.
    void showTaken(const std::vector<table::Cell>& cells, int8_t player, TakeStyle style);

    // --- the COM ---
    /// Remembers face-up cards and forgets others, by the strength's chances.
    void updateMemory(int8_t strength, int turn);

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
    /// The drawn card of a cell of the board, or nullptr.
    Card* cardAt(table::Cell c) const;
    /// Clears the drawn lines and the board's cells.
    void clearLines();
    /// Adds the card of a cell, face down, at its line's height left of the screen.
    void addCardOf(table::Cell c, bool simpleFaces, eng::Vec2 start, float scale, int z);

    /// Sends the cards of taken cells off the table.
    void sendOff(const table::Cell* cells, size_t n, int8_t player, TakeStyle style);

    table::Board* board_ = nullptr;
    std::vector<std::shared_ptr<Card>> lineCards[table::Board::kMaxLines];
};
