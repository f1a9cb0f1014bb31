// The game's one pseudo-random generator: a 15-bit linear congruential
// generator, seed = seed * 214013 + 2531011 (mod 2^32), value = bits 16..30.
#pragma once
#include <cstdint>

extern std::uint32_t randomSeed;

void SeedRandom(std::uint32_t seed);
// Seeds with the current calendar time in whole seconds.
void SeedRandomFromClock();
// 0 to 32767.
int Random();
