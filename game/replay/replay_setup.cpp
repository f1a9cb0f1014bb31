// The scene table of a recorded match or of a replay played back.
#include "game/replay/replay_setup.h"

#include "game/replay/replay_playback.h"
#include "game/replay/replay_recorder.h"

// Copies the game's table and swaps a single entry in it, either the title for playback or the
// match for recording; scene numbers start at 1, so each slot is the number minus one.
int PrepareReplayScenes(const ReplayOptions& options, const SceneFunction game[SceneCount],
                        SceneFunction scenes[SceneCount], std::FILE* errors) {
    for (int i = 0; i < SceneCount; ++i) scenes[i] = game[i];
    if (options.replayFile != nullptr) {
        const int refused = OpenReplay(options.replayFile, errors);
        if (refused >= 0) return refused;
        SetRecordPath(nullptr, false);
        scenes[SceneTitle - 1] = ReplayScene;
        return -1;
    }
    if (options.recordFile != nullptr) {
        SetRecordPath(options.recordFile, true);
    } else {
        UseDefaultRecordPath();
    }
    scenes[SceneMatch - 1] = RecordedMatchScene;
    return -1;
}

// The game's own failure wins: 1 with a replay code of 2 gives 1, while 0 with 2 gives 2.
int ReplayExitCode(int gameExitCode) { return gameExitCode != 0 ? gameExitCode : replayExitCode; }
