// The local game's scene table: the function of every scene number.
#include "game/scenes/scenes.h"

const SceneFunction localScenes[SceneCount] = {
    MatchScene,            // SceneMatch
    TitleScene,            // SceneTitle
    PlayerCountScene,      // ScenePlayerCount
    PlayerKindsScene,      // ScenePlayerKinds
    ControllerSetupScene,  // SceneControllerSetup
    MapSelectScene,        // SceneMapSelect
};
