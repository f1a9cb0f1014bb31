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

// Every text in the menus' letters, inside the backdrop's plain field.
constexpr LetterSize Size = LetterSize::Menu;
constexpr int TextLeft = 64;
constexpr int PointerLeft = 40;
constexpr int TextRight = 592;
constexpr int Letters = (TextRight - TextLeft) / 18;  // letters of a line from TextLeft
constexpr int Indent = 2;                             // letters a host's second line stands in
constexpr int Line = 24;
constexpr int FieldTop = 132;
constexpr int HeadingTop = 164;
constexpr int ListTop = 192;
constexpr int ProblemLines = 3;
constexpr int StepTop = 392;
constexpr int WrapLeft = 48;
constexpr int WrapWidth = 544;

constexpr std::size_t CodeSize = sizeof OnlineOptions{}.code;

struct FindState {
    char typed[RecentHostSize] = {};
    int length = 0;
    int row = 0;    // 0: the field, then the entries of the list
    int first = 0;  // the list's first entry shown
    std::uint8_t before[256] = {};
    bool started = false;
    char problem[320] = {};
    // The code field, open for the host at codeFor (named codeName).
    bool codeOpen = false;
    char code[CodeSize] = {};
    int codeLength = 0;
    char codeFor[RecentHostSize] = {};
    char codeName[net::MachineNameSize + 1] = {};
    char joinedName[net::MachineNameSize + 1] = {};  // the host joined last, when it was listed
};

FindState find;
net::AddressList recentResolved[RecentHostCount];
FindEntry entries[MaxFindEntries];
int entryCount = 0;
char wrapped[ProblemLines][LetterLineSize];
int problemLines = 0;  // of the problem, as wrapped this frame

// The character a key typed now gives (0: none). An address takes lower
// case letters, digits and . - _ : [ ]; a code letters of either case,
// digits and . - _.
char TypedCharacter(int code, bool shift, bool forCode) {
    if (code >= 'A' && code <= 'Z') return static_cast<char>(shift && forCode ? code : code - 'A' + 'a');
    if (code >= '0' && code <= '9') return static_cast<char>(code);
    if (code >= vk::Numpad0 && code <= vk::Numpad9) return static_cast<char>('0' + code - vk::Numpad0);
    switch (code) {
    case vk::Decimal:
    case 190: return '.';
    case 189: return shift ? '_' : '-';
    case 186: return forCode ? 0 : ':';  // the ';' key, with Shift or without (no address has ';')
    case 219: return forCode ? 0 : '[';
    case 221: return forCode ? 0 : ']';
    default: return 0;
    }
}

bool Pushed(const std::uint8_t* now, int code) {
    return (now[code] & 0x80) != 0 && (find.before[code] & 0x80) == 0;
}

// text cut to at most letters (plain ASCII: addresses and machine names):
// an address keeps its start and its end (the port), a name its start.
void Fit(const char* text, int letters, bool keepEnd, char* out, std::size_t size) {
    const int length = static_cast<int>(strnlen(text, RecentHostSize));
    if (length <= letters || letters < 5) {
        std::snprintf(out, size, "%.*s", letters < length ? letters : length, text);
        return;
    }
    if (!keepEnd) {
        std::snprintf(out, size, "%.*s..", letters - 2, text);
        return;
    }
    const int tail = (letters - 2) / 2, head = letters - 2 - tail;
    std::snprintf(out, size, "%.*s..%s", head, text, text + length - tail);
}

void WipeCode() {
    volatile char* code = find.code;
    for (std::size_t i = 0; i < sizeof find.code; ++i) code[i] = '\0';
    find.codeLength = 0;
}

void OpenCodeField(const char* address, const char* name) {
    WipeCode();
    CopyOnlineText(find.codeFor, sizeof find.codeFor, address);
    CopyOnlineText(find.codeName, sizeof find.codeName, name);
    find.codeOpen = true;
}

void CloseCodeField() {
    WipeCode();
    find.codeOpen = false;
}

void Join(const char* address, const char* name = "") {
    CopyOnlineText(find.joinedName, sizeof find.joinedName, name);
    if (!JoinOnlineAt(address, find.problem, sizeof find.problem))
        LogOnline("cannot join '%s': %s", address, find.problem);
}

// The hosts on this network, asked about once a second while the screen is
// up; the recent addresses are asked too (hosts beyond the broadcast), each
// resolved once as the screen opens.
void Look() {
    if (OnlineStateNow() != OnlineState::Finding) {
        if (FindingGames()) StopFindingGames();
        return;
    }
    static int logged = 0;
    if (!FindingGames()) {
        if (!StartFindingGames(net::DefaultPort, stderr)) return;
        logged = 0;
        const RecentHosts& recent = OnlineRecentHosts();
        for (int i = 0; i < recent.count; ++i) {
            if (net::ResolveAddress(recent.address[i], net::DefaultPort, recentResolved[i]) !=
                net::AddressProblem::None)
                recentResolved[i].count = 0;
            AskAlsoAt(recentResolved[i]);
        }
    }
    PumpFindingGames();
    // Each host once on standard error as it is first listed.
    if (FoundGameCount() < logged) logged = FoundGameCount();
    for (; logged < FoundGameCount(); ++logged) {
        char where[RecentHostSize];
        net::FormatAddress(FoundGame(logged)->address, where, sizeof where);
        LogOnline("found a host at %s (%s)", where, FoundGame(logged)->machineName);
    }
    const int found = FoundGameCount();
    entryCount = ListFindEntries(recentResolved, OnlineRecentHosts().count,
                                 found > 0 ? FoundGame(0) : nullptr, found, entries, MaxFindEntries);
    if (find.row > entryCount) find.row = entryCount;
}

// What an entry joins: the recent address as it was typed, else the
// address the host answered from.
void EntryAddress(const FindEntry& entry, char* out, std::size_t size) {
    if (entry.recent >= 0)
        CopyOnlineText(out, size, OnlineRecentHosts().address[entry.recent]);
    else
        net::FormatAddress(FoundGame(entry.found)->address, out, size);
}

void JoinEntry(const FindEntry& entry) {
    char where[RecentHostSize];
    EntryAddress(entry, where, sizeof where);
    const net::FoundHost* host = entry.found >= 0 ? FoundGame(entry.found) : nullptr;
    if (host == nullptr) {
        Join(where);
    } else if (!FoundGameJoinable(*host)) {
        FoundGameLine(*host, find.problem, sizeof find.problem);
    } else if (host->wantsCode && OnlineOptionsInUse().code[0] == '\0') {
        OpenCodeField(where, host->machineName);
    } else {
        Join(where, host->machineName);
    }
}

void TypeInto(const std::uint8_t* now, bool shift, bool forCode) {
    char* text = forCode ? find.code : find.typed;
    int& length = forCode ? find.codeLength : find.length;
    const int size = forCode ? static_cast<int>(sizeof find.code) : static_cast<int>(sizeof find.typed);
    for (int code = 0; code < 256; ++code) {
        const char c = Pushed(now, code) ? TypedCharacter(code, shift, forCode) : 0;
        if (c == 0 || length + 1 >= size) continue;
        text[length++] = c;
        text[length] = '\0';
        if (!forCode) find.row = 0;
    }
}

void ReadCodeKeys(const std::uint8_t* now, bool shift) {
    if (Pushed(now, vk::Escape)) {
        CloseCodeField();
        find.problem[0] = '\0';
    } else if (Pushed(now, vk::Return)) {
        if (find.codeLength == 0) return;
        find.problem[0] = '\0';
        // The code goes to the session only; the field forgets it.
        SetOnlineJoinCode(find.code);
        char name[sizeof find.codeName];
        CopyOnlineText(name, sizeof name, find.codeName);
        CloseCodeField();
        Join(find.codeFor, name);
    } else if (Pushed(now, vk::Back)) {
        if (find.codeLength > 0) find.code[--find.codeLength] = '\0';
    } else {
        TypeInto(now, shift, true);
    }
}

void ReadKeys() {
    const std::uint8_t* now = platform::KeyboardState();
    if (!find.started) {
        // Keys held when the screen came up (the Enter that started the game) count from their next press.
        std::memcpy(find.before, now, sizeof find.before);
        find.started = true;
        return;
    }
    const int rows = 1 + entryCount;
    const bool shift = (now[vk::Shift] & 0x80) != 0;
    if (find.codeOpen) {
        ReadCodeKeys(now, shift);
    } else if (Pushed(now, vk::Escape)) {
        elSystem::Shutdown();
    } else if (Pushed(now, vk::Up)) {
        find.row = (find.row + rows - 1) % rows;
    } else if (Pushed(now, vk::Down)) {
        find.row = (find.row + 1) % rows;
    } else if (Pushed(now, vk::Return)) {
        find.problem[0] = '\0';
        if (find.row == 0 && find.length > 0) Join(find.typed);
        if (find.row > 0 && find.row <= entryCount) JoinEntry(entries[find.row - 1]);
    } else if (Pushed(now, vk::Back)) {
        if (find.length > 0) find.typed[--find.length] = '\0';
        find.row = 0;
    } else {
        TypeInto(now, shift, false);
    }
    std::memcpy(find.before, now, sizeof find.before);
}

constexpr int EntryGap = 4;  // pixels between two entries
int EntryHeight(const FindEntry& entry) { return (entry.found >= 0 ? 2 : 1) * Line + EntryGap; }

// A host found, in two lines: its name with its machines and a code wanted
// (or why it cannot be joined), then the address Enter joins.
void DrawEntry(const FindEntry& entry, int y, bool chosen) {
    char line[LetterLineSize], where[RecentHostSize];
    EntryAddress(entry, where, sizeof where);
    if (chosen) DrawLetters(PointerLeft, y, Size, ">");
    if (entry.found < 0) {
        Fit(where, Letters, true, line, sizeof line);
        DrawLetters(TextLeft, y, Size, line);
        return;
    }
    const net::FoundHost& host = *FoundGame(entry.found);
    // Its name at the left, at the right its machines and a code wanted, or why it cannot be joined.
    const char* why = FoundGameProblem(host);
    char tail[32];
    if (why[0] != '\0')
        std::snprintf(tail, sizeof tail, "%s", why);
    else
        std::snprintf(tail, sizeof tail, "%d/%d%s", host.machines, net::MaxMachines,
                      host.wantsCode ? " \xC2\xB7 code" : "");
    const int tailLetters = LetterCount(tail);
    Fit(host.machineName, Letters - tailLetters - 1, false, line, sizeof line);
    DrawLetters(TextLeft, y, Size, line);
    DrawLetters(TextRight - tailLetters * LetterAdvance(Size), y, Size, tail);
    Fit(where, Letters - Indent, true, line, sizeof line);
    DrawLetters(TextLeft + Indent * LetterAdvance(Size), y + Line, Size, line);
}

void DrawList() {
    // Down to the problem's lines when there is one, else to the next step's.
    const int height = StepTop - (problemLines > 0 ? problemLines * Line + 8 : 0) - 4 - ListTop;
    // The chosen entry in view: the list starts at it or ends with it.
    const int chosen = find.row - 1;
    if (find.first > entryCount - 1) find.first = entryCount > 0 ? entryCount - 1 : 0;
    if (chosen >= 0 && chosen < find.first) find.first = chosen;
    if (chosen >= 0) {
        for (;;) {
            int taken = 0;
            for (int i = find.first; i <= chosen; ++i) taken += EntryHeight(entries[i]);
            if (taken <= height || find.first == chosen) break;
            ++find.first;
        }
    }
    int y = ListTop, last = find.first;
    for (; last < entryCount && y + EntryHeight(entries[last]) <= ListTop + height; ++last) {
        DrawEntry(entries[last], y, last == chosen);
        y += EntryHeight(entries[last]);
    }
    DrawLetters(TextLeft, HeadingTop, Size, entryCount > 0 ? "or choose a host:" : "no host found yet");
    if (find.first > 0 || last < entryCount) {
        // Not all in view: which of how many.
        char shown[24];
        std::snprintf(shown, sizeof shown, "%d-%d of %d", find.first + 1, last, entryCount);
        DrawLetters(TextRight - LetterCount(shown) * LetterAdvance(Size), HeadingTop, Size, shown);
    }
}

void DrawCodeField() {
    char line[LetterLineSize], shown[LetterLineSize];
    if (find.codeName[0] != '\0') {
        Fit(find.codeName, Letters, false, line, sizeof line);
        DrawLetters(TextLeft, FieldTop, Size, line);
        Fit(find.codeFor, Letters - Indent, true, line, sizeof line);
        DrawLetters(TextLeft + Indent * LetterAdvance(Size), FieldTop + Line, Size, line);
    } else {
        Fit(find.codeFor, Letters, true, line, sizeof line);
        DrawLetters(TextLeft, FieldTop, Size, line);
    }
    DrawLetters(TextLeft, HeadingTop + Line, Size, "wants a code: type it");
    // Never the code itself: a dot a letter (the sheet's middle dot, two
    // bytes), as many as fit.
    constexpr int Dots = Letters - 7;
    const int dots = find.codeLength < Dots ? find.codeLength : Dots;
    for (int i = 0; i < dots; ++i) std::memcpy(shown + 2 * i, "\xC2\xB7", 2);
    shown[2 * dots] = '\0';
    std::snprintf(line, sizeof line, "code: %.*s_", 2 * Dots, shown);
    DrawLetters(PointerLeft, ListTop + Line, Size, ">");
    DrawLetters(TextLeft, ListTop + Line, Size, line);
}

// Wrapped text in the field's width, its last line ending at bottom.
void DrawWrapped(int bottom, const char* text, int maxLines) {
    const int count = WrapLetters(text, WrapWidth, Size, wrapped, maxLines);
    for (int i = 0; i < count; ++i) DrawLetters(WrapLeft, bottom - Line * (count - i), Size, wrapped[i]);
}

}  // namespace

void FindGameScreen() {
    if (TakeOnlineCodeRefusal()) {
        // Back from a host that wants a code (or another one): its field, with why.
        CopyOnlineText(find.problem, sizeof find.problem, OnlineScreenMessage());
        OpenCodeField(OnlineJoinAddress(), find.joinedName);
        find.started = false;
    }
    Look();
    ReadKeys();
    if (OnlineStateNow() != OnlineState::Finding) return;
    elDraw::ClearScreen();
    elDraw::Blit(0, 0, titleBackImage, 0, 0, 640, 480);
    DrawLettersCentred(320, 104, Size, OnlineHeader());
    problemLines = WrapLetters(find.problem, WrapWidth, Size, wrapped, ProblemLines);
    if (find.codeOpen) {
        DrawCodeField();
    } else {
        char field[LetterLineSize];
        constexpr int Shown = Letters - 10;  // after "address: ", before the cursor
        const char* shown = find.length > Shown ? find.typed + find.length - Shown : find.typed;
        std::snprintf(field, sizeof field, "address: %.*s_", Shown, shown);
        if (find.row == 0) DrawLetters(PointerLeft, FieldTop, Size, ">");
        DrawLetters(TextLeft, FieldTop, Size, field);
        DrawList();
    }
    DrawWrapped(StepTop - 8, find.problem, ProblemLines);
    DrawWrapped(
        StepTop + 2 * Line,
        find.codeOpen ? "Enter: join with the code \xC2\xB7 Escape: back to the list" : OnlineNextStep(), 2);
    elDraw::Present();
}
