// Whether there is a display to show the programs' windows on.
#pragma once

namespace platform {

// The message both programs print when they have no display.
extern const char* const NoDisplayMessage;  // "no display: set DISPLAY or WAYLAND_DISPLAY"

// Starts the video service on a real display and returns null; without one,
// returns the line to print on standard error. SDL would otherwise fall back
// to an off-screen driver and run invisibly: an off-screen or dummy driver is
// taken only when SDL_VIDEODRIVER names it.
const char* DisplayProblem();

}  // namespace platform
