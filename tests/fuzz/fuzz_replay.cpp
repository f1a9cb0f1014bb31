// Replay files: the check of the whole file, the frame-by-frame reading, and
// a few frames of the rules run silently from the state and input it gives.
#include <cstdlib>

#include "game/match/match_scene.h"
#include "game/match/match_snapshot.h"
#include "game/replay/replay_file.h"
#include "tests/fuzz/scratch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::HeadlessDrivers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReplayHeader header;
    std::uint32_t frames = 0;
    if (CheckReplay(data, size, header, frames) != ReplayProblem::None) return 0;
    LoadMatchState(header.start);
    ReplayCursor cursor;
    StartReplayCursor(cursor, data, size);
    MatchInput input;
    bool hasPrint = false;
    std::uint64_t print = 0;
    std::uint32_t read = 0;
    while (NextReplayFrame(cursor, input, hasPrint, print)) {
        if (read < 40) RunMatchFrameSilently(input);
        ++read;
    }
    if (read != frames) std::abort();  // a checked file reads to its end
    return 0;
}
