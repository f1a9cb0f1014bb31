// A match allocates nothing per frame: allocations through SDL and through
// operator new are counted by the test program itself.
#include <gtest/gtest.h>

#include "tests/alloc/allocation_counter.h"
#include "tests/match/match_fixture.h"

namespace matchtest {
namespace {

class MatchAllocation : public MatchTest {};

TEST_F(MatchAllocation, FramesOfFourComputersAllocateNothingOnceWarm) {
    // Every glyph a count can show, drawn once.
    elDraw::Text(0, 0, "(0123456789)");
    EnterMatch(4, true, MapRandom, 99);
    int roundStarts = 0;
    long roundStartAllocations = 0;
    long otherAllocations = 0;
    for (int f = 0; f < 6000; ++f) {
        const bool starting = !roundInitialised;
        const long before = AllocationCount();
        Frame();
        const long made = AllocationCount() - before;
        if (f < 60) continue;  // the first frames warm the caches
        if (starting) {
            ++roundStarts;
            roundStartAllocations += made;
        } else {
            otherAllocations += made;
        }
    }
    EXPECT_GT(roundStarts, 5);
    EXPECT_EQ(otherAllocations, 0);
    EXPECT_EQ(roundStartAllocations, 0);
}

}  // namespace
}  // namespace matchtest
