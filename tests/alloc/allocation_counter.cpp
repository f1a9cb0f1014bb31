// The allocation counter of the allocation tests.
#include "tests/alloc/allocation_counter.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Counts allocations by replacing the global operator new and giving SDL counting versions of the
// C allocation functions, all adding to one atomic counter. Tests compare its value before and
// after some work; frees do not lower it.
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
    // malloc may return null for zero bytes, which operator new must not do.
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

long AllocationCount() { return allocations.load(); }

void CountSdlAllocations() {
    SDL_SetMemoryFunctions(CountedMalloc, CountedCalloc, CountedRealloc, CountedFree);
}
