// Frame period figures for --frame-stats, counted in a fixed table.
#include "game/app/frame_stats.h"

namespace {

// The index into the table is the period in whole microseconds, so a period of 16683 us is counted
// at entry 16683, while 100000 us and anything longer is counted at entry 99999.
constexpr int Steps = 100000;  // one a microsecond, 0 to 100 ms; longer periods share the last
constexpr std::uint64_t Over17Microseconds = 17000;

std::uint32_t periodSteps[Steps];
std::uint64_t frames = 0;
std::uint64_t periods = 0;
std::uint64_t longest = 0;
std::uint64_t over17 = 0;
// Means something only while haveLastEnd is true; a break or a new start clears that flag and
// leaves this value stale.
std::uint64_t lastEnd = 0;
std::uint64_t firstFrameDrawn = 0;
bool firstFrameSeen = false;
bool haveLastEnd = false;
bool running = false;

// The period (ms) at or below which `percent` of all periods lie (the longest
// for the last step, which holds everything from 100 ms up).
double PeriodAtPercent(std::uint64_t percent) {
    if (periods == 0) return 0;
    // Rounds up in whole numbers: 3 periods at 50 percent give (150 + 99) / 100 = 2, the second
    // shortest, and 200 periods at 99 percent give rank 198.
    const std::uint64_t rank = (periods * percent + 99) / 100;  // nearest rank, from 1
    std::uint64_t seen = 0;
    for (int step = 0; step < Steps; ++step) {
        seen += periodSteps[step];
        if (seen >= rank) {
            // The last entry mixes lengths from 99.999 ms up, so its index tells no real length
            // and the exact longest stands in for it.
            if (step == Steps - 1) return static_cast<double>(longest) / 1000.0;
            return static_cast<double>(step) / 1000.0;
        }
    }
    return static_cast<double>(longest) / 1000.0;
}

}  // namespace

void StartFrameStats() {
    for (std::uint32_t& count : periodSteps) count = 0;
    frames = periods = longest = over17 = 0;
    haveLastEnd = false;
    firstFrameSeen = false;
    firstFrameDrawn = 0;
    running = true;
}

bool FrameStatsRunning() { return running; }

void MarkFrameEnd(std::uint64_t microseconds) {
    if (!running) return;
    ++frames;
    // The first frame after a start or a break counts as a frame but only sets the starting point.
    // A time earlier than the last one gives no period either, since the unsigned subtraction
    // would wrap to a huge number.
    if (haveLastEnd && microseconds >= lastEnd) {
        const std::uint64_t period = microseconds - lastEnd;
        std::uint64_t step = period;
        // Only the table index is clamped. A period of 120000 us goes to entry 99999, yet longest
        // still receives 120000.
        if (step >= static_cast<std::uint64_t>(Steps)) step = Steps - 1;
        ++periodSteps[step];
        ++periods;
        if (period > longest) longest = period;
        if (period > Over17Microseconds) ++over17;
    }
    lastEnd = microseconds;
    haveLastEnd = true;
}

// Drops only the starting point and keeps all counts, so the loop may call it before each wait
// while the game is inactive.
void BreakFrameStats() { haveLastEnd = false; }

void MarkFirstFrameDrawn(std::uint64_t sinceStart) {
    // RunFrame calls this after every scene call while the figures run, so the flag is what keeps
    // the first time from being overwritten.
    if (!running || firstFrameSeen) return;
    firstFrameSeen = true;
    firstFrameDrawn = sinceStart;
}

// Reads the counters without changing them, so figures can be written in the middle of a run and
// again at exit. Each percentile walks the table from its start.
FrameStatsSummary SummarizeFrameStats() {
    FrameStatsSummary summary;
    summary.frames = frames;
    summary.periods = periods;
    summary.medianMs = PeriodAtPercent(50);
    summary.percentile99Ms = PeriodAtPercent(99);
    summary.longestMs = static_cast<double>(longest) / 1000.0;
    summary.over17Ms = over17;
    summary.firstFrameMs = static_cast<double>(firstFrameDrawn) / 1000.0;
    return summary;
}

void WriteFrameStats(std::FILE* to) {
    const FrameStatsSummary s = SummarizeFrameStats();
    std::fprintf(to,
                 "frame-stats: %llu frames, median %.2f ms, 99th percentile %.2f ms, longest %.2f ms, "
                 "%llu over 17 ms, first frame %.0f ms after start\n",
                 static_cast<unsigned long long>(s.frames), s.medianMs, s.percentile99Ms, s.longestMs,
                 static_cast<unsigned long long>(s.over17Ms), s.firstFrameMs);
}
