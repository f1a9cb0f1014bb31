// The SDL window behind a platform window, for el/ and platform/ only.
#pragma once
#include <SDL.h>
#include "platform/window.h"

namespace platform {
SDL_Window* NativeWindow(WindowHandle window);
// The platform window behind an SDL window; nullptr for a foreign one.
WindowHandle WindowFromNative(SDL_Window* native);
}  // namespace platform
