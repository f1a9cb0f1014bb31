// Rollback depths as a histogram, and the one line of figures.
#include "game/online/online_stats.h"

void OnlineStats::Rollback(std::uint32_t depth) {
    ++rollbacks;
    // Deeper rollbacks share the last entry: a depth of 40 counts as 32, the most the figures can
    // show.
    ++depthCount[depth > SnapshotSlots ? SnapshotSlots : depth];
}

std::uint32_t OnlineStats::DepthPercentile(double share) const {
    if (rollbacks == 0) return 0;
    // Ten rollbacks, six of depth 1, three of 2, one of 5: the median wants 5 and stops at depth
    // 1, p99 wants 9.9 and goes on to 5.
    const double wanted = share * rollbacks;
    std::uint32_t seen = 0;
    for (std::uint32_t d = 0; d <= SnapshotSlots; ++d) {
        seen += depthCount[d];
        if (seen >= wanted && seen > 0) return d;
    }
    return SnapshotSlots;
}

std::uint32_t OnlineStats::DepthMax() const {
    // Tests before it decrements, so the unsigned d visits 32 down to 0 and then ends.
    for (std::uint32_t d = SnapshotSlots + 1; d-- > 0;)
        if (depthCount[d] > 0) return d;
    return 0;
}

void OnlineStats::Write(std::FILE* to) const {
    const double seconds = framesRun / 60.0;
    std::fprintf(to,
                 "online: %u frames, %u rollbacks (%.2f/s), depth median %u p99 %u max %u, "
                 "waited %u frames for input and %u to keep time\n",
                 framesRun, rollbacks, seconds > 0 ? rollbacks / seconds : 0.0, DepthPercentile(0.5),
                 DepthPercentile(0.99), DepthMax(), waitedForInput, waitedForTime);
}
