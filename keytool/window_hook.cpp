// Window hooks: a window's messages routed to the object bound to it.
#include "keytool/window_hook.h"

using namespace platform;

// The property is compared with this because Detach leaves window set: once Destroy has unbound
// the window, the handle alone does not show that the binding still exists.
CWindowHook::~CWindowHook() {
    if (window && IsWindow(window) && GetProperty(window, WindowObjectProperty) == this) Detach();
}

MessageResult CWindowHook::WindowProc(WindowHandle hwnd, std::uint32_t message, std::uintptr_t first,
                                      std::intptr_t second) {
    // A subclassed window, dialog or not, still needs the behaviour it had before, so the replaced
    // procedure goes first.
    if (previousProc) return CallWindowProc(previousProc, hwnd, message, first, second);
    if (isDialog) return 0;
    return DefaultWindowProc(hwnd, message, first, second);
}

int CWindowHook::Attach(WindowHandle hwnd) {
    if (!hwnd) return 0;
    window = hwnd;
    // The kind is stored because Detach must restore the same slot that is swapped here.
    isDialog = GetWindowLong(hwnd, WindowLong::DialogProcedure) != 0 ? 1 : 0;
    SetProperty(hwnd, WindowObjectProperty, this);
    WindowLong slot = isDialog ? WindowLong::DialogProcedure : WindowLong::Procedure;
    auto route = reinterpret_cast<std::intptr_t>(&CWindowHook::RouteMessage);
    std::intptr_t current = GetWindowLong(hwnd, slot);
    // Saving RouteMessage as previousProc would make WindowProc and RouteMessage call each other
    // without end.
    if (current != route) {
        std::intptr_t old = SetWindowLong(hwnd, slot, route);
        previousProc = reinterpret_cast<WindowProcedure>(old);
    }
    return 1;
}

int CWindowHook::Detach() {
    if (!window) return 0;
    if (previousProc) {
        WindowLong slot = isDialog ? WindowLong::DialogProcedure : WindowLong::Procedure;
        SetWindowLong(window, slot, reinterpret_cast<std::intptr_t>(previousProc));
    }
    RemoveProperty(window, WindowObjectProperty);
    return 1;
}

MessageResult CWindowHook::RouteMessage(WindowHandle hwnd, std::uint32_t message, std::uintptr_t first,
                                        std::intptr_t second) {
    auto* object = static_cast<CWindowHook*>(GetProperty(hwnd, WindowObjectProperty));
    if (!object) {
        // Before the property exists, the object travels in the message itself: in the creation
        // record's createParam, or in the second parameter of InitDialog. Attach then sets the
        // property that later messages look up.
        if (message == msg::NcCreate || message == msg::Create) {
            if (const auto* record = reinterpret_cast<const CreationRecord*>(second))
                object = static_cast<CWindowHook*>(record->createParam);
        } else if (message == msg::InitDialog) {
            object = reinterpret_cast<CWindowHook*>(second);
        }
        if (object) object->Attach(hwnd);
    }
    if (object) {
        MessageResult result = object->WindowProc(hwnd, message, first, second);
        // Unbinding waits until the handler has run, so the object must still exist when its
        // WindowProc returns from Destroy.
        if (message == msg::Destroy) object->Detach();
        return result;
    }
    if (GetWindowLong(hwnd, WindowLong::DialogProcedure) != 0) return 0;
    return DefaultWindowProc(hwnd, message, first, second);
}
