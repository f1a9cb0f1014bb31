// The choice of two, three or four players.
#include "game/scenes/player_count_scene.h"

#include "game/base/resources.h"
#include "game/base/scene_state.h"
#include "game/match/match_settings.h"
#include "game/online/online_session.h"
#include "game/scenes/menu_frame.h"
#include "game/scenes/menu_input.h"
#include "game/scenes/online_overlay.h"
#include "game/scenes/scene_cursors.h"

namespace {

// Takes at most one menu action per frame, moves the cursor or switches scene with it, then draws
// the three items. The chain's order decides between keys that hold in the same frame: Up wins
// over Decide.
constexpr MenuAction countChain[] = {MenuAction::Up, MenuAction::Down, MenuAction::Decide,
                                     MenuAction::Cancel};

void DrawCountItem(int k) { DrawFlatRegion(144, 120 + 80 * k, subFlat, 0, 80 * k, 272, 80 * k + 80); }

}  // namespace

void PlayerCountScene() {
    // Two players under the cursor at every entry, whatever playerCount holds.
    if (sceneEntered == 1) countCursor = 0;
    switch (ReadMenuAction(countChain)) {
    // Adding 2 steps back one without a negative remainder: from item 0, (0 + 2) % 3 gives 2, the
    // last item.
    case MenuAction::Up: countCursor = (countCursor + 2) % 3; break;
    case MenuAction::Down: countCursor = (countCursor + 1) % 3; break;
    case MenuAction::Decide:
        // Cursor 0 to 2 becomes 2 to 4 players.
        playerCount = countCursor + 2;
        SwitchScene(ScenePlayerKinds);
        break;
    case MenuAction::Cancel: SwitchScene(SceneTitle); break;
    default: break;
    }
    DrawMenuFrame(subFlat, 3, countCursor, DrawCountItem, OnlineHosting() ? DrawHostCountStatus : nullptr);
}
