// Pushing SDL input events and draining the platform queue, for the tests.
#pragma once
#include <SDL.h>
#include <vector>

#include "platform/keyboard.h"
#include "platform/native_window.h"
#include "platform/window.h"

namespace testing_events {

// Queues the event only: SDL_PushEvent leaves SDL's own keyboard state alone, so modifiers a test
// wants seen must travel in mod. Nothing is delivered until the platform queue is read, as Drain
// does.
inline void Key(bool down, SDL_Keycode key, SDL_Scancode scancode, Uint16 mod = KMOD_NONE,
                Uint32 windowId = 0) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.windowID = windowId;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
}

// The default windowId of 0 belongs to no SDL window. A test that cares which window is hit must
// pass a real id.
inline void Button(bool down, Uint8 button, int x = 10, int y = 20, Uint32 windowId = 0) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    event.button.windowID = windowId;
    SDL_PushEvent(&event);
}

// A null window gives id 0, so the event names no window.
inline void WindowEvent(platform::WindowHandle window, Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.windowID = window ? SDL_GetWindowID(platform::NativeWindow(window)) : 0;
    SDL_PushEvent(&event);
}

// Takes, translates and dispatches every waiting message except the quit
// message; returns what was taken.
inline std::vector<platform::Message> Drain() {
    std::vector<platform::Message> taken;
    platform::Message message;
    // The limit ends the loop when handling messages keeps producing new ones.
    while (taken.size() < 10000 && platform::PeekMessage(message, true)) {
        // Recorded before dispatch, because a handler may destroy the window. A quit message is
        // therefore the last element returned.
        taken.push_back(message);
        if (message.message == platform::msg::Quit) break;
        platform::TranslateMessage(message);
        platform::DispatchMessage(message);
    }
    return taken;
}

// Tests the high bit alone: 0x80 and 0x81 count as down, 0x01 does not.
inline bool Down(int code) { return (platform::KeyboardState()[code] & 0x80) != 0; }

}  // namespace testing_events
