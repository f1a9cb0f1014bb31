// The host's session text over its title and player kinds screens.
#include "game/scenes/online_overlay.h"

#include <cstdio>

#include "game/base/letters.h"
#include "game/online/online_session.h"
#include "game/online/online_status.h"

namespace {

constexpr int FieldLeft = 48;
constexpr int FieldWidth = 544;
constexpr int FieldBottom = 444;
// A message stays on the host's screens this long.
constexpr unsigned MessageShownMs = 8000;

char lines[6][LetterLineSize];
char roster[4][OnlineLineSize];

int DrawWrapped(int y, LetterSize size, const char* text, int maxLines) {
    const int count = WrapLetters(text, FieldWidth, size, lines, maxLines);
    for (int i = 0; i < count; ++i) DrawLetters(FieldLeft, y + LetterLineHeight(size) * i, size, lines[i]);
    return y + LetterLineHeight(size) * count;
}

// The joined machines, by address, on one line or two.
int DrawMachines(int y, LetterSize size) {
    char text[LetterLineSize * 2];
    int used = std::snprintf(text, sizeof text, "machines in the session: %d", OnlineMachineCount());
    const int count = OnlineRosterLines(roster, 4);
    for (int i = 1; i < count && used < static_cast<int>(sizeof text); ++i)
        used += std::snprintf(text + used, sizeof text - used, "%s %s", i == 1 ? " -" : ",", roster[i]);
    return DrawWrapped(y, size, text, 2);
}

const char* RecentMessage() { return OnlineMessageAge() < MessageShownMs ? OnlineScreenMessage() : ""; }

}  // namespace

void DrawHostTitleStatus() {
    DrawLettersCentred(320, 104, LetterSize::Menu, OnlineHeader());
    int y = DrawWrapped(136, LetterSize::Small, OnlineJoinText(), 2);
    DrawMachines(y + 4, LetterSize::Small);
    DrawWrapped(392, LetterSize::Menu, RecentMessage(), 2);
}

void DrawHostKindsStatus(int rows) {
    // Under the last row, down to the bottom of the plain field.
    int y = DrawWrapped(124 + 64 * rows, LetterSize::Small, OnlineJoinText(), 2);
    y = DrawMachines(y, LetterSize::Small);
    const int room = (FieldBottom - y) / LetterLineHeight(LetterSize::Small);
    if (room > 0) DrawWrapped(y, LetterSize::Small, RecentMessage(), room > 3 ? 3 : room);
}

void DrawHostCountStatus() { DrawWrapped(368, LetterSize::Menu, RecentMessage(), 3); }

void DrawHostMapStatus() { DrawWrapped(440, LetterSize::Small, RecentMessage(), 2); }
