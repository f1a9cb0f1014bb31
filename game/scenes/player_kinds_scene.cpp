// Human or computer for each player in the match.
#include "game/scenes/player_kinds_scene.h"

#include "el/el.h"
#include "game/match/match_settings.h"
#include "game/scenes/menu_frame.h"
#include "game/scenes/menu_input.h"
#include "game/scenes/scene_cursors.h"
#include "game/shell/resources.h"
#include "game/shell/scene_state.h"

std::int32_t kindCursor = 0;

namespace {

constexpr MenuAction kindChain[] = {MenuAction::Up, MenuAction::Down, MenuAction::Decide, MenuAction::Cancel,
                                    MenuAction::Sideways};

// playerCount as a row count: 2 to 4 whatever was stored.
int Rows() {
    if (playerCount < 2) return 2;
    return playerCount > MaxPlayers ? MaxPlayers : playerCount;
}

// The player's label, the human and computer labels, then the pointer
// before the chosen one (never transparent: the pointer flat keeps opacity 1).
void DrawKindRow(int k) {
    const int y = 120 + 64 * k;
    DrawFlatRegion(40, y, subFlat, 272, 48 * k, 336, 48 * k + 48);
    DrawFlatRegion(152, y, subFlat, 0, 240, 192, 288);
    DrawFlatRegion(392, y, subFlat, 0, 288, 112, 336);
    el4D::Flat::Draw(static_cast<float>(134 + 224 * playerIsCom[k]), static_cast<float>(136 + 64 * k),
                     cursorFlat);
}

}  // namespace

void PlayerKindsScene() {
    if (sceneEntered == 1) kindCursor = 0;
    const int n = Rows();
    switch (ReadMenuAction(kindChain)) {
    case MenuAction::Up: kindCursor = (kindCursor + n - 1) % n; break;
    case MenuAction::Down: kindCursor = (kindCursor + 1) % n; break;
    case MenuAction::Decide: SwitchScene(SceneMapSelect); break;
    case MenuAction::Cancel: SwitchScene(ScenePlayerCount); break;
    case MenuAction::Sideways: playerIsCom[kindCursor] = (playerIsCom[kindCursor] + 1) % 2; break;
    default: break;
    }
    DrawMenuFrame(subFlat, n, kindCursor, DrawKindRow);
}
