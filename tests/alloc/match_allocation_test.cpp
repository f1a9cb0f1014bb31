// A match allocates nothing per frame: allocations through SDL and through
// operator new are counted by the test program itself.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/match/match_fixture.h"

namespace {
std::atomic<long> allocations{0};

void* CountedMalloc(size_t size) {
    ++allocations;
    return std::malloc(size);
}
void* CountedCalloc(size_t count, size_t size) {
    ++allocations;
    return std::calloc(count, size);
}
void* CountedRealloc(void* memory, size_t size) {
    ++allocations;
    return std::realloc(memory, size);
}
void CountedFree(void* memory) { std::free(memory); }
}  // namespace

void* operator new(std::size_t size) {
    ++allocations;
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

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
        const long before = allocations.load();
        Frame();
        const long made = allocations.load() - before;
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

int main(int argc, char** argv) {
    // Before SDL allocates anything.
    SDL_SetMemoryFunctions(CountedMalloc, CountedCalloc, CountedRealloc, CountedFree);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
