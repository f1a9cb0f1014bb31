// The match until it is written: shows the backdrop and goes back to the
// title on Esc, so a player is never stuck in it.
#include "common/input/key_config.h"
#include "common/input/pad.h"
#include "el/el.h"
#include "game/scenes/scenes.h"
#include "game/shell/resources.h"
#include "game/shell/scene_state.h"

void MatchScene() {
    UpdatePad(menuPad, menuKeys, 0);
    if (menuPad.pushed & PadB) SwitchScene(SceneTitle);
    elDraw::ClearScreen();
    elDraw::Blit(0, 0, titleBackImage, 0, 0, 640, 480);
    elDraw::Present();
}
