// The system random source in the browser: xoshiro256** seeded from getentropy (the browser's
// crypto.getRandomValues), reseeded now and then.
#include <cstring>
#include <unistd.h>

#include "engine/backend/web/WebCompat.h"

namespace {

uint64_t g_s[4];
uint32_t g_left = 0;

uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

void reseed() {
    uint64_t seed[4] = {};
    if (getentropy(seed, sizeof seed) != 0 || (seed[0] | seed[1] | seed[2] | seed[3]) == 0) {
        // No entropy source: still a valid, if predictable, state.
        seed[0] = 0x9E3779B97F4A7C15ULL;
    }
    std::memcpy(g_s, seed, sizeof g_s);
    g_left = 1u << 20;
}

}  // namespace

extern "C" uint32_t arc4random(void) {
    if (g_left == 0) reseed();
    --g_left;
    const uint64_t result = rotl(g_s[1] * 5, 7) * 9;
    const uint64_t t = g_s[1] << 17;
    g_s[2] ^= g_s[0];
    g_s[3] ^= g_s[1];
    g_s[1] ^= g_s[2];
    g_s[0] ^= g_s[3];
    g_s[2] ^= t;
    g_s[3] = rotl(g_s[3], 45);
    return static_cast<uint32_t>(result >> 32);
}
