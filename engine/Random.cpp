#include "engine/Random.h"

#include <stdlib.h>

namespace eng {

namespace {
// PCG32 (XSH RR), state and stream seeded through splitmix64 so that nearby seeds diverge at once.
struct Pcg32 {
    uint64_t state = 0;
    uint64_t inc = 1;
    uint32_t next() {
        uint64_t old = state;
        state = old * 6364136223846793005ULL + inc;
        uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        uint32_t rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
};

uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

bool g_seeded = false;
Pcg32 g_pcg;
}  // namespace

uint32_t random32() { return g_seeded ? g_pcg.next() : arc4random(); }

void seedRandom(uint64_t seed) {
    uint64_t sm = seed;
    g_pcg.state = 0;
    g_pcg.inc = (splitmix64(sm) << 1u) | 1u;
    g_pcg.next();
    g_pcg.state += splitmix64(sm);
    g_pcg.next();
    g_seeded = true;
}

void useSystemRandom() { g_seeded = false; }

bool isRandomSeeded() { return g_seeded; }

}  // namespace eng
