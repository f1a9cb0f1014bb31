// A joined machine's screen between matches: the state it is in, the seat
// the host gave it, who is in the session, the last thing that happened and
// what the player can do; the match starts when the host starts it.
#include "game/scenes/waiting_scene.h"

#include <cstdio>

#include "common/input/key_config.h"
#include "common/input/pad.h"
#include "el/el.h"
#include "game/base/letters.h"
#include "game/base/resources.h"
#include "game/online/online_match.h"
#include "game/online/online_session.h"
#include "game/online/online_status.h"
#include "game/scenes/find_game_screen.h"
#include "game/scenes/menu_frame.h"
#include "game/scenes/scenes.h"

namespace {

// The plain field of the backdrop, where the text goes.
constexpr int FieldLeft = 48;
constexpr int FieldWidth = 544;

char roster[net::MaxMachines][OnlineLineSize];
char wrapped[4][LetterLineSize];

// Wrapped text in the menus' letter size from y; returns the y after it.
int DrawWrapped(int y, const char* text, int maxLines) {
    const int count = WrapLetters(text, FieldWidth, LetterSize::Menu, wrapped, maxLines);
    for (int i = 0; i < count; ++i)
        DrawLetters(FieldLeft, y + LetterLineHeight(LetterSize::Menu) * i, LetterSize::Menu, wrapped[i]);
    return y + LetterLineHeight(LetterSize::Menu) * count;
}

// The seat this machine played in the last match, with its label and the
// "YOU" label in its colour; before the first match, that the host gives
// the seats when it starts one.
void DrawSeat(int y) {
    const int seat = OnlineOwnSeat();
    if (seat == OnlineNoMatchYet) {
        DrawLetters(FieldLeft, y + 12, LetterSize::Small, "the host gives the seats when it starts a match");
        return;
    }
    if (seat == OnlineWatching) {
        DrawLetters(FieldLeft, y + 12, LetterSize::Small, "no seat from the host: this machine watches");
        return;
    }
    // "YOU", the seat's label, and what they mean.
    DrawYouLabel(FieldLeft, y, seat);
    if (BeginFlatPass()) {
        el4D::Flat::SetAlpha(subFlat, 1.0f, 1.0f, 1.0f, 1.0f);
        DrawFlatRegion(FieldLeft + YouLabelWidth + 8, y - 4, subFlat, 272, 48 * seat, 336, 48 * seat + 48);
        EndFlatPass();
    }
    DrawLetters(FieldLeft + YouLabelWidth + 84, y + 8, LetterSize::Menu, "this machine's seat");
}

}  // namespace

void WaitingScene() {
    if (OnlineStateNow() == OnlineState::Finding) {
        FindGameScreen();
        if (OnlineStateNow() == OnlineState::Finding) return;
        // Joined from there: the keys of this frame are no press here.
        UpdatePad(menuPad, menuKeys, 0);
        UpdatePad(playerPad[0], keyTable[0], 0);
    }
    if (OnlineMatchStarting()) {
        SwitchScene(SceneMatch);
        return;
    }
    UpdatePad(menuPad, menuKeys, 0);
    UpdatePad(playerPad[0], keyTable[0], 0);
    if ((menuPad.pushed & PadB) != 0) {
        elSystem::Shutdown();  // Escape leaves the session and the game
        return;
    }
    if (((menuPad.pushed | playerPad[0].pushed) & PadA) != 0) RetryOnlineJoin();
    elDraw::ClearScreen();
    elDraw::Blit(0, 0, titleBackImage, 0, 0, 640, 480);
    DrawLettersCentred(320, 112, LetterSize::Menu, OnlineHeader());
    const bool inSession = OnlineStateNow() == OnlineState::InSession;
    if (inSession) DrawSeat(148);
    const int count = inSession ? OnlineRosterLines(roster, net::MaxMachines) : 0;
    for (int i = 0; i < count; ++i) DrawLetters(FieldLeft, 200 + 16 * i, LetterSize::Small, roster[i]);
    DrawWrapped(inSession ? 272 : 168, OnlineScreenMessage(), 4);
    DrawWrapped(392, OnlineNextStep(), 2);
    elDraw::Present();
}
