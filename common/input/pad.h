// Pad states: eight on/off inputs with edges and auto-repeat, read from the
// keyboard snapshot through a key table or from a joystick (read through
// the table in joystick_source.h).
#pragma once
#include <cstdint>

struct PadState {
    std::int32_t now;
    std::int32_t pushed;
    std::int32_t released;
    std::int32_t previous;
    std::int32_t changed;
    std::int32_t repeat;
    std::int32_t repeatCount;
    std::int32_t repeatFirst;
    std::int32_t repeatNext;
};

constexpr int PadRight = 1 << 0;
constexpr int PadLeft = 1 << 1;
constexpr int PadDown = 1 << 2;
constexpr int PadUp = 1 << 3;
constexpr int PadA = 1 << 4;
constexpr int PadB = 1 << 5;
constexpr int PadC = 1 << 6;
constexpr int PadD = 1 << 7;

constexpr std::int32_t NoKey = -128;

// The program's keyboard snapshot, refreshed by every UpdatePad.
extern std::uint8_t keyboardState[256];

// device 0: the keyboard through keys[8]; d >= 1: joystick d - 1.
// The same as StepPad with the bits of ReadPadBits.
void UpdatePad(PadState& pad, const std::int32_t keys[8], int device);
// The pad bits held now: device 0 the keyboard snapshot (refreshed) through
// keys[8], d >= 1 joystick d - 1, anything else none.
std::int32_t ReadPadBits(const std::int32_t keys[8], int device);
// Steps the pad to the bits held now: edges, then the auto-repeat.
void StepPad(PadState& pad, std::int32_t bits);
// The eight pad bits of joystick number (0 first); 0 when it cannot be read.
std::uint8_t ReadJoystick(int number);
// 1 when bit 7 of keyboardState[code mod 256] is set.
int IsKeyDown(int code);
