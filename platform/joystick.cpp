// Joystick positions over SDL joysticks. Joystick n is SDL device index n;
// each is opened on first read and reopened when the device behind the
// index changes (unplugged, plugged back in). A pad that SDL knows as a game
// controller is read through its mapping (left stick; south, east, west and
// north buttons as 1 to 4; its D-pad); any other joystick by its raw axes 0
// and 1 and buttons 0 to 3. On both the first hat steers like the stick.
#include <SDL.h>

#include "platform/joystick.h"
#include "platform/window_internal.h"

namespace platform {
namespace {

constexpr int MaxJoysticks = 16;

struct OpenJoystick {
    SDL_Joystick* joystick;
    SDL_GameController* controller;  // null for a plain joystick
    SDL_JoystickID instance;
};

OpenJoystick opened[MaxJoysticks];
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
    // Game controller mappings; without them every pad reads as a plain joystick.
    if (subsystemReady) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    return subsystemReady;
}

void Close(OpenJoystick& entry) {
    if (entry.controller)
        SDL_GameControllerClose(entry.controller);  // closes its joystick too
    else if (entry.joystick)
        SDL_JoystickClose(entry.joystick);
    entry.joystick = nullptr;
    entry.controller = nullptr;
    entry.instance = -1;
}

bool Open(OpenJoystick& entry, int index) {
    entry.controller = nullptr;
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_IsGameController(index)) {
        entry.controller = SDL_GameControllerOpen(index);
    }
    entry.joystick =
        entry.controller ? SDL_GameControllerGetJoystick(entry.controller) : SDL_JoystickOpen(index);
    if (!entry.joystick) {
        Close(entry);
        return false;
    }
    entry.instance = SDL_JoystickInstanceID(entry.joystick);
    return true;
}

std::uint32_t Shifted(int value) {
    value += 32768;
    if (value < 0) value = 0;
    if (value > 65535) value = 65535;
    return static_cast<std::uint32_t>(value);
}

std::uint32_t AxisPosition(SDL_Joystick* joystick, int axis) {
    if (SDL_JoystickNumAxes(joystick) <= axis) return 32768;
    return Shifted(SDL_JoystickGetAxis(joystick, axis));
}

// A held direction of the D-pad or hat puts its axis at the end, as the
// stick pushed all the way would.
void SteerBy(bool right, bool left, bool down, bool up, JoystickPosition& out) {
    if (right && !left) out.x = 65535;
    if (left && !right) out.x = 0;
    if (down && !up) out.y = 65535;
    if (up && !down) out.y = 0;
}

void ReadController(SDL_GameController* controller, JoystickPosition& out) {
    out.x = Shifted(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX));
    out.y = Shifted(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
    const SDL_GameControllerButton faces[4] = {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B,
                                               SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y};
    for (int i = 0; i < 4; ++i)
        if (SDL_GameControllerGetButton(controller, faces[i])) out.buttons |= 1u << i;
    SteerBy(SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) != 0,
            SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_LEFT) != 0,
            SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_DOWN) != 0,
            SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_UP) != 0, out);
}

void ReadPlain(SDL_Joystick* joystick, JoystickPosition& out) {
    out.x = AxisPosition(joystick, 0);
    out.y = AxisPosition(joystick, 1);
    int buttons = SDL_JoystickNumButtons(joystick);
    for (int i = 0; i < 4 && i < buttons; ++i)
        if (SDL_JoystickGetButton(joystick, i)) out.buttons |= 1u << i;
}

// The first hat, also where a controller's mapping leaves it out.
void ReadHat(SDL_Joystick* joystick, JoystickPosition& out) {
    if (SDL_JoystickNumHats(joystick) < 1) return;
    const Uint8 hat = SDL_JoystickGetHat(joystick, 0);
    SteerBy((hat & SDL_HAT_RIGHT) != 0, (hat & SDL_HAT_LEFT) != 0, (hat & SDL_HAT_DOWN) != 0,
            (hat & SDL_HAT_UP) != 0, out);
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
    if (number < 0 || number >= MaxJoysticks || !EnsureSubsystem()) return false;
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
        if (!Open(entry, number)) return false;
        SDL_JoystickUpdate();
    }
    if (!SDL_JoystickGetAttached(entry.joystick)) {
        Close(entry);
        return false;
    }
    if (entry.controller)
        ReadController(entry.controller, out);
    else
        ReadPlain(entry.joystick, out);
    ReadHat(entry.joystick, out);
    return true;
}

}  // namespace platform
