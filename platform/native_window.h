// The SDL window behind a platform window, for el/ and platform/ only.
#pragma once
#include <SDL.h>
#include "platform/window.h"

namespace platform {
SDL_Window* NativeWindow(WindowHandle window);
}
