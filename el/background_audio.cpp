// Music and sound rest while the game is in the background: no frame runs
// there, and the synthesiser would otherwise keep a core busy for nothing.
#include <SDL.h>
#include <SDL_mixer.h>
#include "el/internal.h"

namespace el {
namespace {
bool watching = false;

int WatchFocus(void* /*unused*/, SDL_Event* event) {
    if (event->type != SDL_WINDOWEVENT || !AudioOpen()) return 0;
    if (event->window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        Mix_PauseMusic();
        Mix_Pause(-1);
    } else if (event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        Mix_ResumeMusic();
        Mix_Resume(-1);
    }
    return 0;
}
}  // namespace

void RestAudioInBackground() {
    if (watching) return;
    SDL_AddEventWatch(WatchFocus, nullptr);
    watching = true;
}

void StopRestingAudio() {
    if (!watching) return;
    SDL_DelEventWatch(WatchFocus, nullptr);
    watching = false;
}

}  // namespace el
