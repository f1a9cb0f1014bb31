// A joined machine's screen between matches: the state it is in, the seats
// the host gives it for the next match, who is in the session, the last thing that happened and
// what the player can do; the match starts when the host starts it.
#include "game/scenes/waiting_scene.h"

#include <cstdio>

#include "common/input/key_config.h"
#include "common/input/pad.h"
#include "el/el.h"
#include "game/base/letters.h"
#include "game/base/resources.h"
#include "game/match/match_settings.h"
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
constexpr int Line = 24;  // LetterLineHeight(LetterSize::Menu)

char roster[net::MaxMachines][OnlineLineSize];
char wrapped[4][LetterLineSize];
OnlineSeatLine seatLines[MaxPlayers];

// Wrapped text in the menus' letter size from y; returns the y after it.
int DrawWrapped(int y, const char* text, int maxLines) {
    const int count = WrapLetters(text, FieldWidth, LetterSize::Menu, wrapped, maxLines);
    for (int i = 0; i < count; ++i) DrawLetters(FieldLeft, y + Line * i, LetterSize::Menu, wrapped[i]);
    return y + Line * count;
}

// The seats the host gave this machine for the next match, each "YOU PLAY"
// and its colour's name in that colour, or that it watches; before the host
// has told them, that it will. Returns the y after them.
int DrawSeats(int y) {
    std::uint8_t seats = 0;
    if (!OnlineNextSeats(seats)) return DrawWrapped(y, "the host tells the seats soon", 1);
    const int count = OnlineSeatLines(seats, seatLines, MaxPlayers);
    for (int i = 0; i < count; ++i)
        DrawSeatLetters(FieldLeft, y + Line * i, seatLines[i].seat, seatLines[i].text);
    return y + Line * count;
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
    // Seats, machines and the message share the field down to the next step.
    int y = 148;
    if (OnlineStateNow() == OnlineState::InSession) {
        y = DrawSeats(y) + 8;
        const int count = OnlineRosterLines(roster, net::MaxMachines);
        for (int i = 0; i < count && y + Line <= 384; ++i) y = DrawWrapped(y, roster[i], (384 - y) / Line);
        y += 8;
    }
    if (y + Line <= 384) DrawWrapped(y, OnlineScreenMessage(), (384 - y) / Line);
    DrawWrapped(392, OnlineNextStep(), 2);
    elDraw::Present();
}
