// The scene tables of an online session: the session is served before every
// scene, a joined machine waits where the title would be, and the match runs
// through the rollback engine.
#include "game/online/online_match.h"
#include "game/online/online_session.h"
#include "game/scenes/scenes.h"

namespace {
// A scene that serves the session first.
template <SceneFunction scene>
void Served() {
    PumpOnline();
    scene();
}
}  // namespace

const SceneFunction hostScenes[SceneCount] = {
    OnlineMatchScene,              // SceneMatch
    Served<TitleScene>,            // SceneTitle
    Served<PlayerCountScene>,      // ScenePlayerCount
    Served<PlayerKindsScene>,      // ScenePlayerKinds
    Served<ControllerSetupScene>,  // SceneControllerSetup
    Served<MapSelectScene>,        // SceneMapSelect
};

const SceneFunction joinedScenes[SceneCount] = {
    OnlineMatchScene,              // SceneMatch
    Served<WaitingScene>,          // SceneTitle
    Served<PlayerCountScene>,      // ScenePlayerCount
    Served<PlayerKindsScene>,      // ScenePlayerKinds
    Served<ControllerSetupScene>,  // SceneControllerSetup
    Served<MapSelectScene>,        // SceneMapSelect
};
