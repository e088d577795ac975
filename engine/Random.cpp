#include "engine/Random.h"

#include <stdlib.h>

namespace eng {

namespace {
// PCG32 (XSH RR), state and stream seeded through splitmix64 so that nearby seeds diverge at once.
uint32_t pcgNext(uint64_t& state, uint64_t inc) {
    uint64_t old = state;
    state = old * 6364136223846793005ULL + inc;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

struct Pcg32 {
    uint64_t state = 0;
    uint64_t inc = 1;
    uint32_t next() { return pcgNext(state, inc); }
};

uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Seeds a generator from a seed through splitmix64, so that nearby seeds diverge at once.
void seedPcg(uint64_t seed, uint64_t& state, uint64_t& inc) {
    uint64_t sm = seed;
    state = 0;
    inc = (splitmix64(sm) << 1u) | 1u;
    pcgNext(state, inc);
    state += splitmix64(sm);
    pcgNext(state, inc);
}

bool g_seeded = false;
uint64_t g_seed = 0;
uint64_t g_seedings = 0;  // how often the run was seeded: a stream reseeds when this moves
Pcg32 g_pcg;
}  // namespace

uint32_t random32() { return g_seeded ? g_pcg.next() : arc4random(); }

void seedRandom(uint64_t seed) {
    seedPcg(seed, g_pcg.state, g_pcg.inc);
    g_seeded = true;
    g_seed = seed;
    ++g_seedings;
}

void useSystemRandom() { g_seeded = false; }

bool isRandomSeeded() { return g_seeded; }

uint32_t RandomStream::next() {
    if (!g_seeded) return arc4random();
    if (seeding_ != g_seedings) {
        // The stream's seed mixes its id into the run's, so no two streams share a sequence.
        uint64_t mix = id_;
        seedPcg(g_seed ^ splitmix64(mix), state_, inc_);
        seeding_ = g_seedings;
    }
    return pcgNext(state_, inc_);
}

}  // namespace eng
