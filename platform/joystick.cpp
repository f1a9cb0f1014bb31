// Joystick positions over SDL joysticks. Joystick n is SDL device index n;
// each is opened on first read and reopened when the device behind the
// index changes (unplugged, plugged back in).
#include <SDL.h>

#include "platform/joystick.h"
#include "platform/window_internal.h"

namespace platform {
namespace {

constexpr int maxJoysticks = 16;

struct OpenJoystick {
    SDL_Joystick* joystick;
    SDL_JoystickID instance;
};

OpenJoystick opened[maxJoysticks];
bool subsystemTried = false;
bool subsystemReady = false;

bool EnsureSubsystem() {
    if (SDL_WasInit(SDL_INIT_JOYSTICK)) return true;
    if (subsystemTried) return subsystemReady;
    subsystemTried = true;
    // Positions are read by polling, also while another program has focus
    // (a game in the background runs no frames anyway).
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    subsystemReady = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    return subsystemReady;
}

void Close(OpenJoystick& entry) {
    if (entry.joystick) SDL_JoystickClose(entry.joystick);
    entry.joystick = nullptr;
    entry.instance = -1;
}

std::uint32_t AxisPosition(SDL_Joystick* joystick, int axis) {
    if (SDL_JoystickNumAxes(joystick) <= axis) return 32768;
    int value = SDL_JoystickGetAxis(joystick, axis) + 32768;
    if (value < 0) value = 0;
    if (value > 65535) value = 65535;
    return static_cast<std::uint32_t>(value);
}

}  // namespace

namespace detail {

void HandleJoystickDeviceEvent(const SDL_Event& event) {
    if (event.type != SDL_JOYDEVICEREMOVED) return;
    for (OpenJoystick& entry : opened)
        if (entry.joystick && entry.instance == event.jdevice.which) Close(entry);
}

}  // namespace detail

bool ReadJoystickPosition(int number, JoystickPosition& out) {
    out = JoystickPosition{};
    if (number < 0 || number >= maxJoysticks || !EnsureSubsystem()) return false;
    SDL_JoystickUpdate();
    OpenJoystick& entry = opened[number];
    if (number >= SDL_NumJoysticks()) {
        Close(entry);
        return false;
    }
    SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(number);
    if (entry.joystick && (entry.instance != instance || !SDL_JoystickGetAttached(entry.joystick)))
        Close(entry);
    if (!entry.joystick) {
        entry.joystick = SDL_JoystickOpen(number);
        if (!entry.joystick) return false;
        entry.instance = SDL_JoystickInstanceID(entry.joystick);
        SDL_JoystickUpdate();
    }
    if (!SDL_JoystickGetAttached(entry.joystick)) {
        Close(entry);
        return false;
    }
    out.x = AxisPosition(entry.joystick, 0);
    out.y = AxisPosition(entry.joystick, 1);
    int buttons = SDL_JoystickNumButtons(entry.joystick);
    for (int i = 0; i < 4 && i < buttons; ++i)
        if (SDL_JoystickGetButton(entry.joystick, i)) out.buttons |= 1u << i;
    return true;
}

}  // namespace platform
