// The scene table: the function of every scene number.
#include "game/online/online_play.h"
#include "game/scenes/scenes.h"

namespace {
// A menu scene that serves the session of a hosted game first (nothing
// without one).
template <SceneFunction scene>
void Served() {
    PumpOnline();
    scene();
}
}  // namespace

const SceneFunction gameScenes[SceneCount] = {
    LocalOrOnlineMatchScene,       // SceneMatch
    TitleOrWaitingScene,           // SceneTitle
    Served<PlayerCountScene>,      // ScenePlayerCount
    Served<PlayerKindsScene>,      // ScenePlayerKinds
    Served<ControllerSetupScene>,  // SceneControllerSetup
    Served<MapSelectScene>,        // SceneMapSelect
};
