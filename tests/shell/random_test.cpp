// The game's random generator: the 15-bit linear congruential sequence.
#include <gtest/gtest.h>

#include <ctime>

#include "game/shell/random.h"

namespace {

TEST(Random, FollowsTheLinearCongruentialSequence) {
    // seed = seed * 214013 + 2531011 mod 2^32, value = bits 16..30.
    SeedRandom(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected) EXPECT_EQ(Random(), value);

    // Bit 31 of the seed never reaches the value.
    SeedRandom(0);
    for (int i = 0; i < 1000; ++i) {
        const std::uint32_t next = randomSeed * 214013u + 2531011u;
        const int value = Random();
        EXPECT_EQ(value, static_cast<int>((next >> 16) & 0x7FFF));
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 32767);
    }
}

TEST(Random, SeedsFromCalendarSeconds) {
    const std::uint32_t before = static_cast<std::uint32_t>(std::time(nullptr));
    SeedRandomFromClock();
    const std::uint32_t after = static_cast<std::uint32_t>(std::time(nullptr));
    EXPECT_GE(randomSeed, before);
    EXPECT_LE(randomSeed, after);
}

}  // namespace
