// The game program: the shell over the real scenes, after its command line.
#include <cstdio>

#include "game/scenes/scenes.h"
#include "game/shell/command_line.h"
#include "game/shell/entry.h"
#include "game/shell/frame_stats.h"

int main(int argc, char** argv) {
    const int optionsExit = ReadGameOptions(argc, argv, gameOptions, stdout, stderr);
    if (optionsExit >= 0) return optionsExit;
    const int exitCode = RunGame(gameScenes);
    if (gameOptions.frameStats) WriteFrameStats(stderr);
    return exitCode;
}
