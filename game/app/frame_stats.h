// Frame period figures for --frame-stats. A period runs from the end of one
// frame's wait to the end of the next; a stretch in the background (no frame
// runs) is no period. Periods are counted in a fixed table of 1 us steps, so
// recording allocates nothing and costs the same over any length of run.
#pragma once
#include <cstdint>
#include <cstdio>

struct FrameStatsSummary {
    std::uint64_t frames;    // frames run
    std::uint64_t periods;   // periods measured
    double medianMs;         // 0 without periods
    double percentile99Ms;   // the period that 99 % of the periods do not exceed
    double longestMs;        // exact
    std::uint64_t over17Ms;  // periods longer than 17 ms
    double firstFrameMs;     // from the program's start to the first frame drawn; 0 before it
};

// Starts counting (everything before is forgotten).
void StartFrameStats();
bool FrameStatsRunning();
// One frame ended its wait at this time (microseconds).
void MarkFrameEnd(std::uint64_t microseconds);
// The first frame has been drawn and presented, this long after the program
// started (microseconds); later calls are ignored.
void MarkFirstFrameDrawn(std::uint64_t sinceStart);
// The game goes to the background: the next frame starts no period.
void BreakFrameStats();
FrameStatsSummary SummarizeFrameStats();
// "frame-stats: N frames, median M ms, 99th percentile P ms, longest L ms,
// K over 17 ms, first frame F ms after start"
void WriteFrameStats(std::FILE* to);
