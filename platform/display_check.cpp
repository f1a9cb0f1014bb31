// Refuses to start on no display rather than run invisibly off-screen.
#include "platform/display_check.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/window_internal.h"

namespace platform {

const char* const NoDisplayMessage = "no display: set DISPLAY or WAYLAND_DISPLAY";

namespace {
bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

// Drivers that show nothing on any screen.
bool Invisible(const char* driver) {
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
           std::strcmp(driver, "evdev") == 0;
}
}  // namespace

const char* DisplayProblem() {
    static char message[512];
    const bool asked = Set("SDL_VIDEODRIVER");
    if (!asked && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) return NoDisplayMessage;
    if (!detail::EnsureVideo()) {
        const char* error = SDL_GetError();
        std::snprintf(message, sizeof message, "%s (SDL_VIDEODRIVER=%.100s: %.200s)", NoDisplayMessage,
                      asked ? std::getenv("SDL_VIDEODRIVER") : "", error[0] ? error : "it does not start");
        return message;
    }
    if (!asked && Invisible(SDL_GetCurrentVideoDriver())) {
        // The display named could not be opened and SDL fell back.
        const char* display = Set("DISPLAY") ? std::getenv("DISPLAY") : std::getenv("WAYLAND_DISPLAY");
        std::snprintf(message, sizeof message, "%s (cannot open \"%.200s\")", NoDisplayMessage, display);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return message;
    }
    return nullptr;
}

}  // namespace platform
