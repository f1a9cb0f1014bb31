// The display names of virtual-key codes.
#include "keytool/key_name.h"

#include <cstdio>
#include <cstring>

#include "platform/keyboard.h"

namespace {

// Codes 0 to 47.
const char* const tableA[48] = {
    "0x00",       "VK_LBUTTON",    "VK_RBUTTON",  "VK_CANCEL",     "VK_MBUTTON", "0x05",     "0x06",
    "0x07",       "VK_BACK",       "VK_TAB",      "0x0a",          "0x0b",       "VK_CLEAR", "VK_ENTER",
    "0x0e",       "0x0f",          "VK_SHIFT",    "VK_CONTROL",    "VK_MENU",    "VK_PAUSE", "VK_CAPITAL",
    "VK_KANA",    "0x16",          "VK_JUNJA",    "VK_FINAL",      "VK_KANJI",   "0x1a",     "VK_ESCAPE",
    "VK_CONVERT", "VK_NONCONVERT", "VK_ACCEPT",   "VK_MODECHANGE", "VK_SPACE",   "VK_PRIOR", "VK_NEXT",
    "VK_END",     "VK_HOME",       "VK_LEFT",     "VK_UP",         "VK_RIGHT",   "VK_DOWN",  "VK_SELECT",
    "VK_PRINT",   "VK_EXECUTE",    "VK_SNAPSHOT", "VK_INSERT",     "VK_DELETE",  "VK_HELP",
};

// Codes 91 to 137.
const char* const tableB[47] = {
    "VK_LWIN",    "VK_RWIN",     "VK_APPS",    "0x5e",         "0x5f",        "VK_NUMPAD0", "VK_NUMPAD1",
    "VK_NUMPAD2", "VK_NUMPAD3",  "VK_NUMPAD4", "VK_NUMPAD5",   "VK_NUMPAD6",  "VK_NUMPAD7", "VK_NUMPAD8",
    "VK_NUMPAD9", "VK_MULTIPLY", "VK_ADD",     "VK_SEPARATOR", "VK_SUBTRACT", "VK_DECIMAL", "VK_DIVIDE",
    "VK_F1",      "VK_F2",       "VK_F3",      "VK_F4",        "VK_F5",       "VK_F6",      "VK_F7",
    "VK_F8",      "VK_F9",       "VK_F10",     "VK_F11",       "VK_F12",      "VK_F13",     "VK_F14",
    "VK_F15",     "VK_F16",      "VK_F17",     "VK_F18",       "VK_F19",      "VK_F20",     "VK_F21",
    "VK_F22",     "VK_F23",      "VK_F24",     "0x88",         "0x89",
};

// Codes 186 to 192.
const char* const tableC[7] = {":", ";", "<", "=", ">", "?", "@"};

// Codes 219 to 224.
const char* const tableD[6] = {"[", "\\", "]", "^", "-", "'"};

// Result of the one-character rule.
char oneCharacter[10];

}  // namespace

// Tries the tables and single codes first and the one-character rule last, because its range, 48
// to 255, also covers codes that have a name of their own. Table names are constant text and stay
// valid.
const char* KeyName(std::int32_t code) {
    // Cleared on every call, so even a table lookup wipes a one-character result still in use.
    std::memset(oneCharacter, 0, sizeof oneCharacter);
    if (code >= 0 && code <= 47) return tableA[code];
    // The index is the distance from the table's first code: 221 gives entry 2, "]". The bounds
    // must match the table's size.
    if (code >= 219 && code <= 224) return tableD[code - 219];
    if (code >= 186 && code <= 192) return tableC[code - 186];
    if (code == 226) return "_";
    // 137 - 91 + 1 is 47, the length of tableB; a new entry moves the upper bound too.
    if (code >= 91 && code <= 137) return tableB[code - 91];
    // Both lock keys lie beyond tableB and must be caught before the rule below turns them into a
    // character.
    if (code == platform::vk::NumLock) return "VK_NUMLOCK";
    if (code == platform::vk::Scroll) return "VK_SCROLL";
    if (code >= 48 && code <= 255) {
        // For digits and capital letters the code is the character itself: 65 gives "A".
        std::snprintf(oneCharacter, sizeof oneCharacter, "%c", static_cast<char>(code));
        return oneCharacter;
    }
    // Reached by negative codes and those above 255.
    return KeyNameNone;
}
