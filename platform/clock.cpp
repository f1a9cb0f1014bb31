// Monotonic clocks, sleeps, and the process's age.
#include <SDL.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/clock.h"

namespace platform {
namespace {

void SleepFor(timespec rest) {
    // nanosleep writes the unslept time back into rest, so a signal only interrupts the wait and
    // the loop goes on with what is left.
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {}
}

// Field 22 of /proc/self/stat: the start time in clock ticks after boot, 0
// when unknown.
unsigned long long StartTicks() {
    std::FILE* file = std::fopen("/proc/self/stat", "r");
    if (file == nullptr) return 0;
    char text[1024];
    const std::size_t got = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[got] = 0;
    const char* field = std::strrchr(text, ')');  // after the program name, which may hold spaces
    if (field == nullptr) return 0;
    unsigned long long startTicks = 0;
    // State is field 3; fields 4 to 21 are skipped.
    if (std::sscanf(field + 1,
                    " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                    &startTicks) != 1) {
        return 0;
    }
    return startTicks;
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

std::uint64_t Nanoseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}

void SleepUntilNanoseconds(std::uint64_t deadline) {
    const timespec until{static_cast<time_t>(deadline / 1000000000u),
                         static_cast<long>(deadline % 1000000000u)};
    // An absolute deadline: a signal that cuts the sleep short costs no drift.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {}
}

void YieldProcessor() { sched_yield(); }

std::uint64_t ProcessAgeMicroseconds() {
    // The start never changes: one read of /proc, however often this is asked.
    static const unsigned long long startTicks = StartTicks();
    if (startTicks == 0) return 0;
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now;
    if (ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return 0;
    const std::uint64_t nowMicroseconds =
        static_cast<std::uint64_t>(now.tv_sec) * 1000000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
    const std::uint64_t startMicroseconds =
        startTicks * 1000000u / static_cast<std::uint64_t>(ticksPerSecond);
    return nowMicroseconds > startMicroseconds ? nowMicroseconds - startMicroseconds : 0;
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
