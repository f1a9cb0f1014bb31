// The find-a-game screen of a joined machine without an address.
#include "game/scenes/find_game_screen.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "el/el.h"
#include "game/base/letters.h"
#include "game/base/resources.h"
#include "game/online/online_session.h"
#include "game/online/online_status.h"
#include "game/online/recent_hosts.h"
#include "platform/keyboard.h"

namespace {

namespace vk = platform::vk;

constexpr int TextLeft = 64;
constexpr int PointerLeft = 40;
constexpr int FieldLetters = 22;  // shown of the typed text: its end

struct FindState {
    char typed[RecentHostSize] = {};
    int length = 0;
    int row = 0;  // 0: the field, 1 to 5: the recent addresses
    std::uint8_t before[256] = {};
    bool started = false;
    char problem[160] = {};
};

FindState find;
char wrapped[3][LetterLineSize];

// The character a key typed now gives (0: none).
char TypedCharacter(int code, bool shift) {
    if (code >= 'A' && code <= 'Z') return static_cast<char>(code - 'A' + 'a');
    if (code >= '0' && code <= '9') return static_cast<char>(code);
    if (code >= vk::Numpad0 && code <= vk::Numpad9) return static_cast<char>('0' + code - vk::Numpad0);
    switch (code) {
    case vk::Decimal:
    case 190: return '.';
    case 189: return shift ? '_' : '-';
    case 186: return ':';  // the ';' key, with Shift or without (no address has ';')
    case 219: return '[';
    case 221: return ']';
    default: return 0;
    }
}

bool Pushed(const std::uint8_t* now, int code) {
    return (now[code] & 0x80) != 0 && (find.before[code] & 0x80) == 0;
}

void Join(const char* address) {
    if (!JoinOnlineAt(address, find.problem, sizeof find.problem)) LogOnline("%s", find.problem);
}

void ReadKeys() {
    const std::uint8_t* now = platform::KeyboardState();
    if (!find.started) {
        // Keys held when the screen came up (the Enter that started the game) count from their next press.
        std::memcpy(find.before, now, sizeof find.before);
        find.started = true;
        return;
    }
    const int rows = 1 + OnlineRecentHosts().count;
    const bool shift = (now[vk::Shift] & 0x80) != 0;
    if (Pushed(now, vk::Escape)) {
        elSystem::Shutdown();
    } else if (Pushed(now, vk::Up)) {
        find.row = (find.row + rows - 1) % rows;
    } else if (Pushed(now, vk::Down)) {
        find.row = (find.row + 1) % rows;
    } else if (Pushed(now, vk::Return)) {
        find.problem[0] = '\0';
        if (find.row == 0 && find.length > 0) Join(find.typed);
        if (find.row > 0) Join(OnlineRecentHosts().address[find.row - 1]);
    } else if (Pushed(now, vk::Back)) {
        if (find.length > 0) find.typed[--find.length] = '\0';
        find.row = 0;
    } else {
        for (int code = 0; code < 256; ++code) {
            const char c = Pushed(now, code) ? TypedCharacter(code, shift) : 0;
            if (c == 0 || find.length + 1 >= static_cast<int>(sizeof find.typed)) continue;
            find.typed[find.length++] = c;
            find.typed[find.length] = '\0';
            find.row = 0;
        }
    }
    std::memcpy(find.before, now, sizeof find.before);
}

void DrawRow(int row, int y, const char* text) {
    if (row == find.row) DrawLetters(PointerLeft, y, LetterSize::Menu, ">");
    DrawLetters(TextLeft, y, LetterSize::Menu, text);
}

}  // namespace

void FindGameScreen() {
    ReadKeys();
    if (OnlineStateNow() != OnlineState::Finding) return;
    elDraw::ClearScreen();
    elDraw::Blit(0, 0, titleBackImage, 0, 0, 640, 480);
    DrawLettersCentred(320, 104, LetterSize::Menu, OnlineHeader());
    char field[LetterLineSize];
    const char* shown = find.length > FieldLetters ? find.typed + find.length - FieldLetters : find.typed;
    std::snprintf(field, sizeof field, "address: %.22s_", shown);
    DrawLetters(TextLeft, 132, LetterSize::Small, "type the host's ADDRESS[:PORT]");
    DrawRow(0, 152, field);
    const RecentHosts& recent = OnlineRecentHosts();
    DrawLetters(TextLeft, 196, LetterSize::Small,
                recent.count > 0 ? "or one of the last addresses joined:" : "no address joined yet");
    for (int i = 0; i < recent.count; ++i) {
        char line[LetterLineSize];
        CopyOnlineText(line, 26, recent.address[i]);
        DrawRow(i + 1, 216 + 26 * i, line);
    }
    const int problems = WrapLetters(find.problem, 544, LetterSize::Small, wrapped, 2);
    for (int i = 0; i < problems; ++i) DrawLetters(TextLeft, 352 + 16 * i, LetterSize::Small, wrapped[i]);
    const int steps = WrapLetters(OnlineNextStep(), 544, LetterSize::Menu, wrapped, 2);
    for (int i = 0; i < steps; ++i) DrawLetters(48, 392 + 24 * i, LetterSize::Menu, wrapped[i]);
    elDraw::Present();
}
