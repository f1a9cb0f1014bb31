// Picks the scene table of the way of playing and opens what it needs.
#include "game/app/play_mode.h"

#include "game/online/online_session.h"
#include "game/replay/replay_setup.h"
#include "game/scenes/scenes.h"

PlayMode PickPlayMode(const GameOptions& options, std::FILE* errors) {
    PlayMode mode;
    if (options.online.host || options.online.join) {
        mode.online = true;
        if (!OpenOnline(options.online, errors)) {
            mode.exitCode = 2;
            return mode;
        }
        mode.scenes = options.online.host ? hostScenes : joinedScenes;
        return mode;
    }
    const int refused = SetUpReplays(options.replay, errors);
    if (refused >= 0) {
        mode.exitCode = refused;
        return mode;
    }
    mode.scenes = options.replay.replayFile != nullptr ? playbackScenes : recordedScenes;
    return mode;
}
