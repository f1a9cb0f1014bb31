// Figures of an online match: rollbacks and their depth, frames waited.
#pragma once
#include <cstdint>
#include <cstdio>

#include "game/online/frame_input.h"

struct OnlineStats {
    std::uint32_t framesRun = 0;
    std::uint32_t rollbacks = 0;
    std::uint32_t depthCount[SnapshotSlots + 1] = {};  // rollbacks of each depth
    std::uint32_t waitedForInput = 0;
    std::uint32_t waitedForTime = 0;
    std::uint32_t longestPrediction = 0;

    void Rollback(std::uint32_t depth);
    // The depth below which share (0..1) of all rollbacks lie; 0 without any.
    std::uint32_t DepthPercentile(double share) const;
    std::uint32_t DepthMax() const;
    // One line: frames, rollbacks per second at 60 frames a second, depths, waits.
    void Write(std::FILE* to) const;
};
