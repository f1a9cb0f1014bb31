// elMusic: standard MIDI files, one piece playing at a time.
#include "el/music.h"
#include <SDL_mixer.h>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>
#include "el/internal.h"
#include "el/midi_check.h"
#include "el/system.h"
#include "el/testing.h"

namespace el {
namespace {
struct Piece {
    Mix_Music* music = nullptr;        // null when there is no audio device
    std::vector<unsigned char> bytes;  // the file, which the mixer reads from
};
std::vector<Piece> pieces;  // handle n is pieces[n - 1]
int current = 0;            // piece last started and not stopped
long calls = 0;             // Play and Stop, for tests
bool currentLoops = false;

// Checked at the first piece: 0 not yet, 1 found, -1 none (music stays silent).
int soundfont = 0;

Piece* FindPiece(int handle) {
    if (handle < 1 || static_cast<std::size_t>(handle) > pieces.size()) return nullptr;
    return &pieces[handle - 1];
}
}  // namespace

// The longest a closing game waits for the audio thread to stop the music.
constexpr std::uint32_t HaltBound = 1000;

void ReleaseMusic() {
    // A piece the audio thread may still be in is never freed: when the halt
    // does not come back in time the pieces are left to the end of the process.
    if (AudioOpen() && HaltMusicWithin(HaltBound)) {
        for (Piece& piece : pieces) {
            if (piece.music != nullptr) Mix_FreeMusic(piece.music);
        }
    } else if (AudioAbandoned()) {
        static std::vector<Piece> leftToTheEnd;
        for (Piece& piece : pieces) leftToTheEnd.push_back(std::move(piece));
    }
    pieces.clear();
    pieces.shrink_to_fit();
    current = 0;
    soundfont = 0;
}

}  // namespace el

namespace elMusic {

int LoadObject(const char* path) {
    char reason[1400];
    // The whole file is read and checked first: the synthesiser must never
    // see a file cut short or an event that runs past its track.
    el::Piece piece;
    if (!el::ReadLoaderFile(path, el::MaxMidiFileSize, piece.bytes, reason, sizeof reason)) {
        elSystem::Warn("elMusic::LoadObject", reason);
        return 0;
    }
    if (!el::MidiFileWhole(piece.bytes.data(), piece.bytes.size())) {
        std::snprintf(reason, sizeof reason, "%s: not a whole standard MIDI file", path);
        elSystem::Warn("elMusic::LoadObject", reason);
        return 0;
    }
    if (el::AudioOpen() && el::soundfont == 0) {
        el::soundfont = el::SoundfontFound() ? 1 : -1;
        if (el::soundfont < 0) {
            elSystem::Warn("elMusic::LoadObject",
                           "no General MIDI soundfont (install timgm6mb-soundfont, or name one in "
                           "SDL_SOUNDFONTS): the music stays silent");
        }
    }
    if (el::AudioOpen() && el::soundfont > 0) {
        SDL_RWops* file = SDL_RWFromConstMem(piece.bytes.data(), static_cast<int>(piece.bytes.size()));
        piece.music = file ? Mix_LoadMUSType_RW(file, MUS_MID, 1) : nullptr;
        if (piece.music == nullptr) {
            std::snprintf(reason, sizeof reason, "%s: %s", path, Mix_GetError());
            elSystem::Warn("elMusic::LoadObject", reason);
            return 0;
        }
    } else {
        piece.bytes = {};  // no sound device or no soundfont: a silent piece
    }
    el::pieces.push_back(std::move(piece));
    return static_cast<int>(el::pieces.size());
}

void Play(int music, int loop) {
    ++el::calls;
    el::Piece* piece = el::FindPiece(music);
    if (piece == nullptr) return;
    if (piece->music != nullptr && el::AudioOpen()) {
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
    ++el::calls;
    if (music == 0 || music != el::current) return;
    if (el::AudioOpen()) Mix_HaltMusic();
    el::current = 0;
}

long Calls() { return el::calls; }

int Playing() {
    if (el::current == 0) return 0;
    el::Piece* piece = el::FindPiece(el::current);
    if (piece == nullptr) return 0;
    if (piece->music != nullptr && (!el::AudioOpen() || !Mix_PlayingMusic()))
        return 0;  // a single play ended
    return el::current;
}

}  // namespace elMusic
