// Messages of the audio libraries, limited: the same line is shown a few
// times only, and a run shows only so many lines in all, so that no damaged
// file (nor a synthesiser out of memory) can fill the disk through stderr.
#include <SDL.h>
#include <fluidsynth.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include "el/internal.h"
#include "platform/hash.h"

namespace el {
namespace {

constexpr int SameLineShown = 3;
constexpr int LinesShown = 200;
constexpr int Remembered = 32;

struct Seen {
    std::uint64_t hash = 0;
    int count = 0;
};

// Written from the audio thread as well as the program's: under the lock.
// Nothing is allocated here.
std::mutex lock;
Seen seen[Remembered];
int nextSlot = 0;
int linesShown = 0;
int linesHeld = 0;
bool installed = false;

std::uint64_t Hash(const char* source, const char* text) {
    std::uint64_t hash = platform::FnvOffset;
    for (const char* part : {source, text}) hash = platform::FnvStep(platform::Fnv1aText(part, hash), 0xFFu);
    return hash;
}

void Show(const char* source, const char* text) {
    if (text == nullptr) return;
    std::lock_guard<std::mutex> held(lock);
    if (linesShown >= LinesShown) {
        ++linesHeld;
        return;
    }
    const std::uint64_t hash = Hash(source, text);
    Seen* entry = nullptr;
    for (Seen& s : seen)
        if (s.count > 0 && s.hash == hash) entry = &s;
    if (entry == nullptr) {
        entry = &seen[nextSlot];
        nextSlot = (nextSlot + 1) % Remembered;
        *entry = Seen{hash, 0};
    }
    ++entry->count;
    if (entry->count > SameLineShown + 1) {
        ++linesHeld;
        return;
    }
    ++linesShown;
    if (entry->count == SameLineShown + 1) {
        std::fprintf(stderr, "%s: the same message again; its repeats are no longer shown\n", source);
    } else {
        std::fprintf(stderr, "%s: %s\n", source, text);
    }
    if (linesShown == LinesShown) std::fprintf(stderr, "%s: no more audio messages are shown\n", source);
}

void FromSynthesiser(int level, const char* message, void*) {
    if (level == FLUID_DBG) return;
    Show("fluidsynth", message);
}

void FromSdl(void*, int, SDL_LogPriority, const char* message) { Show("SDL", message); }

}  // namespace

void LimitAudioMessages() {
    if (installed) return;
    installed = true;
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, FromSynthesiser, nullptr);
    SDL_LogSetOutputFunction(FromSdl, nullptr);
}

int AudioMessagesHeld() {
    std::lock_guard<std::mutex> held(lock);
    return linesHeld;
}

}  // namespace el
