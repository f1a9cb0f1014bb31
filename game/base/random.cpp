// The game's pseudo-random generator.
#include "game/base/random.h"

#include <ctime>

// Advances one shared 32-bit state per draw, so the same seed and call order repeat the sequence;
// seed 1 first yields 41.
std::uint32_t randomSeed = 1;

void SeedRandom(std::uint32_t seed) { randomSeed = seed; }

void SeedRandomFromClock() { SeedRandom(static_cast<std::uint32_t>(std::time(nullptr))); }

int Random() {
    randomSeed = randomSeed * 214013u + 2531011u;
    return static_cast<int>((randomSeed >> 16) & 0x7FFF);
}
