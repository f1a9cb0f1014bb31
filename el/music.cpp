// elMusic: standard MIDI files, one piece playing at a time.
#include "el/music.h"
#include <SDL_mixer.h>
#include <cstdio>
#include <cstring>
#include <vector>
#include "el/internal.h"
#include "el/system.h"
#include "platform/paths.h"

namespace el {
namespace {
struct Piece {
    Mix_Music* music = nullptr;  // null when there is no audio device
};
std::vector<Piece> pieces;  // handle n is pieces[n - 1]
int current = 0;            // piece last started and not stopped
bool currentLoops = false;

Piece* FindPiece(int handle) {
    if (handle < 1 || static_cast<std::size_t>(handle) > pieces.size()) return nullptr;
    return &pieces[handle - 1];
}
}  // namespace

void ReleaseMusic() {
    if (AudioOpen()) Mix_HaltMusic();
    for (Piece& piece : pieces) {
        if (piece.music != nullptr) Mix_FreeMusic(piece.music);
    }
    pieces.clear();
    pieces.shrink_to_fit();
    current = 0;
}

}  // namespace el

namespace elMusic {

int LoadObject(const char* path) {
    char full[1200];
    char reason[1400];
    if (path == nullptr || !platform::PathBesideProgram(path, full, sizeof full)) {
        elSystem::Warn("elMusic::LoadObject", "path too long");
        return 0;
    }
    SDL_RWops* file = SDL_RWFromFile(full, "rb");
    if (file == nullptr) {
        std::snprintf(reason, sizeof reason, "%s: cannot open the file", path);
        elSystem::Warn("elMusic::LoadObject", reason);
        return 0;
    }
    // A standard MIDI file starts with a 6-byte header chunk and a track chunk.
    unsigned char header[18] = {};
    bool wellFormed = SDL_RWread(file, header, 1, sizeof header) == sizeof header &&
                      std::memcmp(header, "MThd\0\0\0\6", 8) == 0 && std::memcmp(header + 14, "MTrk", 4) == 0;
    if (!wellFormed) {
        SDL_RWclose(file);
        std::snprintf(reason, sizeof reason, "%s: not a standard MIDI file", path);
        elSystem::Warn("elMusic::LoadObject", reason);
        return 0;
    }
    el::Piece piece;
    if (el::AudioOpen()) {
        SDL_RWseek(file, 0, RW_SEEK_SET);
        piece.music = Mix_LoadMUSType_RW(file, MUS_MID, 1);
        if (piece.music == nullptr) {
            std::snprintf(reason, sizeof reason, "%s: %s", path, Mix_GetError());
            elSystem::Warn("elMusic::LoadObject", reason);
            return 0;
        }
    } else {
        SDL_RWclose(file);  // no sound device: a silent piece
    }
    el::pieces.push_back(piece);
    return static_cast<int>(el::pieces.size());
}

void Play(int music, int loop) {
    el::Piece* piece = el::FindPiece(music);
    if (piece == nullptr) return;
    if (piece->music != nullptr) {
        Mix_HaltMusic();
        if (Mix_PlayMusic(piece->music, loop == 1 ? -1 : 1) != 0) {
            el::current = 0;
            return;
        }
    }
    el::current = music;
    el::currentLoops = loop == 1;
}

void Stop(int music) {
    if (music == 0 || music != el::current) return;
    if (el::AudioOpen()) Mix_HaltMusic();
    el::current = 0;
}

int Playing() {
    if (el::current == 0) return 0;
    el::Piece* piece = el::FindPiece(el::current);
    if (piece == nullptr) return 0;
    if (piece->music != nullptr && !Mix_PlayingMusic()) return 0;  // a single play ended
    return el::current;
}

}  // namespace elMusic
