// The map select: each map as the match will show it, or random on black.
#include "game/scenes/map_select_scene.h"

#include "el/el.h"
#include "game/base/resources.h"
#include "game/base/scene_state.h"
#include "game/content/bg.h"
#include "game/match/match_settings.h"
#include "game/online/online_session.h"
#include "game/scenes/menu_frame.h"
#include "game/scenes/menu_input.h"
#include "game/scenes/online_overlay.h"

namespace {

constexpr MenuAction mapChain[] = {MenuAction::Right, MenuAction::Left, MenuAction::Decide,
                                   MenuAction::Cancel};

// Composes map m; a file that cannot be read leaves the map shown before.
void ShowMap(std::int32_t m) {
    mapBackground.LoadMap(mapFiles[m]);
    mapBackground.RenderTiles();
}

// Steps mapChoice by delta (1 or 5) around the six choices; random loads nothing.
void StepChoice(std::int32_t delta) {
    mapChoice = (mapChoice + delta) % (MapRandom + 1);
    if (mapChoice != MapRandom) ShowMap(mapChoice);
}

}  // namespace

void MapSelectScene() {
    // Map 0 on every entry, whatever was chosen before.
    if (sceneEntered == 1) {
        ShowMap(0);
        mapChoice = 0;
    }
    const MenuAction action = ReadMenuAction(mapChain);
    elDraw::ClearScreen();
    switch (action) {
    case MenuAction::Right: StepChoice(1); break;
    case MenuAction::Left: StepChoice(MapRandom); break;
    case MenuAction::Decide: SwitchScene(SceneMatch); break;
    case MenuAction::Cancel: SwitchScene(ScenePlayerKinds); break;
    default: break;
    }

    mapBackground.Draw();
    if (mapChoice == MapRandom) {
        elDraw::Rectangle(0, 0, 640, 480, 0, 0, 1);
        elDraw::Blit(264, 140, randomImage, 0, 0, 113, 113);
    }
    elDraw::Blit(83, 20, stageSelectImage, 0, 0, 474, 75);
    // The pointer as the two side arrows: mirrored on the left, upright on
    // the right, and left upright for the other scenes.
    if (BeginFlatPass()) {
        el4D::Flat::SetMode(cursorFlat, el4D::Flat::MirrorLeftRight);
        el4D::Flat::Draw(10.0f, 224.0f, cursorFlat);
        el4D::Flat::SetMode(cursorFlat, el4D::Flat::Upright);
        el4D::Flat::Draw(598.0f, 224.0f, cursorFlat);
        EndFlatPass();
    }
    if (OnlineHosting()) DrawHostMapStatus();
    elDraw::Present();
}
