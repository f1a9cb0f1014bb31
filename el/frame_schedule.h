// The frame wait's schedule: when each frame ends, as plain arithmetic over a
// monotonic clock in nanoseconds, so that it runs the same on a fake clock.
#pragma once
#include <cstdint>

namespace el {

// How long before a deadline the frame wait's sleep ends; the rest is spent
// yielding the processor while watching the clock. Short enough to cost
// little of a core, long enough for a timer's usual lateness.
constexpr std::uint64_t FrameWakeAhead = 250000;  // ns

// Frames end on deadlines one period apart: a wait that wakes late does not
// move the next deadline (no drift), and the next frame makes up for it. A
// frame whose work overruns its deadline by a whole period or more starts a
// new schedule at its own end instead of running the frames it missed back
// to back; so the next deadline always lies ahead. Differences are taken modulo 2^64, so a clock that wraps
// keeps the schedule.
struct FrameSchedule {
    std::uint64_t deadline = 0;  // where the frame being run ends

    // A schedule whose first frame ends one period after `now`.
    void Start(std::uint64_t now, std::uint64_t period) { deadline = now + period; }

    // Asked when a frame's work is done, at `now`: the time its wait runs to
    // (`now` or earlier: no wait). Moves the schedule on to the next frame.
    std::uint64_t End(std::uint64_t now, std::uint64_t period) {
        if (!Before(now, deadline) && now - deadline >= period) {
            deadline = now + period;
            return now;
        }
        const std::uint64_t end = deadline;
        deadline += period;
        return end;
    }

    // Whether a comes before b on a clock that may wrap.
    static bool Before(std::uint64_t a, std::uint64_t b) { return static_cast<std::int64_t>(a - b) < 0; }
};

}  // namespace el
