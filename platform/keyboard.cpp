// The keyboard snapshot: one table of 256 bytes, bit 7 = down, updated from
// the input messages as they are dispatched.
#include <cstring>

#include "platform/keyboard.h"
#include "platform/keymap.h"
#include "platform/window_internal.h"

namespace platform {
namespace {

std::uint8_t state[256];

// The other side of a side-specific modifier: 160 <-> 161, 162 <-> 163, 164 <-> 165.
int OtherSide(int code) { return code ^ 1; }

}  // namespace

void GetKeyboardState(std::uint8_t out[256]) { std::memcpy(out, state, sizeof state); }

const std::uint8_t* KeyboardState() { return state; }

void SetKeyState(int code, bool down) {
    if (code < 0 || code > 255) return;
    if (down)
        state[code] |= 0x80;
    else
        state[code] &= 0x7F;
    int generic = GenericModifierFor(code);
    if (generic == 0) return;
    if (down)
        state[generic] |= 0x80;
    else if ((state[OtherSide(code)] & 0x80) == 0)
        state[generic] &= 0x7F;
}

void ClearKeyboardState() { std::memset(state, 0, sizeof state); }

namespace detail {

void ApplyInputMessage(const Message& message) {
    // Key messages carry the key's own code in bits 16-23 of second (the
    // side-specific one for Shift, Ctrl and Alt); synthesized messages
    // without it use first.
    auto keyCode = [&message]() {
        int code = static_cast<int>((static_cast<std::uintptr_t>(message.second) >> 16) & 0xFF);
        return code ? code : static_cast<int>(message.first & 0xFF);
    };
    switch (message.message) {
    case msg::KeyDown:
    case msg::SysKeyDown: SetKeyState(keyCode(), true); break;
    case msg::KeyUp:
    case msg::SysKeyUp: SetKeyState(keyCode(), false); break;
    case msg::LButtonDown: SetKeyState(vk::LButton, true); break;
    case msg::LButtonUp: SetKeyState(vk::LButton, false); break;
    case msg::RButtonDown: SetKeyState(vk::RButton, true); break;
    case msg::RButtonUp: SetKeyState(vk::RButton, false); break;
    case msg::MButtonDown: SetKeyState(vk::MButton, true); break;
    case msg::MButtonUp: SetKeyState(vk::MButton, false); break;
    default: break;
    }
}

}  // namespace detail
}  // namespace platform
