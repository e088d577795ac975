// What the game scene reads off the card table: the cells of the board in grid order with their
// cards, and where a card is drawn.
#pragma once

#include <vector>

#include "engine/Types.h"
#include "table/Card.h"
#include "table/MemoryCardsDealer.h"

namespace match {

/// One cell of the board.
struct CardCell {
    int gridIndex = -1;
    int line = -1;
    int pos = -1;
    Card* card = nullptr;
    int state = 0;  ///< 0 face down, 1 face up, -1 taken
};

/// Cards in a line of the board.
inline int cardsInLine(const MemoryCardsDealer& dealer, int line) {
    return dealer.getLineCardCount(line);
}

/// Every cell of the board, in grid order.
inline std::vector<CardCell> boardCells(const MemoryCardsDealer& dealer) {
    std::vector<CardCell> cells;
    for (int line = 0; line < dealer.getLineNum(); ++line) {
        const int n = dealer.getLineCardCount(line);
        for (int pos = 0; pos < n; ++pos) {
            CardCell c;
            c.line = line;
            c.pos = pos;
            c.gridIndex = dealer.gridIndexOf({pos, line});
            c.card = dealer.getCard(pos, line);
            c.state = dealer.getCellState(pos, line);
            cells.push_back(c);
        }
    }
    // Lines are filled in deck order, so scan order is grid order already.
    return cells;
}

/// The card shows (or is turning to show) its face.
inline bool isFaceUp(const Card& card) { return card.isFaceShown(); }

/// The card's centre in scene points, wherever it is in its flight.
inline eng::Vec2 centreInScene(const Card& card) {
    const eng::Node* parent = card.getParent();
    return parent ? parent->convertToWorldSpace(card.getPosition()) : card.getPosition();
}

}  // namespace match
