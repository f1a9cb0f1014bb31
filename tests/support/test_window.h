// Windows for tests and benchmarks: a class registered for a procedure, and
// windows of it, plain or shaped as the game's own.
#pragma once
#include "platform/window.h"

namespace testsupport {

// Registers a window class of that name; false when the name is taken.
inline bool RegisterTestClass(const char* name,
                              platform::WindowProcedure procedure = platform::DefaultWindowProc) {
    platform::WindowClass windowClass;
    windowClass.name = name;
    windowClass.procedure = procedure;
    return platform::RegisterWindowClass(windowClass);
}

// An ordinary window of a registered class; its outer size, frame included.
inline platform::WindowHandle OpenTestWindow(const char* className, const char* title = "", int width = 640,
                                             int height = 480, void* createParam = nullptr) {
    platform::WindowCreation creation;
    creation.className = className;
    creation.title = title;
    creation.width = width;
    creation.height = height;
    creation.createParam = createParam;
    return platform::CreateWindow(creation);
}

// A window shaped as the game's: a popup with a system menu at the screen's
// top-left corner.
inline platform::WindowHandle OpenGameStyleWindow(const char* className, const char* title = "",
                                                  int width = 640, int height = 480) {
    platform::WindowCreation creation;
    creation.className = className;
    creation.title = title;
    creation.style = platform::style::Popup | platform::style::SysMenu;
    creation.x = 0;
    creation.y = 0;
    creation.width = width;
    creation.height = height;
    return platform::CreateWindow(creation);
}

}  // namespace testsupport
