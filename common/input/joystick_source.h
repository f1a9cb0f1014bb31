// Where the pads read joysticks from: a small table of functions, by default
// the platform's joystick service; tests put scripted joysticks in its place.
#pragma once
#include "platform/joystick.h"

struct JoystickSource {
    // False when joystick number (0 first) is absent or cannot be read;
    // otherwise fills position.
    bool (*read)(int number, platform::JoystickPosition& position);
};

// The table the pads read through from now on; one with a null read falls
// back to the platform's service.
void SetJoystickSource(const JoystickSource& source);
// Back to the platform's joystick service.
void UseRealJoysticks();
// Reads joystick number through the current table.
bool ReadSourceJoystick(int number, platform::JoystickPosition& position);
