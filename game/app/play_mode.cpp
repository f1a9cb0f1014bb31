// Picks the scene table of the way of playing and opens what it needs.
#include "game/app/play_mode.h"

#include <string>

#include "game/online/online_replay.h"
#include "game/online/online_session.h"
#include "game/replay/replay_setup.h"
#include "game/scenes/scenes.h"
#include "platform/paths.h"

// Online play is decided first, and its branch never reaches SetUpReplays. Each refusal returns
// with scenes still null, which makes main leave with exitCode before any window is created.
PlayMode PickPlayMode(const GameOptions& options, std::FILE* errors) {
    PlayMode mode;
    if (options.online.host || options.online.join) {
        mode.online = true;
        if (!OpenOnline(options.online, errors)) {
            mode.exitCode = 2;
            return mode;
        }
        std::string reason;
        // Not fatal: the reason is written and the session goes on.
        if (!CheckOnlineReplayFolder(reason))
            std::fprintf(errors, "%s: matches cannot be kept: %s\n", platform::ThisProgramName(),
                         reason.c_str());
        mode.scenes = options.online.host ? hostScenes : joinedScenes;
        return mode;
    }
    std::string line;
    // A line and a refusal are separate results: a line with a negative number is only a notice
    // and the game still runs, while 0 or more becomes the exit code.
    const int refused = SetUpReplays(options.replay, line);
    if (!line.empty()) std::fprintf(errors, "%s: %s\n", platform::ThisProgramName(), line.c_str());
    if (refused >= 0) {
        mode.exitCode = refused;
        return mode;
    }
    mode.scenes = options.replay.replayFile != nullptr ? playbackScenes : recordedScenes;
    return mode;
}
