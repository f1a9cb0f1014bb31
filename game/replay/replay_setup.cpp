// Opening the replay to play back, or choosing where matches are recorded.
#include "game/replay/replay_setup.h"

#include "game/replay/replay_playback.h"
#include "game/replay/replay_recorder.h"

int SetUpReplays(const ReplayOptions& options, std::FILE* errors) {
    if (options.replayFile != nullptr) {
        const int refused = OpenReplay(options.replayFile, errors);
        if (refused >= 0) return refused;
        SetRecordPath(nullptr, false);
        return -1;
    }
    if (options.recordFile != nullptr) {
        SetRecordPath(options.recordFile, true);
    } else {
        UseDefaultRecordPath();
    }
    return -1;
}

int ReplayExitCode(int gameExitCode) { return gameExitCode != 0 ? gameExitCode : replayExitCode; }
