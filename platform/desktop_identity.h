// How the desktop knows a program: its window class (for docks, task
// switchers and the desktop entry's StartupWMClass) and its window icon.
#pragma once

namespace platform {

// The class every window of the program carries (WM_CLASS on X11, the
// application id on Wayland). Before the first window or display check.
void SetProgramClass(const char* name);
// The icon of every window the program creates from now on: a BMP file
// beside the program (magenta, red 255 green 0 blue 255, is transparent).
// False when it cannot be read; the windows then get the desktop's default.
bool SetProgramIcon(const char* name);

}  // namespace platform
