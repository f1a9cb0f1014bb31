// The game program: the shell over the real scenes, after its command line.
#include <cstdio>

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
    platform::SetProgramClass("trail-arena");
    // Before the single-copy lock: a copy without a display must not hold it.
    if (const char* problem = platform::DisplayProblem()) {
        std::fprintf(stderr, "%s: %s\n", platform::ProgramName(argc > 0 ? argv[0] : nullptr, "game"),
                     problem);
        return NoDisplayExitCode;
    }
    platform::SetProgramIcon("data/icon.bmp");
    SceneFunction scenes[SceneCount];
    const int replayRefused = PrepareReplayScenes(gameOptions.replay, gameScenes, scenes, stderr);
    if (replayRefused >= 0) return replayRefused;
    const int exitCode = RunGame(scenes);
    FinishRecording();  // a match still being played when the game ended
    if (gameOptions.frameStats) WriteFrameStats(stderr);
    return ReplayExitCode(exitCode);
}
