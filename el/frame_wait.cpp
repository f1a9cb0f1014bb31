// Frame pacing: frames end on deadlines one period apart. The wait sleeps to
// shortly before the deadline, then yields the processor until it is there.
#include "el/frame_schedule.h"
#include "el/system.h"
#include "el/testing.h"
#include "platform/clock.h"

namespace elSystem {
namespace {

constexpr std::uint64_t NanosecondsPerMillisecond = 1000000;

Clock clock = {platform::Nanoseconds, platform::SleepUntilNanoseconds, platform::YieldProcessor};
std::uint64_t period = 16 * NanosecondsPerMillisecond;
// Starts far in the past: the first frame ends where it is, and a schedule starts there.
el::FrameSchedule schedule;

}  // namespace

void SetFramePeriod(std::uint32_t ms) { period = ms * NanosecondsPerMillisecond; }

void SetClock(const Clock& newClock) {
    clock = newClock;
    if (clock.now == nullptr) clock.now = platform::Nanoseconds;
    if (clock.sleepUntil == nullptr) clock.sleepUntil = platform::SleepUntilNanoseconds;
    schedule.Start(clock.now(), period);
}

void UseRealClock() {
    SetClock(Clock{platform::Nanoseconds, platform::SleepUntilNanoseconds, platform::YieldProcessor});
}

void FrameWait() {
    const std::uint64_t now = clock.now();
    const std::uint64_t end = schedule.End(now, period);
    if (!el::FrameSchedule::Before(now, end)) return;
    // The sleep wakes late by up to a scheduler's tick; what is left after an
    // early enough wake-up is waited out on the clock itself.
    if (end - now > el::FrameWakeAhead) clock.sleepUntil(end - el::FrameWakeAhead);
    while (el::FrameSchedule::Before(clock.now(), end)) {
        if (clock.yield != nullptr) clock.yield();
    }
}

}  // namespace elSystem
