// The one replay writer, and the recording of the local match through it, finished on every way out.
#include "game/replay/replay_recorder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "game/base/scene_state.h"
#include "game/match/match_maps.h"
#include "game/match/match_scene.h"
#include "platform/data_path.h"

namespace {

// Every recording being written, for FinishRecording on the way out.
constexpr int MaxOpen = 4;
// Borrowed pointers: a recording must stay at its address until EndRecording or a new start takes
// it out.
ReplayRecording* open[MaxOpen] = {};

void Register(ReplayRecording* recording) {
    // The whole list is searched before a free slot is used, since a free one may come before the
    // recording's own and would list it twice.
    for (ReplayRecording*& slot : open) {
        if (slot == recording) return;
    }
    for (ReplayRecording*& slot : open) {
        if (slot == nullptr) {
            slot = recording;
            return;
        }
    }
}

void Unregister(const ReplayRecording* recording) {
    for (ReplayRecording*& slot : open) {
        if (slot == recording) slot = nullptr;
    }
}

char problem[1400] = {};
bool problemWaiting = false;

// The local match's recording.
char recordPath[1024] = {};
// Both flags are set anew by SetRecordPath: whether failures are reported at all, and whether this
// path has had its one report.
bool complainOnFailure = false;
bool complained = false;
ReplayRecording local;
MatchSnapshot snapshot;  // the state after a frame, for its fingerprint
// Computed at the first recording and kept for later matches.
std::uint64_t contentHash = 0;
bool contentHashKnown = false;

// Keeps the text for TakeRecordingProblem instead of printing it. A recording that fails in every
// match is reported once for each path set.
void Complain(const char* what, const std::string& reason) {
    if (!complainOnFailure || complained) return;
    complained = true;
    std::snprintf(problem, sizeof problem, "cannot %s the replay %s: %s", what, recordPath, reason.c_str());
    problemWaiting = true;
}

void StartLocal() {
    // A recording still open from the match before is finished and kept; StartRecording alone
    // would throw it away.
    if (Recording(local)) FinishRecording();
    if (recordPath[0] == 0) return;
    if (!contentHashKnown) {
        contentHash = MatchContentHash();
        contentHashKnown = true;
    }
    // Called after the match scene's entry call, so this is the state from which the first
    // recorded frame runs.
    SaveMatchState(snapshot);
    std::string reason;
    if (!StartRecording(local, recordPath, contentHash, snapshot, reason)) Complain("write", reason);
}

void AddLocalFrame() {
    if (!Recording(local)) return;
    RecordFrame(local, lastFrameInput);
    // The state is saved after the frame has run, at frames 60, 120 and so on, where the readers
    // expect a fingerprint.
    if (RecordedFrames(local) % ReplayPrintPeriod == 0) {
        SaveMatchState(snapshot);
        RecordPrint(local, MatchFingerprint(snapshot));
    }
}

void FinishLocal() {
    std::string reason;
    if (EndRecording(local, reason) == RecordingEnd::Failed) Complain("keep", reason);
}

}  // namespace

// Anything unfinished in this recording is abandoned first. The writer borrows the stream that
// recording.file holds, and the recording is listed only once it is open, so a failed start leaves
// nothing to finish.
bool StartRecording(ReplayRecording& recording, const char* path, std::uint64_t hash,
                    const MatchSnapshot& start, std::string& reason) {
    platform::AbandonReplacement(recording.file);
    Unregister(&recording);
    if (!platform::BeginReplacement(recording.file, path, reason)) return false;
    BeginReplay(recording.writer, recording.file.stream, hash, start);
    Register(&recording);
    return true;
}

bool Recording(const ReplayRecording& recording) { return recording.file.stream != nullptr; }

void RecordFrame(ReplayRecording& recording, const MatchInput& input, std::uint8_t computerSeats) {
    if (Recording(recording)) AddReplayFrame(recording.writer, input, computerSeats);
}

void RecordPrint(ReplayRecording& recording, std::uint64_t fingerprint) {
    if (Recording(recording)) AddReplayPrint(recording.writer, fingerprint);
}

std::uint32_t RecordedFrames(const ReplayRecording& recording) {
    return Recording(recording) ? recording.writer.frames : 0;
}

const char* RecordingTarget(const ReplayRecording& recording) { return recording.file.shown.c_str(); }

// The recording leaves the list on every path. Reason is set only when the result is Failed,
// either here or by CommitReplacement.
RecordingEnd EndRecording(ReplayRecording& recording, std::string& reason) {
    Unregister(&recording);
    if (!Recording(recording)) return RecordingEnd::None;
    // A match left before its first frame is dropped, not committed to the target path.
    if (recording.writer.frames == 0) {
        platform::AbandonReplacement(recording.file);
        return RecordingEnd::NoFrames;
    }
    if (!EndReplay(recording.writer)) {
        reason = "cannot write (the disk is full?)";
        platform::AbandonReplacement(recording.file);
        return RecordingEnd::Failed;
    }
    return platform::CommitReplacement(recording.file, reason) ? RecordingEnd::Kept : RecordingEnd::Failed;
}

void SetRecordPath(const char* path, bool complain) {
    recordPath[0] = 0;
    // Set before the length test, because Complain reads both flags.
    complainOnFailure = complain;
    complained = false;
    if (path == nullptr) return;
    if (std::strlen(path) >= sizeof recordPath) {
        // The shortened path is there only for Complain to print, then it is emptied so that
        // StartLocal records nothing. 1023 characters still fit; 1024 are too many.
        std::snprintf(recordPath, sizeof recordPath, "%.64s...", path);
        Complain("write", "the path is too long");
        recordPath[0] = 0;
        return;
    }
    std::strcpy(recordPath, path);
}

bool UseDefaultRecordPath(std::string& reason) {
    // Cleared first, so a failure below leaves recording off instead of keeping an older path.
    SetRecordPath(nullptr, false);
    char path[1024];
    if (!platform::UserDataFilePath("last-match.replay", path, sizeof path)) {
        reason = std::string("no data folder can be made (") + std::strerror(errno) + ")";
        return false;
    }
    if (!platform::CheckReplacement(path, reason)) {
        reason = std::string(path) + ": " + reason;
        return false;
    }
    SetRecordPath(path, false);
    return true;
}

const char* RecordPath() { return recordPath; }

bool CheckRecordPath(std::string& line) {
    // Looked at before recordPath, which is empty after a path too long and would pass as nothing
    // to check.
    if (problemWaiting) {  // a path too long, say
        problemWaiting = false;
        line = problem;
        return false;
    }
    std::string reason;
    if (recordPath[0] == 0 || platform::CheckReplacement(recordPath, reason)) return true;
    line = std::string("cannot write the replay ") + recordPath + ": " + reason;
    complained = true;  // said once, here
    return false;
}

void RecordedMatchScene() {
    // Read before MatchScene runs, as the scene may change it. The entry call only starts the
    // recording; each later call adds the frame just run.
    const bool seeding = sceneEntered != 0;
    MatchScene();
    if (seeding) {
        StartLocal();
    } else {
        AddLocalFrame();
    }
    // Tested after the frame is added, so the frame that leaves the match is still in the file.
    if (currentScene != SceneMatch) FinishLocal();
}

void FinishRecording() {
    // The local one goes first so that its failure reaches Complain; reasons from the others are
    // dropped. EndRecording empties the slot being visited, which is harmless in a fixed array.
    FinishLocal();
    for (ReplayRecording* recording : open) {
        if (recording == nullptr) continue;
        std::string reason;
        EndRecording(*recording, reason);
    }
}

// Gives each problem once. The text stays in a shared buffer that the next complaint overwrites.
const char* TakeRecordingProblem() {
    if (!problemWaiting) return nullptr;
    problemWaiting = false;
    return problem;
}
