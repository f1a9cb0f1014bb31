// CKeyConfigWindow: choosing a player, entering keys and saving them to key.ini.
#include "keytool/key_config_window.h"

#include <cstdio>
#include <cstring>

#include "common/input/key_config.h"
#include "common/input/pad.h"
#include "keytool/key_name.h"

using namespace platform;

// Runs the key set-up one frame at a time: Frame reads the keyboard, moves between choosing a
// player and entering keys, redraws the whole back buffer and presents it. The state is shared
// through these variables, so a click handled in WindowProc shows in the next Frame by way of
// selectedPlayer. A new key enters keyTable at once, but the file is written only after the fifth
// slot.
bool keyConfigLoaded = false;
std::int32_t configMode = 0;
std::int32_t selectedPlayer = 0;
std::int32_t captureSlot = 0;
std::int32_t scanKey = 0;
std::int32_t previousScanKey = 0;
std::int32_t newKey = 0;
CursorPoint cursorPos;
bool saveFailed = false;

namespace {

constexpr Colour Black = Rgb(0, 0, 0);
constexpr Colour White = Rgb(255, 255, 255);
constexpr Colour Red = Rgb(255, 0, 0);
constexpr Colour Blue = Rgb(0, 0, 255);

// The highest code the scan looks at.
constexpr int LastScanCode = 236;

const char* const playerLabels[4] = {"1P", "2P", "3P", "4P"};
const char* const slotLabels[5] = {"右", "左", "下", "上", "Ａ"};

// The reason of a "<path>: <reason>" problem, without the path, which may
// not fit the window.
const char* ReasonOf(const char* problem) {
    const char* reason = std::strstr(problem, "key.ini: ");
    // The searched text is 9 characters long, so the result starts right behind it; a problem
    // without it is returned whole.
    return reason ? reason + 9 : problem;
}
const char* WriteReason() { return ReasonOf(KeyConfigWriteProblem()); }

}  // namespace

void ResetKeyConfigState() {
    keyConfigLoaded = false;
    configMode = 0;
    selectedPlayer = 0;
    captureSlot = 0;
    scanKey = 0;
    previousScanKey = 0;
    newKey = 0;
    saveFailed = false;
    cursorPos = CursorPoint{};
    // The defaults stand only until the next Frame, which loads the configuration again because
    // keyConfigLoaded is false.
    std::memcpy(keyTable, defaultKeyTable, sizeof keyTable);
    menuPad = PadState{};
}

std::int32_t CKeyConfigWindow::Frame() {
    if (!keyConfigLoaded) {
        keyConfigLoaded = true;
        LoadKeyConfig();
        // Said once on standard error; the window shows it while it stands.
        if (KeyConfigReadProblem()[0] != 0) std::fprintf(stderr, "keytool: %s\n", KeyConfigReadProblem());
    }

    // The last scan must be saved before scanKey is cleared, or a held key would look new in every
    // frame.
    previousScanKey = scanKey;
    scanKey = 0;
    UpdatePad(menuPad, menuKeys, 0);
    for (int code = 0; code <= LastScanCode; ++code) {
        if (IsKeyDown(code)) {
            scanKey = code;
            // The lowest code wins, so a held key hides those with higher codes.
            break;
        }
    }
    // A held key counts once: code 65 down in two frames gives 65, then 0. This also keeps the key
    // that began the entry from filling the first slot while it stays down.
    newKey = (scanKey != 0 && scanKey != previousScanKey) ? scanKey : 0;

    GetCursorClientPos(cursorPos);
    FillBox(0, 0, GetWidth(), GetHeight(), Black);

    if (configMode == 0) {
        if (menuPad.pushed & PadRight) {
            selectedPlayer = (selectedPlayer + 1) % 4;
        } else if (menuPad.pushed & PadLeft) {
            // Adding 3 steps back by one without going negative: player 0 goes to 3.
            selectedPlayer = (selectedPlayer + 3) % 4;
        } else if (menuPad.pushed & PadA) {
            configMode = 1;
        }
        DrawOutlinedText(White, 100, 380, "%s", "ENTERキーを押してキーを変更するプレイヤーを選んでください");
    } else {
        FillBox(30, 100 + 50 * captureSlot, 20, 15, Red);
        if (newKey != 0) {
            keyTable[selectedPlayer][captureSlot] = newKey;
            // Slot 4 wraps to 0, which signals below that all five are in. The same key may fill
            // several slots.
            captureSlot = (captureSlot + 1) % 5;
            if (captureSlot == 0) {
                configMode = 0;
                // A save that fails says so; the keys stay in the window for another try.
                saveFailed = !WriteKeyConfig();
                if (saveFailed) std::fprintf(stderr, "keytool: could not save %s\n", KeyConfigWriteProblem());
            }
        }
        DrawOutlinedText(White, 100, 380, "%s", "キーを入力してください");
    }

    FillBox(100 + 120 * selectedPlayer, 40, 20, 15, Blue);
    for (int p = 0; p < 4; ++p) {
        DrawOutlinedText(White, 100 + 120 * p, 10, "%s", playerLabels[p]);
        for (int s = 0; s < 5; ++s)
            DrawOutlinedText(White, 100 + 120 * p, 100 + 50 * s, "%s", KeyName(keyTable[p][s]));
    }
    for (int s = 0; s < 5; ++s) DrawOutlinedText(White, 10, 100 + 50 * s, "%s", slotLabels[s]);
    // Both messages share one place, and a failed save goes before a read problem.
    if (saveFailed) {
        DrawOutlinedText(Red, 10, 420, "could not save key.ini: %s", WriteReason());
    } else if (KeyConfigReadProblem()[0] != 0) {
        DrawOutlinedText(Red, 10, 420, "key.ini: %s", ReasonOf(KeyConfigReadProblem()));
    }

    Present();
    return 0;
}

MessageResult CKeyConfigWindow::WindowProc(WindowHandle hwnd, std::uint32_t message, std::uintptr_t first,
                                           std::intptr_t second) {
    // Escape, destroy and paint are the application window's own handling.
    if (message != msg::LButtonDown) return CAppWindow::WindowProc(hwnd, message, first, second);
    // Clicks count only while choosing, so the player cannot change halfway through the five keys.
    // The position is the one the last Frame took.
    if (configMode == 0) {
        for (int c = 0; c < 4; ++c) {
            if (90 + 110 * c <= cursorPos.x && cursorPos.x <= 210 + 110 * c) selectedPlayer = c;
        }
    }
    return 0;
}
