// State shared by the el source files; not for use outside el/.
#pragma once
#include <SDL.h>
#include <cstdint>
#include <vector>
#include "platform/window.h"

namespace el {

// Pixels are kept as 0xAARRGGBB with alpha 0xFF everywhere in 2D data.
constexpr std::uint32_t Opaque = 0xFF000000u;

inline std::uint32_t ToPixel(std::uint32_t colour) {
    return Opaque | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}
inline std::uint32_t FromPixel(std::uint32_t pixel) {
    return ((pixel >> 16) & 0xFFu) | (pixel & 0xFF00u) | ((pixel & 0xFFu) << 16);
}

// The back buffer: static storage, so it never moves and never allocates.
// ClearScreen only notes that the whole buffer is to be black; the clear is
// carried out by the first access, or left out where the drawing that
// follows covers the pixels anyway.
//
// A frame that starts with a clear and one full-screen copy of the same
// picture as the frame before (the map, a menu's backdrop) needs only the
// parts drawn over since put back: the buffer remembers that picture (its
// base) and, per row, the columns drawn over since (its damage).
extern bool screenReady;  // Screen has run and Shutdown has not

// For drawing into [left, right) x [top, bottom) (inside the screen): the
// pixels, 640 per row, the pending clear carried out.
std::uint32_t* WritableBackBuffer(int left, int top, int right, int bottom);
// For reading only (the upload, tests): as above, without counting a change.
const std::uint32_t* ReadableBackBuffer();
// Whether a ClearScreen is pending.
bool ClearPending();
// Carries out a pending clear everywhere outside the rectangle
// [left, right) x [top, bottom) (inside the screen), whose every pixel the
// caller writes next; returns the pixels as WritableBackBuffer does.
std::uint32_t* ClearAround(int left, int top, int right, int bottom);
// Starts the pending clear.
void ClearBackBuffer();
// Back to a pending clear with no base (Screen, after a reset).
void ResetBackBuffer();
// Counts the changes made through the functions above, so that an upload
// can tell whether the picture changed since it last ran.
std::uint64_t BackBufferChanges();

// A full-screen picture: an object's pixels (as of one version of them) from
// the source position (left, top), key pixels black.
struct Picture {
    std::uint64_t version;
    int left, top;
};
// The columns [left, right) of a row drawn over since the base was laid;
// none when left >= right.
struct RowDamage {
    std::int16_t left, right;
};
// A full-screen copy of picture over a pending clear: returns the pixels,
// the clear done, the picture the new base, nothing damaged. When the clear
// was pending over that same base, damage is set to the damage of each row
// until now, and the caller puts back only those columns; else damage is
// null and the caller writes every pixel.
std::uint32_t* ReplaceBase(const Picture& picture, const RowDamage*& damage);

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // width * height, row by row
};

// A run of pixels of a row without a key pixel: [begin, end).
struct Span {
    std::int32_t begin, end;
};
// Where a row's spans lie in Object::spans. A row of many short spans is
// copied pixel by pixel instead: count is DenseRow.
struct RowShape {
    std::uint32_t first, count;
};
constexpr std::uint32_t DenseRow = 0xFFFFFFFFu;

struct Object {
    Image image;
    std::uint32_t key = 0;  // colour key as a pixel value
    bool live = false;
    // The spans of every row, remade on the first blit after the pixels
    // changed: a keyed copy copies the spans and touches nothing else.
    std::vector<RowShape> rows;
    std::vector<Span> spans;
    // Per row: how many rows from it on hold no key pixel at all, so that
    // such blocks are copied as plain rectangles.
    std::vector<std::uint32_t> opaqueRun;
    bool rowsKnown = false;
    // Renewed (unique among all objects) whenever rows are remade, so that
    // equal versions mean equal pixels.
    std::uint64_t version = 0;
};

// Makes sure rows, spans and opaqueRun describe the object's pixels.
void KnowRows(Object& object);

// Object by handle, nullptr for 0, a failed load or any other unknown number.
Object* FindObject(int handle);
void ReleaseObjects();
void ReleaseFlats();
void ReleaseText();
// Finds and opens the text's faces once (one warning when one is missing);
// false without any font.
bool OpenText();
void ReleaseMusic();
void ReleaseSound();
void ReleaseDisplay();
// Makes the renderer for the attached window (once); false without a window.
bool CreateDisplay();
// Opens the audio device once; false when there is no sound.
bool OpenAudio();
bool AudioOpen();
// Whether the audio found a General MIDI soundfont when it opened: the one
// named in SDL_SOUNDFONTS, else one of the distribution's.
bool SoundfontFound();
void CloseAudio();
// Stops the music, waiting at most that long for the audio thread. When the
// thread does not answer (a synthesiser stuck in a damaged piece), the audio
// is abandoned: AudioOpen() is false from then on, nothing of the mixer is
// called again, and the device is left to the end of the process.
bool HaltMusicWithin(std::uint32_t milliseconds);
bool AudioAbandoned();
// Installs the limits on the audio libraries' messages (once).
void LimitAudioMessages();
// Lines of theirs held back so far.
int AudioMessagesHeld();
// Pauses music and sound while the game's window has no focus; resumes them
// when it comes back.
void RestAudioInBackground();
void StopRestingAudio();

// The largest file of each kind el reads: the game's own are far smaller
// (under 1 MiB of pictures, 40 KiB of sound, 7 KiB of music).
constexpr long long MaxBmpFileSize = 16LL << 20;
constexpr long long MaxWavFileSize = 16LL << 20;
constexpr long long MaxMidiFileSize = 1LL << 20;

// Reads a data file named as the el loaders name them (relative to the
// program's folder) whole into bytes: never blocking on a FIFO or a
// device, only a regular file of at most maxSize bytes. False with
// "path: reason" on failure.
bool ReadLoaderFile(const char* path, long long maxSize, std::vector<unsigned char>& bytes, char* reason,
                    std::size_t reasonSize);

// Reads a BMP file into 0xFFRRGGBB pixels. False (with the reason filled) on
// failure; refuses absurd sizes before decoding.
bool LoadBmp(const char* path, Image& image, char* reason, std::size_t reasonSize);

// The window handed over by the game, and its SDL window (may be null).
platform::WindowHandle AttachedWindow();
SDL_Window* AttachedSdlWindow();
bool FullScreenSelected();
bool IntegerScaleSelected();

// Fills the rectangle [left, right) x [top, bottom) of the back buffer with
// the pixel, clipped to the screen.
void FillBackBuffer(long long left, long long top, long long right, long long bottom, std::uint32_t pixel);

// Row loops worth an AVX2 build, chosen at run time where the processor has it.
#if defined(__x86_64__) && !defined(__clang__)
#define EL_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define EL_VECTOR_CLONES
#endif

// Rounds a drawing position to the nearest pixel (halves upwards), clamped so
// that wild values cannot overflow.
inline int RoundPosition(float v) {
    if (!(v > -1.0e6f)) return -1000000;  // also NaN
    if (v > 1.0e6f) return 1000000;
    float r = v + 0.5f;
    int i = static_cast<int>(r);
    if (static_cast<float>(i) > r) --i;  // floor
    return i;
}

}  // namespace el
