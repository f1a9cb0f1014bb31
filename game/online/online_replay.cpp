// Writing an online match's replay beside the local game's last match.
#include "game/online/online_replay.h"

#include "common/input/pad.h"
#include "game/match/match_maps.h"
#include "game/match/match_snapshot.h"
#include "game/replay/replay_recorder.h"
#include "platform/data_path.h"
#include "platform/file_replace.h"

namespace {

// Records one match at a time through a single recorder object. The begin call snapshots the
// present match state and opens the file on it, the frame call appends inputs while adding holds,
// and the finish call closes the recording and hands back its path.
constexpr const char* FileName = "online-match.replay";

ReplayRecording recording;
// Not the same as Recording(recording): it drops when a due fingerprint is missing, while the
// recording stays open for FinishOnlineReplay to close.
bool adding = false;
MatchSnapshot start;

bool Path(char (&path)[1024]) { return platform::UserDataFilePath(FileName, path, sizeof path); }

}  // namespace

bool CheckOnlineReplayFolder(std::string& reason) {
    char path[1024];
    if (!Path(path)) {
        reason = "no data folder can be made";
        return false;
    }
    if (platform::CheckReplacement(path, reason)) return true;
    reason = std::string(path) + ": " + reason;
    return false;
}

void BeginOnlineReplay() {
    std::string reason;
    // The recorder object is reused, so one still open is ended first.
    if (Recording(recording)) FinishOnlineReplay(reason);
    adding = false;
    char path[1024];
    if (!Path(path)) return;
    SaveMatchState(start);
    adding = StartRecording(recording, path, MatchContentHash(), start, reason);
}

void AddOnlineReplayFrame(const FrameInput& input, bool hasPrint, std::uint64_t print) {
    if (!adding || !Recording(recording)) return;
    // A 60th frame needs its fingerprint, or the file would be refused: it ends before.
    const bool printDue = (RecordedFrames(recording) + 1) % ReplayPrintPeriod == 0;
    // With 59 frames recorded the next is a 60th: without its print, that frame and those after it
    // are left out.
    if (printDue && !hasPrint) {
        adding = false;
        return;
    }
    MatchInput in{};
    in.menu = static_cast<std::uint8_t>(input.menu & PadC);
    for (int s = 0; s < MaxPlayers; ++s) in.players[s] = input.pad[s];
    RecordFrame(recording, in, input.computerSeats);
    if (printDue) RecordPrint(recording, print);
}

std::uint32_t OnlineReplayFrames() { return RecordedFrames(recording); }

const char* FinishOnlineReplay(std::string& reason) {
    adding = false;
    return EndRecording(recording, reason) == RecordingEnd::Kept ? RecordingTarget(recording) : nullptr;
}
