// The pads' joystick table and its default, the platform's joystick service.
#include "common/input/joystick_source.h"

namespace {
constexpr JoystickSource PlatformJoysticks = {&platform::ReadJoystickPosition};
JoystickSource source = PlatformJoysticks;
}  // namespace

void SetJoystickSource(const JoystickSource& replacement) {
    source = replacement.read != nullptr ? replacement : PlatformJoysticks;
}

void UseRealJoysticks() { source = PlatformJoysticks; }

bool ReadSourceJoystick(int number, platform::JoystickPosition& position) {
    return source.read(number, position);
}
