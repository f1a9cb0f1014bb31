// Frame pacing: sleep the rest of the period less 3 ms, then poll the clock.
#include "el/system.h"
#include "el/testing.h"
#include "platform/clock.h"

namespace elSystem {
namespace {
void RealYield() { platform::SleepMicroseconds(100); }  // at most 0.1 ms per step
void RealSleep(std::uint32_t ms) { platform::SleepMilliseconds(ms); }

Clock clock = {platform::Milliseconds, RealSleep, RealYield};
std::uint32_t period = 16;
std::uint32_t lastEnd = 0;  // clock value at the end of the previous wait
}  // namespace

void SetFramePeriod(std::uint32_t ms) { period = ms; }

void SetClock(const Clock& newClock) {
    clock = newClock;
    if (clock.now == nullptr) clock.now = platform::Milliseconds;
    if (clock.sleep == nullptr) clock.sleep = RealSleep;
    lastEnd = clock.now();
}

void UseRealClock() { SetClock(Clock{platform::Milliseconds, RealSleep, RealYield}); }

void FrameWait() {
    std::uint32_t elapsed = clock.now() - lastEnd;  // unsigned: survives wrap-around
    if (elapsed < period) {
        std::uint32_t rest = period - elapsed;
        if (rest > 3) clock.sleep(rest - 3);
        while (clock.now() - lastEnd < period) {
            if (clock.yield != nullptr) clock.yield();
        }
    }
    lastEnd = clock.now();
}

}  // namespace elSystem
