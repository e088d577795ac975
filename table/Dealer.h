// The general card table: a layer that builds a stock of cards, shuffles it and clears it.
#pragma once

#include <cstdint>

#include "engine/Node.h"

class Dealer : public eng::Layer {
public:
    std::string typeName() const override { return "Dealer"; }

    /// Builds a fresh, shuffled board of `cardCount` cards for a number of players.
    virtual void initStockCardWithCut(int players, int cardCount, int8_t bgType, bool simpleFaces);
    /// Fills `faces` with `cardCount` face numbers in a random order.
    virtual void stockShuffle(int cardCount, int* faces, int8_t unused);
    /// Takes every card off the table.
    virtual void reset(bool unused);
};
