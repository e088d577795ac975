// The one random source of the game: the C library's arc4random by default; a seeded
// deterministic generator when a seed is given, so that a scripted run replays exactly.
#pragma once

#include <cstdint>

namespace eng {

/// A uniform 32-bit unsigned number.
uint32_t random32();
/// Switches to the deterministic generator, seeded.
void seedRandom(uint64_t seed);
/// Switches back to arc4random.
void useSystemRandom();
/// True when the deterministic generator is in use.
bool isRandomSeeded();

}  // namespace eng
