// The program's window class and icon, through SDL's X11 and Wayland class
// variables and SDL_SetWindowIcon.
#include "platform/desktop_identity.h"

#include <SDL.h>
#include <cstdlib>
#include <vector>

#include "platform/data_file.h"
#include "platform/paths.h"
#include "platform/window_internal.h"

namespace platform {
namespace {
SDL_Surface* icon = nullptr;
constexpr long long MaxIconBytes = 1 << 20;
}  // namespace

void SetProgramClass(const char* name) {
    if (name == nullptr || name[0] == '\0') return;
    // Read by SDL's video drivers when they start.
    setenv("SDL_VIDEO_X11_WMCLASS", name, 1);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", name, 1);
}

bool SetProgramIcon(const char* name) {
    char path[1024];
    if (name == nullptr || !PathBesideProgram(name, path, sizeof path)) return false;
    // Read as data: never a FIFO or a device, never more than an icon needs.
    std::vector<unsigned char> bytes;
    DataFileResult result;
    if (!ReadDataFile(path, MaxIconBytes, bytes, result)) return false;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (stream == nullptr) return false;
    SDL_Surface* loaded = SDL_LoadBMP_RW(stream, 1);
    if (loaded == nullptr) return false;
    // Icons are small; anything else is not one.
    if (loaded->w > 512 || loaded->h > 512) {
        SDL_FreeSurface(loaded);
        return false;
    }
    SDL_SetColorKey(loaded, SDL_TRUE, SDL_MapRGB(loaded->format, 255, 0, 255));
    if (icon != nullptr) SDL_FreeSurface(icon);
    icon = loaded;
    return true;
}

namespace detail {
void ApplyProgramIcon(SDL_Window* window) {
    if (icon != nullptr && window != nullptr) SDL_SetWindowIcon(window, icon);
}
}  // namespace detail

}  // namespace platform
