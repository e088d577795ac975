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

/// A random stream of its own, for a choice that must not move the main source: how often it is
/// drawn from changes nothing else of a seeded run. In a seeded run it is seeded from the run's
/// seed and its id, afresh whenever the run is seeded again; otherwise it is arc4random.
class RandomStream {
public:
    /// The stream with that id (each id draws its own numbers).
    explicit RandomStream(uint64_t id) : id_(id) {}
    /// A uniform 32-bit unsigned number.
    uint32_t next();

private:
    uint64_t id_;
    uint64_t seeding_ = 0;  ///< the seeding of the run that the state below belongs to
    uint64_t state_ = 0;
    uint64_t inc_ = 1;
};

}  // namespace eng
