// The game program: its command line, the way of playing it asks for, then
// the shell over that way's scenes.
#include <cstdio>

#include "game/app/command_line.h"
#include "game/app/entry.h"
#include "game/app/frame_stats.h"
#include "game/app/play_mode.h"
#include "game/online/online_match.h"
#include "game/online/online_session.h"
#include "game/replay/replay_recorder.h"
#include "game/replay/replay_setup.h"
#include "platform/desktop_identity.h"
#include "platform/display_check.h"
#include "platform/paths.h"

int main(int argc, char** argv) {
    const int optionsExit = ReadGameOptions(argc, argv, gameOptions, stdout, stderr);
    if (optionsExit >= 0) return optionsExit;
    platform::SetProgramClass("trail-arena");
    // Before the single-copy lock: a copy without a display must not hold it.
    if (const char* problem = platform::DisplayProblem()) {
        std::fprintf(stderr, "%s: %s\n", platform::ThisProgramName(), problem);
        return NoDisplayExitCode;
    }
    platform::SetProgramIcon("data/icon.bmp");
    const PlayMode mode = PickPlayMode(gameOptions, stderr);
    if (mode.scenes == nullptr) return mode.exitCode;
    int exitCode = RunGame(mode.scenes, nullptr, mode.online ? Background::Run : Background::Pause);
    FinishRecording();  // a match still being played when the game ended, local or online
    if (const char* problem = TakeRecordingProblem())
        std::fprintf(stderr, "%s: %s\n", platform::ThisProgramName(), problem);
    exitCode = OnlineExitCode(exitCode);
    CloseOnline();
    if (gameOptions.frameStats) {
        WriteFrameStats(stderr);
        if (mode.online) OnlineTotals().Write(stderr);
    }
    return ReplayExitCode(exitCode);
}
