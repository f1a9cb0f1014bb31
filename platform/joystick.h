// Joystick position: joystick n (0 first) gives x and y as 0..65535 with the
// centre near 32768, and buttons 1 to 4 as bits 0 to 3. A pad that SDL knows
// as a game controller gives its left stick and its south, east, west and
// north buttons as 1 to 4, whatever order its driver numbers them in; any
// other joystick its axes 0 and 1 and its first four buttons. A D-pad or hat
// steers like the stick. Joysticks are opened on first use; unplugging and
// plugging back in is followed.
#pragma once
#include <cstdint>

namespace platform {

struct JoystickPosition {
    std::uint32_t x = 32768;
    std::uint32_t y = 32768;
    std::uint32_t buttons = 0;  // bit 0 = button 1 ... bit 3 = button 4
};

// False when there is no such joystick or it cannot be read.
bool ReadJoystickPosition(int number, JoystickPosition& out);

}  // namespace platform
