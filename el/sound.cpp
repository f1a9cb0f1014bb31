// elSound: WAV chunks, each with its own reserved mixer channels, one per copy.
#include "el/sound.h"
#include <SDL_mixer.h>
#include <cstdio>
#include <vector>
#include "el/internal.h"
#include "el/system.h"
#include "platform/paths.h"

namespace el {
namespace {
constexpr int MaxCopies = 10;

struct Sound {
    Mix_Chunk* chunk = nullptr;  // null when there is no audio device
    int firstChannel = 0;
    int copies = 1;
    int last = -1;  // copy used by the last play
};
std::vector<Sound> sounds;  // handle n is sounds[n]
int channelsInUse = 0;
long playCalls = 0;  // for tests

Sound* FindSound(int handle) {
    if (handle < 0 || static_cast<std::size_t>(handle) >= sounds.size()) return nullptr;
    return &sounds[handle];
}
}  // namespace

void ReleaseSound() {
    if (AudioOpen()) Mix_HaltChannel(-1);
    for (Sound& sound : sounds) {
        if (sound.chunk != nullptr) Mix_FreeChunk(sound.chunk);
    }
    sounds.clear();
    sounds.shrink_to_fit();
    channelsInUse = 0;
    if (AudioOpen()) Mix_ReserveChannels(0);
}

}  // namespace el

namespace elSound {

int LoadObject(const char* path, int copies) {
    char full[1200];
    char reason[1400];
    if (path == nullptr || !platform::PathBesideProgram(path, full, sizeof full)) {
        elSystem::Warn("elSound::LoadObject", "path too long");
        return -1;
    }
    copies = copies < 1 ? 1 : copies > el::MaxCopies ? el::MaxCopies : copies;
    SDL_RWops* file = SDL_RWFromFile(full, "rb");
    if (file == nullptr) {
        std::snprintf(reason, sizeof reason, "%s: cannot open the file", path);
        elSystem::Warn("elSound::LoadObject", reason);
        return -1;
    }
    SDL_RWclose(file);
    el::Sound sound;
    sound.copies = copies;
    if (el::AudioOpen()) {
        sound.chunk = Mix_LoadWAV(full);
        if (sound.chunk == nullptr) {
            std::snprintf(reason, sizeof reason, "%s: %s", path, Mix_GetError());
            elSystem::Warn("elSound::LoadObject", reason);
            return -1;
        }
        sound.firstChannel = el::channelsInUse;
        el::channelsInUse += copies;
        // Our channels only: plays of other sounds never take them over.
        Mix_AllocateChannels(el::channelsInUse);
        Mix_ReserveChannels(el::channelsInUse);
    } else {
        SDL_AudioSpec format;
        Uint8* data = nullptr;
        Uint32 length = 0;
        if (SDL_LoadWAV(full, &format, &data, &length) == nullptr) {
            std::snprintf(reason, sizeof reason, "%s: %s", path, SDL_GetError());
            elSystem::Warn("elSound::LoadObject", reason);
            return -1;
        }
        SDL_FreeWAV(data);
    }
    el::sounds.push_back(sound);
    return static_cast<int>(el::sounds.size() - 1);
}

void Play(int sound, int channel) {
    ++el::playCalls;
    el::Sound* s = el::FindSound(sound);
    if (s == nullptr) return;
    int copy;
    if (channel == -1) {
        copy = (s->last + 1) % s->copies;
    } else if (channel >= 0 && channel < s->copies) {
        copy = channel;
    } else {
        return;
    }
    s->last = copy;
    if (s->chunk != nullptr) {
        Mix_HaltChannel(s->firstChannel + copy);
        Mix_PlayChannel(s->firstChannel + copy, s->chunk, 0);
    }
}

int PlayingCopies(int sound) {
    el::Sound* s = el::FindSound(sound);
    if (s == nullptr || s->chunk == nullptr) return 0;
    int playing = 0;
    for (int i = 0; i < s->copies; ++i) playing += Mix_Playing(s->firstChannel + i) ? 1 : 0;
    return playing;
}

long Calls() { return el::playCalls; }

int LastCopy(int sound) {
    el::Sound* s = el::FindSound(sound);
    return s ? s->last : -1;
}

}  // namespace elSound
