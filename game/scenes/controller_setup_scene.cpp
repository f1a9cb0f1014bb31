// Keyboard or joystick for each player, and which joystick.
#include "game/scenes/controller_setup_scene.h"

#include "el/el.h"
#include "game/base/resources.h"
#include "game/base/scene_state.h"
#include "game/match/match_settings.h"
#include "game/scenes/menu_frame.h"
#include "game/scenes/menu_input.h"
#include "game/scenes/scene_cursors.h"

namespace {

constexpr int BackRow = 4;
constexpr MenuAction setupChain[] = {MenuAction::Up, MenuAction::Down, MenuAction::Decide,
                                     MenuAction::Sideways, MenuAction::Cancel};

// A player row: the joystick number (shown whatever the device), the
// player's label, the keyboard and joystick labels, then the pointer before
// the chosen device. The back row is its label alone.
void DrawSetupRow(int k) {
    if (k == BackRow) {
        DrawFlatRegion(152, 376, subFlat, 0, 336, 112, 400);
        return;
    }
    const int y = 120 + 64 * k;
    const int j = playerJoystick[k];
    DrawFlatRegion(504, y, subFlat, 336, 48 * j, 432, 48 * j + 48);
    DrawFlatRegion(40, y, subFlat, 272, 48 * k, 336, 48 * k + 48);
    DrawFlatRegion(152, y, subFlat, 0, 448, 192, 496);
    DrawFlatRegion(392, y, subFlat, 0, 400, 192, 448);
    el4D::Flat::Draw(static_cast<float>(134 + 224 * playerDevice[k]), static_cast<float>(136 + 64 * k),
                     cursorFlat);
}

}  // namespace

void ControllerSetupScene() {
    if (sceneEntered == 1) setupCursor = 0;
    switch (ReadMenuAction(setupChain)) {
    case MenuAction::Up: setupCursor = (setupCursor + 4) % 5; break;
    case MenuAction::Down: setupCursor = (setupCursor + 1) % 5; break;
    case MenuAction::Decide:
        if (setupCursor == BackRow) {
            SwitchScene(SceneTitle);
        } else if (playerDevice[setupCursor] == 1) {
            // Only a joystick player has a joystick number to step.
            playerJoystick[setupCursor] = (playerJoystick[setupCursor] + 1) % 4;
        }
        break;
    case MenuAction::Sideways:
        if (setupCursor != BackRow) playerDevice[setupCursor] = (playerDevice[setupCursor] + 1) % 2;
        break;
    case MenuAction::Cancel: SwitchScene(SceneTitle); break;
    default: break;
    }
    DrawMenuFrame(subFlat, 5, setupCursor, DrawSetupRow);
}
