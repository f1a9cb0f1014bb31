// Human or computer for each player in the match.
#include "game/scenes/player_kinds_scene.h"

#include "el/el.h"
#include "game/base/resources.h"
#include "game/base/scene_state.h"
#include "game/match/match_settings.h"
#include "game/online/online_session.h"
#include "game/online/online_settings.h"
#include "game/scenes/menu_frame.h"
#include "game/scenes/menu_input.h"
#include "game/scenes/online_overlay.h"
#include "game/scenes/scene_cursors.h"

namespace {

constexpr MenuAction kindChain[] = {MenuAction::Up, MenuAction::Down, MenuAction::Decide, MenuAction::Cancel,
                                    MenuAction::Sideways};

// playerCount as a row count: 2 to 4 whatever was stored.
int Rows() {
    if (playerCount < 2) return 2;
    return playerCount > MaxPlayers ? MaxPlayers : playerCount;
}

// In a hosted session a seat is human, computer or another machine's.
int HostedKind(int k) {
    if (playerIsCom[k] == 1) return 1;
    return seatIsRemote[k] == 1 ? 2 : 0;
}

// The player's label, the human and computer labels (and in a hosted
// session the label of a seat another machine plays: the three boxes move
// left to fit the panel), then the pointer before the chosen one (never
// transparent: the pointer flat keeps opacity 1).
void DrawKindRow(int k) {
    const int y = 120 + 64 * k;
    DrawFlatRegion(40, y, subFlat, 272, 48 * k, 336, 48 * k + 48);
    if (OnlineHosting()) {
        constexpr int boxes[3] = {130, 348, 486};
        DrawFlatRegion(boxes[0], y, subFlat, 0, 240, 192, 288);
        DrawFlatRegion(boxes[1], y, subFlat, 0, 288, 112, 336);
        DrawFlatRegion(boxes[2], y, subFlat, 192, 432, 288, 480);
        el4D::Flat::Draw(static_cast<float>(boxes[HostedKind(k)] - 18), static_cast<float>(136 + 64 * k),
                         cursorFlat);
        return;
    }
    DrawFlatRegion(152, y, subFlat, 0, 240, 192, 288);
    DrawFlatRegion(392, y, subFlat, 0, 288, 112, 336);
    const int pointerX = 134 + 224 * playerIsCom[k];
    el4D::Flat::Draw(static_cast<float>(pointerX), static_cast<float>(136 + 64 * k), cursorFlat);
}

void DrawHostedStatus() { DrawHostKindsStatus(Rows()); }

// Human, computer, another machine, human again.
void NextHostedKind(int k) {
    const int next = (HostedKind(k) + 1) % 3;
    playerIsCom[k] = next == 1 ? 1 : 0;
    seatIsRemote[k] = next == 2 ? 1 : 0;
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
    case MenuAction::Sideways:
        if (OnlineHosting())
            NextHostedKind(kindCursor);
        else
            playerIsCom[kindCursor] = (playerIsCom[kindCursor] + 1) % 2;
        break;
    default: break;
    }
    DrawMenuFrame(subFlat, n, kindCursor, DrawKindRow, OnlineHosting() ? DrawHostedStatus : nullptr);
}
