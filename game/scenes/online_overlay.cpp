// The host's session text over its title, player count, player kinds and
// map select screens, all in the menus' letter size inside the panel.
#include "game/scenes/online_overlay.h"

#include <cstdio>

#include "el/el.h"
#include "game/base/letters.h"
#include "game/match/match_settings.h"
#include "game/online/online_match.h"
#include "game/online/online_session.h"
#include "game/online/online_status.h"
#include "game/online/port_mapping_service.h"

namespace {

// The plain field of the backdrop, inside the panel's margins.
constexpr int FieldLeft = 48;
constexpr int FieldWidth = 544;
constexpr int FieldBottom = 444;
constexpr int Line = 24;  // LetterLineHeight(LetterSize::Menu)
// A message stays on the host's screens this long.
constexpr unsigned MessageShownMs = 8000;

char lines[6][LetterLineSize];
char roster[4][OnlineLineSize];
OnlineSeatLine seatLines[MaxPlayers];

// Text in the menus' letter size from y, wrapped to the field, in at most
// maxLines lines and none below bottom; returns the y after it.
int DrawWrapped(int y, const char* text, int maxLines, int bottom = FieldBottom) {
    const int room = (bottom - y) / Line;
    if (maxLines > room) maxLines = room;
    if (maxLines <= 0 || text[0] == '\0') return y;
    const int count = WrapLetters(text, FieldWidth, LetterSize::Menu, lines, maxLines);
    for (int i = 0; i < count; ++i) DrawLetters(FieldLeft, y + Line * i, LetterSize::Menu, lines[i]);
    return y + Line * count;
}

// The same for a text shown whole or not at all (what the log and the
// other screens have too): nothing when its lines do not fit.
int DrawWhole(int y, const char* text, int maxLines, int bottom = FieldBottom) {
    const int room = (bottom - y) / Line;
    if (maxLines > room) maxLines = room;
    if (maxLines <= 0 || WrapLetters(text, FieldWidth, LetterSize::Menu, lines, 6) > maxLines) return y;
    return DrawWrapped(y, text, maxLines, bottom);
}

const char* RecentMessage() { return OnlineMessageAge() < MessageShownMs ? OnlineScreenMessage() : ""; }

// The host's own seats in the next match, each in its colour.
int DrawOwnSeats(int y, int maxLines) {
    std::uint8_t seats = 0;
    if (!OnlineNextSeats(seats)) return y;
    const int count = OnlineSeatLines(seats, seatLines, maxLines);
    for (int i = 0; i < count; ++i)
        DrawSeatLetters(FieldLeft, y + Line * i, seatLines[i].seat, seatLines[i].text);
    return y + Line * count;
}

}  // namespace

void DrawHostTitleStatus() {
    DrawLettersCentred(320, 104, LetterSize::Menu, OnlineHeader());
    // Above the items (from y 240): where to join, who joined, the router's answer.
    constexpr int ItemsTop = 236;
    int y = DrawWrapped(136, OnlineJoinScreenText(), 2, ItemsTop);
    y = DrawWrapped(y, OnlineJoinedNames(), 2, ItemsTop);
    DrawWhole(y, PortMappingStatus(), 2, ItemsTop);  // the outside address, or what to forward
    // Under the items (to y 384): the message for a while, else the host's seats.
    const char* message = RecentMessage();
    if (message[0] != '\0')
        DrawWrapped(392, message, 2);
    else
        DrawOwnSeats(392, 2);
}

void DrawHostKindsStatus(int rows) {
    // Under the last row, down to the bottom of the plain field, as room allows.
    int y = DrawWrapped(128 + 64 * rows, OnlineJoinScreenText(), 2);
    const int count = OnlineRosterLines(roster, 4);
    if (count == 0) y = DrawWhole(y, OnlineJoinedNames(), 1);
    for (int i = 0; i < count; ++i) y = DrawWhole(y, roster[i], 2);
    y = DrawWrapped(y, RecentMessage(), 3);
    DrawWhole(y, PortMappingStatus(), 2);
}

void DrawHostCountStatus() { DrawWrapped(368, RecentMessage(), 3); }

void DrawHostMapStatus() {
    // At the map's foot on a panel of its own, while there is a message.
    const char* message = RecentMessage();
    if (message[0] == '\0') return;
    const int count = WrapLetters(message, FieldWidth, LetterSize::Menu, lines, 2);
    const int top = 472 - Line * count;
    elDraw::Rectangle(FieldLeft - 12, top - 8, FieldLeft + FieldWidth + 12, 476, 0x221010, 0x886060, 2);
    for (int i = 0; i < count; ++i) DrawLetters(FieldLeft, top + Line * i, LetterSize::Menu, lines[i]);
}
