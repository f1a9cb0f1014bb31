// The audio device, opened once by elDraw::Screen. Without it play goes on silently.
#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdio>
#include "el/internal.h"
#include "el/system.h"
#include "platform/data_file.h"

namespace el {
namespace {
// Of the mixer's 128; SDL_mixer gives the synthesiser a gain of 1.2 at 128.
constexpr int MusicVolume = 88;
bool audioOpen = false;
bool audioTried = false;

// The distribution's General MIDI soundfonts, first found wins.
const char* const SoundFonts[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
};

bool soundfontFound = false;
constexpr long long MaxSoundfontSize = 1LL << 31;

// A soundfont is a regular file; a FIFO or a device in its place would stall
// the synthesiser's own open.
bool Exists(const char* path) {
    platform::DataFileResult result;
    std::FILE* file = platform::OpenDataFile(path, MaxSoundfontSize, result);
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

// Whether one of the paths (separated by ':' or ';') names a readable file.
bool AnyExists(const char* paths) {
    char path[1024];
    std::size_t length = 0;
    for (const char* c = paths;; ++c) {
        if (*c == ':' || *c == ';' || *c == 0) {
            path[length] = 0;
            if (length > 0 && Exists(path)) return true;
            length = 0;
            if (*c == 0) return false;
        } else if (length + 1 < sizeof path) {
            path[length++] = *c;
        }
    }
}
}  // namespace

bool AudioOpen() { return audioOpen && !AudioAbandoned(); }
bool SoundfontFound() { return soundfontFound; }

bool OpenAudio() {
    if (audioOpen) return true;
    if (audioTried) return false;
    audioTried = true;
    LimitAudioMessages();
    // MIDI goes through FluidSynth with a General MIDI soundfont: the one
    // named in SDL_SOUNDFONTS, else the distribution's.
    SDL_SetHint("SDL_MIXER_DISABLE_TIMIDITY", "1");
    const char* named = SDL_getenv("SDL_SOUNDFONTS");
    if (named != nullptr && named[0] != 0) {
        soundfontFound = AnyExists(named);
        if (soundfontFound) Mix_SetSoundFonts(named);
    } else {
        soundfontFound = false;
        for (const char* path : SoundFonts) {
            if (Exists(path)) {
                Mix_SetSoundFonts(path);
                soundfontFound = true;
                break;
            }
        }
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        char reason[300];
        std::snprintf(reason, sizeof reason, "no sound: %s", SDL_GetError());
        elSystem::Warn("elDraw::Screen", reason);
        return false;
    }
    Mix_Init(MIX_INIT_MID);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        char reason[300];
        std::snprintf(reason, sizeof reason, "no sound: %s", Mix_GetError());
        elSystem::Warn("elDraw::Screen", reason);
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Headroom: the synthesiser at full volume peaks at 0.8 of full scale in
    // the loudest piece, and the explosion (0.4 at its loudest) plays over
    // it. At this level the two together stay below full scale.
    Mix_VolumeMusic(MusicVolume);
    audioOpen = true;
    return true;
}

void CloseAudio() {
    // An abandoned device is left as it is (closing it would wait for its
    // thread), and never opened again.
    if (AudioAbandoned()) return;
    if (audioOpen) {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    audioOpen = false;
    audioTried = false;
}

}  // namespace el
