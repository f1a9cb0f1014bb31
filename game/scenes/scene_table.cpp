// The game's scene table: each scene function at its scene number's place.
#include "game/scenes/scenes.h"

const SceneFunction gameScenes[SceneCount] = {
    MatchScene,            // SceneMatch
    TitleScene,            // SceneTitle
    PlayerCountScene,      // ScenePlayerCount
    PlayerKindsScene,      // ScenePlayerKinds
    ControllerSetupScene,  // SceneControllerSetup
    MapSelectScene,        // SceneMapSelect
};
