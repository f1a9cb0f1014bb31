// The title menu: start, controller set-up, exit.
#include "common/input/pad.h"
#include "el/el.h"
#include "game/scenes/menu_input.h"
#include "game/scenes/scenes.h"
#include "game/shell/resources.h"
#include "game/shell/scene_state.h"

std::int32_t titleCursor = 0;

void TitleScene() {
    if (sceneEntered == 1) titleCursor = 0;
    const std::int32_t input = ReadMenuInput();

    if (input & PadUp) {
        titleCursor = (titleCursor + 2) % 3;
    } else if (input & PadDown) {
        titleCursor = (titleCursor + 1) % 3;
    } else if (input & PadA) {
        if (titleCursor == 0) {
            SwitchScene(ScenePlayerCount);
        } else if (titleCursor == 1) {
            SwitchScene(SceneControllerSetup);
        } else {
            elSystem::Shutdown();
            return;
        }
    } else if (MenuCancelPushed()) {
        if (titleCursor == 2) {
            elSystem::Shutdown();
        } else {
            titleCursor = 2;
        }
        return;
    }

    DrawMenuBackdrop();
    if (el4D::BeginScene() == 1) {
        el4D::SetBlend(2);
        el4D::Flat::SetAlpha(menuFlat, 0.5f, 0.5f, 0.5f, 0.5f);
        for (int k = 0; k < 3; ++k) {
            if (k == titleCursor) el4D::Flat::SetAlpha(menuFlat, 1.0f, 1.0f, 1.0f, 1.0f);
            el4D::Flat::DrawRegion(192.0f, static_cast<float>(240 + 48 * k), menuFlat, 0.0f,
                                   static_cast<float>(48 + 48 * k), 256.0f, static_cast<float>(96 + 48 * k));
            if (k == titleCursor) el4D::Flat::SetAlpha(menuFlat, 0.5f, 0.5f, 0.5f, 0.5f);
        }
        el4D::SetBlend(1);
        el4D::EndScene();
    }
    elDraw::Present();
}
