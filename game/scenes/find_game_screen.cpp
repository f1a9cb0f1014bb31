// The find-a-game screen of a joined machine without an address.
#include "game/scenes/find_game_screen.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "el/el.h"
#include "game/base/letters.h"
#include "game/base/resources.h"
#include "game/online/online_find.h"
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
    int row = 0;  // 0: the field, then the recent addresses, then the hosts found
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

// The hosts on this network, asked about once a second while the screen is up;
// the recent addresses are asked too (hosts beyond the broadcast).
void Look() {
    if (OnlineStateNow() != OnlineState::Finding) {
        if (FindingGames()) StopFindingGames();
        return;
    }
    if (!FindingGames()) {
        if (!StartFindingGames(net::DefaultPort, stderr)) return;
        for (int i = 0; i < OnlineRecentHosts().count; ++i) AskAlsoAt(OnlineRecentHosts().address[i]);
    }
    PumpFindingGames();
    // Each host once on standard error as it is first listed.
    static int logged = 0;
    if (FoundGameCount() < logged) logged = FoundGameCount();
    for (; logged < FoundGameCount(); ++logged) {
        char where[net::AddressTextSize];
        net::FormatAddress(FoundGame(logged)->address, where, sizeof where);
        LogOnline("found a host at %s (%s)", where, FoundGame(logged)->machineName);
    }
}

constexpr int MaxFoundShown = 3;
int FoundShown() { return FoundGameCount() < MaxFoundShown ? FoundGameCount() : MaxFoundShown; }

void JoinFound(int i) {
    const net::FoundHost* host = FoundGame(i);
    if (host == nullptr) return;
    char where[net::AddressTextSize];
    net::FormatAddress(host->address, where, sizeof where);
    if (!FoundGameJoinable(*host)) {
        FoundGameLine(*host, find.problem, sizeof find.problem);
        return;
    }
    Join(where);
}

void ReadKeys() {
    const std::uint8_t* now = platform::KeyboardState();
    if (!find.started) {
        // Keys held when the screen came up (the Enter that started the game) count from their next press.
        std::memcpy(find.before, now, sizeof find.before);
        find.started = true;
        return;
    }
    const int recent = OnlineRecentHosts().count;
    const int rows = 1 + recent + FoundShown();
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
        if (find.row > 0 && find.row <= recent) Join(OnlineRecentHosts().address[find.row - 1]);
        if (find.row > recent) JoinFound(find.row - 1 - recent);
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

void DrawRow(int row, int y, const char* text, LetterSize size = LetterSize::Menu) {
    if (row == find.row) DrawLetters(PointerLeft, y, size, ">");
    DrawLetters(TextLeft, y, size, text);
}

// A host found, in one short row: name, address, machines, a code wanted,
// and why it cannot be joined.
void FoundRow(const net::FoundHost& host, char* out, std::size_t size) {
    char where[net::AddressTextSize];
    net::FormatAddress(host.address, where, sizeof where);
    const char* why = FoundGameProblem(host);
    std::snprintf(out, size, "%.10s %s %d/%d%s%s%s", host.machineName, where, host.machines, net::MaxMachines,
                  host.wantsCode ? " code" : "", why[0] != '\0' ? " " : "", why);
}

}  // namespace

void FindGameScreen() {
    Look();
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
    // With hosts found, the lists take the small letters to fit above the messages.
    const int found = FoundShown();
    const LetterSize rowSize = found > 0 ? LetterSize::Small : LetterSize::Menu;
    const int step = found > 0 ? 18 : 26;
    int y = found > 0 ? 184 : 196;
    DrawLetters(TextLeft, y, LetterSize::Small,
                recent.count > 0 ? "or one of the last addresses joined:" : "no address joined yet");
    y += found > 0 ? 18 : 20;
    for (int i = 0; i < recent.count; ++i, y += step) {
        char line[LetterLineSize];
        CopyOnlineText(line, 26, recent.address[i]);
        DrawRow(i + 1, y, line, rowSize);
    }
    if (found > 0) {
        DrawLetters(TextLeft, y + 2, LetterSize::Small, "or a host on this network:");
        y += 20;
        for (int i = 0; i < found; ++i, y += step) {
            char line[LetterLineSize];
            FoundRow(*FoundGame(i), line, sizeof line);
            line[34] = '\0';  // what the row holds in small letters
            DrawRow(1 + recent.count + i, y, line, rowSize);
        }
    }
    const int problems = WrapLetters(find.problem, 544, LetterSize::Small, wrapped, 2);
    for (int i = 0; i < problems; ++i) DrawLetters(TextLeft, 352 + 16 * i, LetterSize::Small, wrapped[i]);
    const int steps = WrapLetters(OnlineNextStep(), 544, LetterSize::Menu, wrapped, 2);
    for (int i = 0; i < steps; ++i) DrawLetters(48, 392 + 24 * i, LetterSize::Menu, wrapped[i]);
    elDraw::Present();
}
