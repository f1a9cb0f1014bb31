// Replay files of both formats: the check of the whole file, the
// frame-by-frame reading (leave records too), and a few frames of the rules
// run silently from the state, the input and the seats handed to the
// computer that it gives.
// Each input is also tried with its checksum made right, so that changes get
// past the checksum into the records and the state.
#include <cstdlib>
#include <vector>

#include "game/match/match_snapshot.h"
#include "game/replay/replay_file.h"
#include "platform/hash.h"
#include "tests/fuzz/scratch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::HeadlessDrivers();
    return 0;
}

namespace {

void Play(const std::uint8_t* data, std::size_t size) {
    ReplayHeader header;
    std::uint32_t frames = 0;
    if (CheckReplay(data, size, header, frames) != ReplayProblem::None) return;
    LoadMatchState(header.start);
    ReplayCursor cursor;
    StartReplayCursor(cursor, data, size);
    ReplayFrame frame;
    std::uint32_t read = 0;
    std::uint8_t seats = 0;
    while (NextReplayFrame(cursor, frame)) {
        // The computer's seats only ever grow, and only in format 2.
        if ((frame.computerSeats & seats) != seats) std::abort();
        if (frame.computerSeats != 0 && header.formatVersion < 2) std::abort();
        seats = frame.computerSeats;
        if (read < 40) RunReplayFrame(frame, false);
        ++read;
    }
    if (read != frames) std::abort();  // a checked file reads to its end
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Play(data, size);
    if (size < 8) return 0;
    std::vector<std::uint8_t> sealed(data, data + size);
    const std::uint64_t h = platform::Fnv1a(sealed.data(), size - 8);
    for (int i = 0; i < 8; ++i) sealed[size - 8 + i] = static_cast<std::uint8_t>(h >> (8 * i));
    Play(sealed.data(), size);
    return 0;
}
