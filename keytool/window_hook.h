// Binds a window to an object so that each of the window's messages reaches
// the object's WindowProc. The window is marked with the property "CPP_CLASS".
#pragma once
#include <cstdint>
#include "platform/window.h"

inline constexpr const char* WindowObjectProperty = "CPP_CLASS";

class CWindowHook {
public:
    CWindowHook() = default;
    // Unbinds the window if it still routes to this object, so that no message
    // reaches a destroyed object.
    virtual ~CWindowHook();
    CWindowHook(const CWindowHook&) = delete;
    CWindowHook& operator=(const CWindowHook&) = delete;

    // Passes the message to previousProc when there is one, else gives 0 for
    // a dialog and the default window procedure's result for other windows.
    virtual platform::MessageResult WindowProc(platform::WindowHandle window, std::uint32_t message,
                                               std::uintptr_t first, std::intptr_t second);

    // Binds the object to the window, subclassing it unless its procedure slot
    // already holds RouteMessage. 1, or 0 for no window.
    int Attach(platform::WindowHandle window);
    // Puts back the replaced procedure and removes the property. 1, or 0 without a window.
    int Detach();

    // The one window procedure of the framework.
    static platform::MessageResult RouteMessage(platform::WindowHandle window, std::uint32_t message,
                                                std::uintptr_t first, std::intptr_t second);

    platform::WindowHandle window = nullptr;
    platform::WindowProcedure previousProc = nullptr;
    std::int32_t isDialog = 0;
};
