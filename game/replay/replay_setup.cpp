// Opening the replay to play back, or choosing where matches are recorded.
#include "game/replay/replay_setup.h"

#include "game/replay/replay_playback.h"
#include "game/replay/replay_recorder.h"

// Settles playback or recording before the game runs: a replay file takes precedence over a record
// file, and a recording path that cannot be used only fills line while the game still starts.
int SetUpReplays(const ReplayOptions& options, std::string& line) {
    line.clear();
    if (options.replayFile != nullptr) {
        const int refused = OpenReplay(options.replayFile, line);
        if (refused >= 0) return refused;
        // The null path keeps playback from being recorded.
        SetRecordPath(nullptr, false);
        return -1;
    }
    if (options.recordFile != nullptr) {
        SetRecordPath(options.recordFile, true);
        CheckRecordPath(line);
    } else {
        std::string reason;
        if (!UseDefaultRecordPath(reason)) line = "matches cannot be kept: " + reason;
    }
    return -1;
}

int ReplayExitCode(int gameExitCode) { return gameExitCode != 0 ? gameExitCode : replayExitCode; }
