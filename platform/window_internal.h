// Internals shared by the window system, the message queue, the keyboard
// snapshot, the joystick and the single-instance service. platform/ only.
#pragma once
#include <SDL.h>
#include <cstdint>
#include "platform/window.h"

namespace platform {

constexpr int MaxWindows = 32;
constexpr int MaxWindowProperties = 16;
constexpr int MaxNameLength = 64;  // class and property names, terminator included
constexpr int MaxTitleLength = 512;

struct WindowProperty {
    char name[MaxNameLength];
    void* value;
};

struct Window {
    bool used;
    bool destroying;
    SDL_Window* sdl;
    std::uint32_t sdlId;
    char className[MaxNameLength];
    char title[MaxTitleLength];
    WindowProcedure procedure;
    WindowProcedure dialogProcedure;
    std::uint32_t style;
    std::uint32_t exStyle;
    std::intptr_t userData;
    WindowHandle parent;
    bool needsPaint;
    bool fullscreen;              // borderless full-screen-desktop window
    bool decorated;               // has a frame and caption
    int outerWidth, outerHeight;  // the outer size the program asked for
    bool bordersSettled;          // client size adjusted to the borders the desktop reports
    WindowProperty properties[MaxWindowProperties];
};

namespace detail {

// Starts SDL's video (and event) subsystem on first use; false without one.
bool EnsureVideo();
// Gives the window the program's icon, when one was set (desktop_identity.cpp).
void ApplyProgramIcon(SDL_Window* window);

Window* WindowFromSdlId(std::uint32_t id);
// The window that gets input without a window of its own (pushed events).
Window* InputWindow();
// Fills out with every live window; returns how many.
int AllWindows(WindowHandle* out, int max);
// Program activation; a change sends ActivateApp to every window.
void SetProgramActive(bool active);
bool ProgramActive();
// The pointer entered or moved over the window: sends SetCursor and shows or
// hides the pointer by the answer.
void SendSetCursor(Window* window);
// Called once the desktop reports the real borders of a decorated window.
void SettleBorders(Window* window);
// A window needing paint, for the queue once it is empty; nullptr when none.
Window* WindowNeedingPaint();
// Whether the window wants the arrow from the default procedure.
void ChooseArrowCursor();

// Message queue.
void DropWindowMessages(WindowHandle window);
// Wakes a WaitMessage of the program's thread; callable from any thread.
void WakeMessageWait();
void ResetMessageQueue();

// Keyboard snapshot from an input message.
void ApplyInputMessage(const Message& message);

// Joystick device added or removed.
void HandleJoystickDeviceEvent(const SDL_Event& event);

}  // namespace detail
}  // namespace platform
