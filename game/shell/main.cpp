// The game program: the shell over the real scenes, after its command line.
#include <cstdio>

#include "game/online/online_play.h"
#include "game/scenes/scenes.h"
#include "game/shell/command_line.h"
#include "game/shell/entry.h"
#include "game/shell/frame_stats.h"

int main(int argc, char** argv) {
    const int optionsExit = ReadGameOptions(argc, argv, gameOptions, stdout, stderr);
    if (optionsExit >= 0) return optionsExit;
    if (!OpenOnline(gameOptions.online, stderr)) return 2;
    int exitCode = RunGame(gameScenes);
    const bool online = OnlineHosting() || OnlineJoined();
    if (OnlineRefused() && exitCode == 0) exitCode = 2;
    CloseOnline();
    if (gameOptions.frameStats) {
        WriteFrameStats(stderr);
        if (online) OnlineTotals().Write(stderr);
    }
    return exitCode;
}
