// elSound: WAV chunks, each with its own reserved mixer channels, one per copy.
#include "el/sound.h"
#include <SDL_mixer.h>
#include <cstdio>
#include <vector>
#include "el/internal.h"
#include "el/system.h"
#include "el/testing.h"
#include "el/wav_check.h"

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
    // Chunks of an abandoned device stay where the audio thread may read them.
    if (AudioOpen()) {
        Mix_HaltChannel(-1);
        for (Sound& sound : sounds) {
            if (sound.chunk != nullptr) Mix_FreeChunk(sound.chunk);
        }
    }
    sounds.clear();
    sounds.shrink_to_fit();
    channelsInUse = 0;
    if (AudioOpen()) Mix_ReserveChannels(0);
}

}  // namespace el

namespace elSound {

int LoadObject(const char* path, int copies) {
    char reason[1400];
    copies = copies < 1 ? 1 : copies > el::MaxCopies ? el::MaxCopies : copies;
    // Read whole and checked first: the mixer's reader trusts the header's
    // sizes, and a lie there makes it read past its buffer.
    std::vector<unsigned char> bytes;
    if (!el::ReadLoaderFile(path, el::MaxWavFileSize, bytes, reason, sizeof reason)) {
        elSystem::Warn("elSound::LoadObject", reason);
        return -1;
    }
    char why[200];
    if (!el::WavFileSane(bytes.data(), bytes.size(), why, sizeof why)) {
        std::snprintf(reason, sizeof reason, "%s: %s", path, why);
        elSystem::Warn("elSound::LoadObject", reason);
        return -1;
    }
    SDL_RWops* file = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    el::Sound sound;
    sound.copies = copies;
    if (file != nullptr && el::AudioOpen()) {
        sound.chunk = Mix_LoadWAV_RW(file, 1);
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
        if (file == nullptr || SDL_LoadWAV_RW(file, 1, &format, &data, &length) == nullptr) {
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
    if (s->chunk != nullptr && el::AudioOpen()) {
        Mix_HaltChannel(s->firstChannel + copy);
        Mix_PlayChannel(s->firstChannel + copy, s->chunk, 0);
    }
}

int PlayingCopies(int sound) {
    el::Sound* s = el::FindSound(sound);
    if (s == nullptr || s->chunk == nullptr || !el::AudioOpen()) return 0;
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
