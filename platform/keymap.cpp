// SDL keys to virtual-key codes.
#include <array>
#include <cstdint>

#include "platform/keyboard.h"
#include "platform/keymap.h"

namespace platform {
namespace {

using Table = std::array<std::uint8_t, SDL_NUM_SCANCODES>;

// Codes by key position, for every key that is neither a letter nor a digit
// of the main block (those go by the layout first).
constexpr Table BuildScancodeTable() {
    // Starts all zero, so a scancode not assigned below stays 0, which VirtualKeyFor returns as
    // "no code".
    Table table{};
    for (int i = 0; i < 26; ++i) table[SDL_SCANCODE_A + i] = static_cast<std::uint8_t>('A' + i);
    // SDL numbers the digit row 1 to 9 and then 0, so 0 needs its own line: a tenth step here
    // would store '1' + 9, which is ':'.
    for (int i = 0; i < 9; ++i) table[SDL_SCANCODE_1 + i] = static_cast<std::uint8_t>('1' + i);
    table[SDL_SCANCODE_0] = '0';
    table[SDL_SCANCODE_RETURN] = vk::Return;
    table[SDL_SCANCODE_RETURN2] = vk::Return;
    table[SDL_SCANCODE_ESCAPE] = vk::Escape;
    table[SDL_SCANCODE_BACKSPACE] = vk::Back;
    table[SDL_SCANCODE_TAB] = vk::Tab;
    table[SDL_SCANCODE_SPACE] = vk::Space;
    // The codes written as bare numbers have no name in vk. CharacterFor in message_queue.cpp
    // switches on the same values, so change both together; 226 has no case there and yields no
    // character.
    table[SDL_SCANCODE_MINUS] = 189;
    table[SDL_SCANCODE_EQUALS] = 187;
    table[SDL_SCANCODE_LEFTBRACKET] = 219;
    table[SDL_SCANCODE_RIGHTBRACKET] = 221;
    table[SDL_SCANCODE_BACKSLASH] = 220;
    table[SDL_SCANCODE_NONUSHASH] = 220;
    table[SDL_SCANCODE_SEMICOLON] = 186;
    table[SDL_SCANCODE_APOSTROPHE] = 222;
    table[SDL_SCANCODE_GRAVE] = 192;
    table[SDL_SCANCODE_COMMA] = 188;
    table[SDL_SCANCODE_PERIOD] = 190;
    table[SDL_SCANCODE_SLASH] = 191;
    table[SDL_SCANCODE_NONUSBACKSLASH] = 226;
    table[SDL_SCANCODE_CAPSLOCK] = vk::Capital;
    for (int i = 0; i < 12; ++i) table[SDL_SCANCODE_F1 + i] = static_cast<std::uint8_t>(vk::F1 + i);
    // F13 to F24 are a separate run in SDL's numbering but continue the F1 codes: i = 0 gives 112
    // + 12 = 124, i = 11 gives 135.
    for (int i = 0; i < 12; ++i) table[SDL_SCANCODE_F13 + i] = static_cast<std::uint8_t>(vk::F1 + 12 + i);
    table[SDL_SCANCODE_PRINTSCREEN] = vk::Snapshot;
    table[SDL_SCANCODE_SCROLLLOCK] = vk::Scroll;
    table[SDL_SCANCODE_PAUSE] = vk::Pause;
    table[SDL_SCANCODE_INSERT] = vk::Insert;
    table[SDL_SCANCODE_HOME] = vk::Home;
    table[SDL_SCANCODE_PAGEUP] = vk::Prior;
    table[SDL_SCANCODE_DELETE] = vk::Delete;
    table[SDL_SCANCODE_END] = vk::End;
    table[SDL_SCANCODE_PAGEDOWN] = vk::Next;
    table[SDL_SCANCODE_RIGHT] = vk::Right;
    table[SDL_SCANCODE_LEFT] = vk::Left;
    table[SDL_SCANCODE_DOWN] = vk::Down;
    table[SDL_SCANCODE_UP] = vk::Up;
    table[SDL_SCANCODE_NUMLOCKCLEAR] = vk::NumLock;
    table[SDL_SCANCODE_KP_DIVIDE] = vk::Divide;
    table[SDL_SCANCODE_KP_MULTIPLY] = vk::Multiply;
    table[SDL_SCANCODE_KP_MINUS] = vk::Subtract;
    table[SDL_SCANCODE_KP_PLUS] = vk::Add;
    table[SDL_SCANCODE_KP_ENTER] = vk::Return;
    // The pad also runs 1 to 9 and then 0, so i = 0 gives 97 (Numpad1) and i = 8 gives 105
    // (Numpad9).
    for (int i = 0; i < 9; ++i) table[SDL_SCANCODE_KP_1 + i] = static_cast<std::uint8_t>(vk::Numpad0 + 1 + i);
    table[SDL_SCANCODE_KP_0] = vk::Numpad0;
    table[SDL_SCANCODE_KP_PERIOD] = vk::Decimal;
    table[SDL_SCANCODE_KP_COMMA] = vk::Separator;
    table[SDL_SCANCODE_KP_CLEAR] = vk::Clear;
    table[SDL_SCANCODE_APPLICATION] = vk::Apps;
    table[SDL_SCANCODE_CLEAR] = vk::Clear;
    // Modifiers are stored by side; SetKeyState and KeyEvent derive the generic code through
    // GenericModifierFor.
    table[SDL_SCANCODE_LCTRL] = vk::LControl;
    table[SDL_SCANCODE_LSHIFT] = vk::LShift;
    table[SDL_SCANCODE_LALT] = vk::LMenu;
    table[SDL_SCANCODE_LGUI] = vk::LWin;
    table[SDL_SCANCODE_RCTRL] = vk::RControl;
    table[SDL_SCANCODE_RSHIFT] = vk::RShift;
    table[SDL_SCANCODE_RALT] = vk::RMenu;
    table[SDL_SCANCODE_RGUI] = vk::RWin;
    return table;
}

constexpr Table ScancodeTable = BuildScancodeTable();

// SDL numbers the pad from divide to period without gaps, Enter included; comma and clear lie
// outside that run and are tested by name.
bool IsNumericPad(SDL_Scancode scancode) {
    return (scancode >= SDL_SCANCODE_KP_DIVIDE && scancode <= SDL_SCANCODE_KP_PERIOD) ||
           scancode == SDL_SCANCODE_KP_COMMA || scancode == SDL_SCANCODE_KP_CLEAR;
}

}  // namespace

// The range check comes first because the table is indexed unchecked. The pad test must precede
// the digit tests, and the position table is the last resort.
int VirtualKeyFor(SDL_Keycode key, SDL_Scancode scancode) {
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
    // Numeric-pad keys by position, so Num Lock never changes their codes.
    if (IsNumericPad(scancode)) return ScancodeTable[scancode];
    // SDL reports letters in lower case, so 'a' (97) becomes 65. On AZERTY the key in the US Q
    // position reports 'a' and gives 'A', although the table holds 'Q' there.
    if (key >= 'a' && key <= 'z') return static_cast<int>(key - 'a' + 'A');
    if (key >= 'A' && key <= 'Z') return static_cast<int>(key);
    if (key >= '0' && key <= '9') return static_cast<int>(key);
    // Letter and digit positions whose layout key is no Latin letter or digit
    // (Cyrillic, Greek, the digit row of AZERTY) keep the key of that position.
    return ScancodeTable[scancode];
}

// 0 means "not side-specific", and callers test for it. The generic codes 16 to 18 also give 0, so
// setting one directly in SetKeyState leaves both sides untouched.
int GenericModifierFor(int code) {
    switch (code) {
    case vk::LShift:
    case vk::RShift: return vk::Shift;
    case vk::LControl:
    case vk::RControl: return vk::Control;
    case vk::LMenu:
    case vk::RMenu: return vk::Menu;
    default: return 0;
    }
}

}  // namespace platform
