// Millisecond clock and sleeps (1 ms resolution on this desktop).
#pragma once
#include <cstdint>

namespace platform {
std::uint32_t Milliseconds();  // since an arbitrary start
std::uint64_t Microseconds();  // since an arbitrary start, for measuring
void SleepMilliseconds(std::uint32_t ms);
void SleepMicroseconds(std::uint32_t us);
std::int64_t CalendarSeconds();  // current calendar time in whole seconds
}  // namespace platform
