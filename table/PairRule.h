// Which two cards make a pair.
#pragma once

/// The pair key of a card id: its rank 0-12 for ids 0-51, 13 and 14 for the two jokers (52, 53),
/// -1 for an id that names no card.
inline int pairKey(int id) {
    if (id < 0 || id > 53) return -1;
    return id > 51 ? id - 39 : id % 13;
}

/// True when the cards with ids a (turned first) and b pair: same rank in any suits, or two
/// copies of the same joker. A negative id (no card) never pairs.
inline bool isPair(int a, int b) {
    if (a < 0 || b < 0) return false;
    if (a > 51) return a == b;
    return b <= 51 && a % 13 == b % 13;
}
