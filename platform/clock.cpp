// Millisecond clock and sleeps.
#include <SDL.h>
#include <cerrno>
#include <ctime>

#include "platform/clock.h"

namespace platform {
namespace {

void SleepFor(timespec rest) {
    // nanosleep writes the unslept time back into rest, so a signal only interrupts the wait and
    // the loop goes on with what is left.
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {}
}

}  // namespace

// The cast to 32 bits wraps to 0 after about 49.7 days; unsigned subtraction of two readings still
// gives the right interval across one wrap.
std::uint32_t Milliseconds() { return static_cast<std::uint32_t>(SDL_GetTicks64()); }

std::uint64_t Microseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

void SleepMilliseconds(std::uint32_t ms) {
    // nanosleep refuses a nanosecond part of a full second or more, hence the split: 1500 ms
    // becomes 1 s and 500000000 ns.
    SleepFor(timespec{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L});
}

void SleepMicroseconds(std::uint32_t us) {
    SleepFor(timespec{static_cast<time_t>(us / 1000000), static_cast<long>(us % 1000000) * 1000L});
}

std::int64_t CalendarSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace platform
