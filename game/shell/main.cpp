// The game program: the shell over the real scenes. The command line is ignored.
#include "game/scenes/scenes.h"
#include "game/shell/entry.h"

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

int main() {
    RunGame(gameScenes);
    return 0;
}
