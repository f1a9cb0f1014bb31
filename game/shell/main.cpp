// The game program: the shell over the real scenes, after its command line.
#include <cstdio>

#include "game/online/online_play.h"
#include "game/replay/replay_recorder.h"
#include "game/replay/replay_setup.h"
#include "game/scenes/scenes.h"
#include "game/shell/command_line.h"
#include "game/shell/entry.h"
#include "game/shell/frame_stats.h"
#include "platform/desktop_identity.h"
#include "platform/display_check.h"
#include "platform/paths.h"

int main(int argc, char** argv) {
    const int optionsExit = ReadGameOptions(argc, argv, gameOptions, stdout, stderr);
    if (optionsExit >= 0) return optionsExit;
    const bool online = gameOptions.online.host || gameOptions.online.join;
    if (online && (gameOptions.replay.replayFile != nullptr || gameOptions.replay.recordFile != nullptr)) {
        std::fprintf(stderr, "game: --record and --replay do not go with --host or --join\n");
        return 2;
    }
    platform::SetProgramClass("trail-arena");
    // Before the single-copy lock: a copy without a display must not hold it.
    if (const char* problem = platform::DisplayProblem()) {
        std::fprintf(stderr, "%s: %s\n", platform::ProgramName(argc > 0 ? argv[0] : nullptr, "game"),
                     problem);
        return NoDisplayExitCode;
    }
    platform::SetProgramIcon("data/icon.bmp");
    SceneFunction scenes[SceneCount];
    if (online) {
        // A session keeps its own replays of its matches (online_play.h).
        for (int i = 0; i < SceneCount; ++i) scenes[i] = gameScenes[i];
        if (!OpenOnline(gameOptions.online, stderr)) return 2;
    } else {
        const int replayRefused = PrepareReplayScenes(gameOptions.replay, gameScenes, scenes, stderr);
        if (replayRefused >= 0) return replayRefused;
    }
    int exitCode = RunGame(scenes);
    FinishRecording();  // a match still being played when the game ended
    if (OnlineRefused() && exitCode == 0) exitCode = 2;
    CloseOnline();
    if (gameOptions.frameStats) {
        WriteFrameStats(stderr);
        if (online) OnlineTotals().Write(stderr);
    }
    return ReplayExitCode(exitCode);
}
