// Monotonic clocks and sleeps; the process's age.
#pragma once
#include <cstdint>

namespace platform {
std::uint32_t Milliseconds();  // since an arbitrary start
std::uint64_t Microseconds();  // since an arbitrary start, for measuring
// The same monotonic clock as Microseconds, in nanoseconds: for deadlines.
std::uint64_t Nanoseconds();
// Sleeps until Nanoseconds() reads at least `deadline` (at once when it has
// passed); the kernel may wake the caller late, never early.
void SleepUntilNanoseconds(std::uint64_t deadline);
// Lets another thread that is ready to run have the processor, then returns.
void YieldProcessor();
// How long ago this process was started (to the kernel's 10 ms ticks), in
// microseconds; 0 when unknown. The start time is read once, on the first call.
std::uint64_t ProcessAgeMicroseconds();
void SleepMilliseconds(std::uint32_t ms);
void SleepMicroseconds(std::uint32_t us);
std::int64_t CalendarSeconds();  // current calendar time in whole seconds
}  // namespace platform
