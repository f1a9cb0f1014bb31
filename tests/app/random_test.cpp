// The game's random generator: the 15-bit linear congruential sequence.
#include <gtest/gtest.h>

#include <ctime>

#include "game/base/random.h"

namespace {

TEST(Random, FollowsTheLinearCongruentialSequence) {
    // seed = seed * 214013 + 2531011 mod 2^32, value = bits 16..30.
    SeedRandom(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected) EXPECT_EQ(Random(), value);

    // From seed 0, values worked out by hand from the formula: the third and
    // the fifth come from seeds with bit 31 set, which never reaches the value.
    SeedRandom(0);
    const int fromZero[] = {38, 7719, 21238, 2437, 8855, 11797};
    for (int value : fromZero) EXPECT_EQ(Random(), value);
    // Values 500 and 1000 of that run, and every value within 0 to 32767.
    SeedRandom(0);
    int values[1000];
    for (int& value : values) {
        value = Random();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
    }
    EXPECT_EQ(values[499], 12797);
    EXPECT_EQ(values[999], 21074);
}

TEST(Random, SeedsFromCalendarSeconds) {
    const std::uint32_t before = static_cast<std::uint32_t>(std::time(nullptr));
    SeedRandomFromClock();
    const std::uint32_t after = static_cast<std::uint32_t>(std::time(nullptr));
    EXPECT_GE(randomSeed, before);
    EXPECT_LE(randomSeed, after);
}

}  // namespace
