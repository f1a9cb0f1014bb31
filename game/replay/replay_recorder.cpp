// The recording of the match being played into a replay file, finished on every way out.
#include "game/replay/replay_recorder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/base/scene_state.h"
#include "game/match/match_input.h"
#include "game/match/match_maps.h"
#include "game/match/match_scene.h"
#include "game/match/match_snapshot.h"
#include "game/replay/replay_file.h"
#include "platform/data_path.h"
#include "platform/file_replace.h"

namespace {

char recordPath[1024] = {};
bool complainOnFailure = false;
bool complained = false;

std::string target;     // the file the replay lands in (links followed)
std::string temporary;  // written as the match goes, renamed when done
std::FILE* file = nullptr;
ReplayWriter writer;
MatchSnapshot snapshot;  // the state after a frame, for its fingerprint
std::uint64_t contentHash = 0;
bool contentHashKnown = false;

void Complain(const char* what) {
    if (!complainOnFailure || complained) return;
    complained = true;
    std::fprintf(stderr, "game: cannot %s the replay %s: %s\n", what, recordPath, std::strerror(errno));
}

void Abandon() {
    if (file != nullptr) std::fclose(file);
    file = nullptr;
    if (!temporary.empty()) std::remove(temporary.c_str());
}

void Start() {
    if (file != nullptr) FinishRecording();
    if (recordPath[0] == 0) return;
    target = platform::FollowLinks(recordPath);
    if (target.empty()) {
        errno = ELOOP;
        Complain("write");
        return;
    }
    temporary = target + ".part";
    file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        Complain("write");
        return;
    }
    if (!contentHashKnown) {
        contentHash = MatchContentHash();
        contentHashKnown = true;
    }
    SaveMatchState(snapshot);
    BeginReplay(writer, file, contentHash, snapshot);
}

void AddFrame() {
    if (file == nullptr) return;
    AddReplayFrame(writer, lastFrameInput);
    if (writer.frames % ReplayPrintPeriod == 0) {
        SaveMatchState(snapshot);
        AddReplayPrint(writer, MatchFingerprint(snapshot));
    }
}

}  // namespace

void SetRecordPath(const char* path, bool complain) {
    recordPath[0] = 0;
    complainOnFailure = complain;
    complained = false;
    if (path == nullptr) return;
    if (std::strlen(path) >= sizeof recordPath) {
        errno = ENAMETOOLONG;
        std::snprintf(recordPath, sizeof recordPath, "%.64s...", path);
        Complain("write");
        recordPath[0] = 0;
        return;
    }
    std::strcpy(recordPath, path);
}

bool UseDefaultRecordPath() {
    char path[1024];
    if (!platform::UserDataFilePath("last-match.replay", path, sizeof path)) {
        SetRecordPath(nullptr, false);
        return false;
    }
    SetRecordPath(path, false);
    return true;
}

const char* RecordPath() { return recordPath; }

void RecordedMatchScene() {
    const bool seeding = sceneEntered != 0;
    MatchScene();
    if (seeding) {
        Start();
    } else {
        AddFrame();
    }
    if (currentScene != SceneMatch) FinishRecording();
}

void FinishRecording() {
    if (file == nullptr) return;
    bool ok = EndReplay(writer);
    ok = ::fsync(::fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    file = nullptr;
    if (!ok) {
        Complain("write");
        std::remove(temporary.c_str());
        return;
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        Complain("keep");
        Abandon();
    }
}
