// The title menu: start, controller set-up, exit.
#include "game/scenes/title_scene.h"

#include "el/el.h"
#include "game/base/resources.h"
#include "game/base/scene_state.h"
#include "game/online/online_session.h"
#include "game/scenes/menu_frame.h"
#include "game/scenes/menu_input.h"
#include "game/scenes/online_overlay.h"
#include "game/scenes/scene_cursors.h"

namespace {

// Runs a three-item menu whose cursor wraps and starts at the first item on entry. One action per
// frame moves the cursor, switches scene or shuts the program down; the paths that shut down, and
// Esc, return before drawing.
constexpr MenuAction titleChain[] = {MenuAction::Up, MenuAction::Down, MenuAction::Decide,
                                     MenuAction::Cancel};

// The items' pictures start 48 rows down the sheet: item 2 goes to y 336 from rows 144 to 192.
void DrawTitleItem(int k) { DrawFlatRegion(192, 240 + 48 * k, menuFlat, 0, 48 + 48 * k, 256, 96 + 48 * k); }

}  // namespace

void TitleScene() {
    if (sceneEntered == 1) titleCursor = 0;
    switch (ReadMenuAction(titleChain)) {
    case MenuAction::Up: titleCursor = (titleCursor + 2) % 3; break;
    case MenuAction::Down: titleCursor = (titleCursor + 1) % 3; break;
    case MenuAction::Decide:
        if (titleCursor == 0) {
            SwitchScene(ScenePlayerCount);
        } else if (titleCursor == 1) {
            SwitchScene(SceneControllerSetup);
        } else {
            elSystem::Shutdown();
            return;
        }
        break;
    case MenuAction::Cancel:
        // Esc moves to the exit item; on it, Esc ends the program. Either
        // way this frame is not drawn.
        if (titleCursor == 2) {
            elSystem::Shutdown();
        } else {
            // Cancel comes once per press, so holding Esc stops here; leaving takes a second
            // press.
            titleCursor = 2;
        }
        return;
    default: break;
    }
    DrawMenuFrame(menuFlat, 3, titleCursor, DrawTitleItem, OnlineHosting() ? DrawHostTitleStatus : nullptr);
}
