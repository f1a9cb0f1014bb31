// The game program: the shell over the real scenes, after its command line.
#include <cstdio>

#include "game/scenes/scenes.h"
#include "game/shell/command_line.h"
#include "game/shell/entry.h"
#include "game/shell/frame_stats.h"

namespace {
const SceneFunction gameScenes[SceneCount] = {
    MatchScene,            // SceneMatch
    TitleScene,            // SceneTitle
    PlayerCountScene,      // ScenePlayerCount
    PlayerKindsScene,      // ScenePlayerKinds
    ControllerSetupScene,  // SceneControllerSetup
    MapSelectScene,        // SceneMapSelect
};
}  // namespace

int main(int argc, char** argv) {
    const int exitCode = ReadGameOptions(argc, argv, gameOptions, stdout, stderr);
    if (exitCode >= 0) return exitCode;
    RunGame(gameScenes);
    if (gameOptions.frameStats) WriteFrameStats(stderr);
    return 0;
}
