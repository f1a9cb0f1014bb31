// elSystem: state, single instance, input method, the attached window, shutdown.
#include "el/system.h"
#include <SDL.h>
#include <cstdio>
#include "el/internal.h"
#include "el/testing.h"
#include "platform/native_window.h"
#include "platform/single_instance.h"

namespace el {
namespace {
platform::WindowHandle window = nullptr;
int* closeState = nullptr;
bool fullScreen = true;
bool integerScale = false;
bool shutDown = false;
bool lockHeld = false;

// In the order of the library's shutdown: music, the 3D drawing (flats),
// sound, the 2D objects, then the display.
void ReleaseEverything() {
    ReleaseMusic();
    ReleaseFlats();
    ReleaseSound();
    StopRestingAudio();
    CloseAudio();
    ReleaseObjects();
    ReleaseText();
    ReleaseDisplay();
    screenReady = false;
    if (lockHeld) {
        platform::ReleaseInstanceLock();
        lockHeld = false;
    }
}
}  // namespace

platform::WindowHandle AttachedWindow() { return window; }
SDL_Window* AttachedSdlWindow() {
    if (window == nullptr || !platform::IsWindow(window)) return nullptr;
    return platform::NativeWindow(window);
}
bool FullScreenSelected() { return fullScreen; }
bool IntegerScaleSelected() { return integerScale; }

}  // namespace el

namespace elSystem {

// Back to the defaults: full-screen, nothing loaded, not shut down. The game
// calls it once at entry; tests call it between cases.
void ResetState() {
    el::ReleaseEverything();
    el::window = nullptr;
    el::closeState = nullptr;
    el::fullScreen = true;
    el::integerScale = false;
    el::shutDown = false;
}

void SelectWindowed() { el::fullScreen = false; }
void SelectIntegerScale() { el::integerScale = true; }
void SelectSharpScale() {}

int CheckSingleInstance(const char* title) {
    if (title == nullptr) title = "";
    char name[1100];
    std::snprintf(name, sizeof name, "%s:ElMutex", title);
    if (platform::AcquireInstanceLock(name)) {
        el::lockHeld = true;
        return 1;
    }
    platform::RequestFront(name, "DEFAULT", title);
    return 0;
}

void EnableIME(int flag) {
    if (flag == 0) {
        SDL_StopTextInput();
    } else {
        SDL_StartTextInput();
    }
}

void AttachWindow(platform::WindowHandle window, int* closeState) {
    el::window = window;
    el::closeState = closeState;
}

void Shutdown() {
    if (el::shutDown) return;
    el::shutDown = true;
    el::ReleaseEverything();
    // The game destroys its own window; we only ask it to close, unless it
    // is closing already.
    if (el::closeState == nullptr || *el::closeState == 0) {
        if (el::window != nullptr && platform::IsWindow(el::window)) {
            platform::PostMessage(el::window, platform::msg::Close, 0, 0);
        }
    }
    if (el::closeState != nullptr) *el::closeState = 2;
}

bool HasShutDown() { return el::shutDown; }

}  // namespace elSystem
