// The scene tables of replays: the local game with its matches recorded, and
// the playback of a file in the title's place.
#include "game/replay/replay_playback.h"
#include "game/replay/replay_recorder.h"
#include "game/scenes/scenes.h"

const SceneFunction recordedScenes[SceneCount] = {
    RecordedMatchScene,    // SceneMatch
    TitleScene,            // SceneTitle
    PlayerCountScene,      // ScenePlayerCount
    PlayerKindsScene,      // ScenePlayerKinds
    ControllerSetupScene,  // SceneControllerSetup
    MapSelectScene,        // SceneMapSelect
};

const SceneFunction playbackScenes[SceneCount] = {
    MatchScene,            // SceneMatch
    ReplayScene,           // SceneTitle
    PlayerCountScene,      // ScenePlayerCount
    PlayerKindsScene,      // ScenePlayerKinds
    ControllerSetupScene,  // SceneControllerSetup
    MapSelectScene,        // SceneMapSelect
};
