// Keyboard snapshot: 256 bytes indexed by virtual-key code, bit 7 = down.
// Mouse buttons appear at codes 1 (left), 2 (right), 4 (middle). The table
// reflects the input messages already dispatched, and is cleared when the
// program loses focus so that no key stays stuck.
#pragma once
#include <cstdint>

namespace platform {

namespace vk {
constexpr int LButton = 1, RButton = 2, Cancel = 3, MButton = 4;
constexpr int Back = 8, Tab = 9, Clear = 12, Return = 13;
constexpr int Shift = 16, Control = 17, Menu = 18, Pause = 19, Capital = 20;
constexpr int Escape = 27, Space = 32, Prior = 33, Next = 34, End = 35, Home = 36;
constexpr int Left = 37, Up = 38, Right = 39, Down = 40;
constexpr int Snapshot = 44, Insert = 45, Delete = 46;
constexpr int Numpad0 = 96, Numpad1 = 97, Numpad2 = 98, Numpad3 = 99, Numpad4 = 100;
constexpr int Numpad5 = 101, Numpad6 = 102, Numpad7 = 103, Numpad8 = 104, Numpad9 = 105;
constexpr int Multiply = 106, Add = 107, Separator = 108, Subtract = 109, Decimal = 110, Divide = 111;
constexpr int F1 = 112;  // to F24 = 135
constexpr int F4 = 115, F10 = 121;
constexpr int NumLock = 144, Scroll = 145;
constexpr int LShift = 160, RShift = 161, LControl = 162, RControl = 163, LMenu = 164, RMenu = 165;
constexpr int LWin = 91, RWin = 92, Apps = 93;
}  // namespace vk

// Copies the snapshot (256 bytes).
void GetKeyboardState(std::uint8_t out[256]);
// The live snapshot, read only.
const std::uint8_t* KeyboardState();
// Sets or clears one code directly: synthesized input for tests and tools.
// Setting a side-specific Shift, Ctrl or Alt code also sets the generic one.
void SetKeyState(int code, bool down);
void ClearKeyboardState();

}  // namespace platform
