// A joined machine's screen between matches: who is in the session, the
// last thing that happened; the match starts when the host starts it.
#include "game/scenes/waiting_scene.h"

#include "common/input/key_config.h"
#include "common/input/pad.h"
#include "el/el.h"
#include "game/base/resources.h"
#include "game/online/online_match.h"
#include "game/online/online_session.h"
#include "game/online/online_status.h"
#include "game/scenes/menu_frame.h"
#include "game/scenes/scenes.h"

namespace {

char lines[OnlineLineCount][OnlineLineSize];

}  // namespace

void WaitingScene() {
    if (OnlineMatchStarting()) {
        SwitchScene(SceneMatch);
        return;
    }
    UpdatePad(menuPad, menuKeys, 0);
    if ((menuPad.pushed & PadB) != 0) {
        elSystem::Shutdown();  // Escape leaves the session and the game
        return;
    }
    elDraw::ClearScreen();
    elDraw::Blit(0, 0, titleBackImage, 0, 0, 640, 480);
    if (BeginFlatPass()) {
        el4D::Flat::SetAlpha(subFlat, 1.0f, 1.0f, 1.0f, 1.0f);
        DrawFlatRegion(160, 120, subFlat, 192, 384, 512, 432);
        EndFlatPass();
    }
    const int count = OnlineScreenLines(lines);
    for (int i = 0; i < count; ++i) elDraw::Text(120, 200 + 24 * i, "%s", lines[i]);
    elDraw::Present();
}
