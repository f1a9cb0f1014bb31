// Pad updates: the keyboard snapshot or a joystick made into pad bits with edges and auto-repeat.
#include "common/input/pad.h"

#include "common/input/joystick_source.h"
#include "platform/keyboard.h"

// Turns the keys or joystick inputs held at one moment into an eight-bit mask and compares it with
// the mask of the step before. UpdatePad gets the mask from ReadPadBits and passes it to StepPad,
// whose whole history lives in the PadState. IsKeyDown looks at the snapshot ReadPadBits last
// fetched and does not refresh it.
std::uint8_t keyboardState[256];

namespace {
constexpr std::int32_t RepeatFirst = 12;
constexpr std::int32_t RepeatNext = 4;
constexpr std::uint32_t AxisHigh = 60000;
constexpr std::uint32_t AxisLow = 1000;
}  // namespace

std::uint8_t ReadJoystick(int number) {
    platform::JoystickPosition position;
    if (!ReadSourceJoystick(number, position)) return 0;
    // Buttons 0 to 3 land on PadA to PadD: buttons 0x05 give 0x50, PadA and PadC.
    std::uint32_t bits = (position.buttons & 0x0F) << 4;
    if (position.x > AxisHigh) bits |= PadRight;
    if (position.x < AxisLow) bits |= PadLeft;
    if (position.y > AxisHigh) bits |= PadDown;
    if (position.y < AxisLow) bits |= PadUp;
    return static_cast<std::uint8_t>(bits & 0xFF);
}

std::int32_t ReadPadBits(const std::int32_t keys[8], int device) {
    platform::GetKeyboardState(keyboardState);
    std::int32_t bits = 0;
    if (device == 0) {
        for (int slot = 0; slot < 8; ++slot) {
            const std::int32_t code = keys[slot];
            // The range check also skips NoKey, which is negative.
            if (code >= 0 && code <= 255 && (keyboardState[code] & 0x80) != 0) bits |= 1 << slot;
        }
    } else if (device > 0) {
        bits = ReadJoystick(device - 1);
    }
    return bits;
}

void StepPad(PadState& pad, std::int32_t bits) {
    pad.repeatFirst = RepeatFirst;
    pad.repeatNext = RepeatNext;
    pad.previous = pad.now;
    pad.now = bits;

    pad.changed = pad.now ^ pad.previous;
    pad.pushed = pad.now & pad.changed;
    pad.released = pad.previous & pad.changed;
    pad.repeat = pad.pushed;

    if (pad.now != pad.previous) {
        // Any change restarts the wait for the whole pad. A key held from step 0 is reported in
        // repeat at steps 0, 12, 16, 20 and so on.
        pad.repeatCount = pad.repeatFirst;
    } else {
        // Before the first change the count runs below zero and never fires;
        // stop at the type's floor instead of overflowing on a long run.
        if (pad.repeatCount > INT32_MIN) --pad.repeatCount;
        if (pad.repeatCount == 0) {
            pad.repeat = pad.now;
            pad.repeatCount = pad.repeatNext;
        }
    }
}

void UpdatePad(PadState& pad, const std::int32_t keys[8], int device) {
    StepPad(pad, ReadPadBits(keys, device));
}

int IsKeyDown(int code) {
    // Negative codes wrap too: -1 looks at entry 255.
    const unsigned index = static_cast<unsigned>(code) % 256u;
    return (keyboardState[index] & 0x80) != 0 ? 1 : 0;
}
