#include "table/Dealer.h"

// The base table has no deck of its own; the memory game's table supplies one.
void Dealer::initStockCardWithCut(int, int, int8_t, bool) {}

void Dealer::stockShuffle(int, int*, int8_t) {}

void Dealer::reset(bool) { removeAllChildren(true); }
