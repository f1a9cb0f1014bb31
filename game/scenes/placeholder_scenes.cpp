// Scenes that are not written yet: each shows the backdrop and answers Esc
// by going where its cancel leads, so a player is never stuck in one.
#include "el/el.h"
#include "game/scenes/menu_input.h"
#include "game/scenes/scenes.h"
#include "game/shell/scene_state.h"

namespace {
void PlaceholderScene(std::int32_t cancelScene) {
    ReadMenuInput();
    if (MenuCancelPushed()) SwitchScene(cancelScene);
    DrawMenuBackdrop();
    elDraw::Present();
}
}  // namespace

void PlayerCountScene() { PlaceholderScene(SceneTitle); }
void PlayerKindsScene() { PlaceholderScene(ScenePlayerCount); }
void ControllerSetupScene() { PlaceholderScene(SceneTitle); }
void MapSelectScene() { PlaceholderScene(ScenePlayerKinds); }
