// Stopping the music within a bound: the mixer's halt waits for the audio
// thread, and a synthesiser that never returns would hold a closing game for
// ever. The halt runs on a helper thread; when it does not finish in time,
// the audio is given up (never touched again, the process may end).
#include <SDL.h>
#include <SDL_mixer.h>
#include "el/internal.h"

namespace el {
namespace {
bool abandoned = false;
SDL_sem* halted = nullptr;  // posted by the helper when its halt came back

int HaltMusicThread(void*) {
    Mix_HaltMusic();
    SDL_SemPost(halted);
    return 0;
}
}  // namespace

bool AudioAbandoned() { return abandoned; }

bool HaltMusicWithin(std::uint32_t milliseconds) {
    if (abandoned) return false;
    if (halted == nullptr) halted = SDL_CreateSemaphore(0);
    SDL_Thread* thread = halted ? SDL_CreateThread(HaltMusicThread, "el-halt", nullptr) : nullptr;
    if (thread == nullptr) {
        // No thread to spare (out of memory, say): a plain halt could wait
        // for ever, so the audio is given up at once.
        abandoned = true;
        return false;
    }
    if (SDL_SemWaitTimeout(halted, milliseconds) != 0) {
        SDL_DetachThread(thread);
        abandoned = true;
        return false;
    }
    SDL_WaitThread(thread, nullptr);
    return true;
}

}  // namespace el
