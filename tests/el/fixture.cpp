/*
 * Gives the tests their input files and a known starting state. The writers build BMP, MIDI and
 * WAV files from plain arguments, so a test can make its media under the scratch directory and
 * load them through the library. Failures are reported by fatal assertions, which leave only the
 * helper they are in, and the calling test carries on. The fixture resets the library before and
 * after each test, so keys, blend mode and loaded objects have to be set up again in each one.
 */
#include "tests/el/fixture.h"
#include <SDL.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "el/testing.h"
#include "tests/support/bytes.h"
#include "tests/support/scratch_dir.h"

namespace eltest {
namespace {
// Headless always: SDL's dummy drivers unless the caller chose others.
const bool dummyDrivers = [] {
    // This runs during static initialisation, before a test can start SDL. The final 0 keeps a
    // value that is already set.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
}  // namespace

const std::string& ScratchDir() { return testsupport::ProgramScratchDir("el"); }

std::string ScratchPath(const char* name) { return ScratchDir() + "/" + name; }

// Colours are given row by row from the top, so pixel (x, y) is element y * width + x.
void WriteBmp(const std::string& path, int width, int height, const std::vector<std::uint32_t>& colours,
              int bits) {
    ASSERT_EQ(colours.size(), static_cast<std::size_t>(width) * height);
    SDL_Surface* surface = nullptr;
    if (bits == 8) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 8, SDL_PIXELFORMAT_INDEX8);
        ASSERT_NE(surface, nullptr);
        std::vector<SDL_Color> palette;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint32_t c = colours[y * width + x];
                SDL_Color sc = {static_cast<Uint8>(Red(c)), static_cast<Uint8>(Green(c)),
                                static_cast<Uint8>(Blue(c)), 255};
                // A colour's index is its order of first appearance: red, red, green gives 0, 0,
                // 1. A 257th distinct colour fails the assertion below, as it would not fit in a
                // byte.
                std::size_t index = 0;
                while (index < palette.size() &&
                       (palette[index].r != sc.r || palette[index].g != sc.g || palette[index].b != sc.b)) {
                    ++index;
                }
                if (index == palette.size()) palette.push_back(sc);
                ASSERT_LT(index, 256u);
                static_cast<Uint8*>(surface->pixels)[y * surface->pitch + x] = static_cast<Uint8>(index);
            }
        }
        SDL_SetPaletteColors(surface->format->palette, palette.data(), 0, static_cast<int>(palette.size()));
    } else {
        Uint32 format = bits == 32 ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_BGR24;
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, bits, format);
        ASSERT_NE(surface, nullptr);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint32_t c = colours[y * width + x];
                Uint32 pixel = SDL_MapRGBA(surface->format, Red(c), Green(c), Blue(c), 255);
                // Rows are stepped by pitch, since SDL may pad them: three 24-bit pixels take 9
                // bytes in a 12-byte row.
                Uint8* p = static_cast<Uint8*>(surface->pixels) + y * surface->pitch +
                           x * surface->format->BytesPerPixel;
                std::memcpy(p, &pixel, surface->format->BytesPerPixel);
            }
        }
    }
    ASSERT_EQ(SDL_SaveBMP(surface, path.c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(surface);
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    ASSERT_TRUE(testsupport::WriteFile(path, bytes)) << path;
}

namespace {
// Writes a MIDI variable-length number, seven bits to a byte. Groups are collected lowest first
// and emitted in reverse, with the top bit set on all but the last: 960 becomes 0x87 0x40. The do
// loop gives zero its one byte, and five bytes hold any 32-bit value.
void PutVarLen(std::vector<unsigned char>& out, std::uint32_t v) {
    unsigned char bytes[5];
    int n = 0;
    do {
        bytes[n++] = v & 0x7F;
        v >>= 7;
    } while (v != 0);
    while (n-- > 0) out.push_back(static_cast<unsigned char>(bytes[n] | (n > 0 ? 0x80 : 0)));
}
}  // namespace

void WriteMidi(const std::string& path, double seconds) {
    // 480 ticks per quarter note, 500000 us per quarter: 960 ticks a second.
    std::vector<unsigned char> track;
    PutVarLen(track, 0);
    track.insert(track.end(), {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
    PutVarLen(track, 0);
    track.insert(track.end(), {0xC0, 0x00});  // piano
    PutVarLen(track, 0);
    track.insert(track.end(), {0x90, 60, 100});
    // The delay before the note-off sets the length of the piece: 5.0 seconds gives 4800 ticks.
    PutVarLen(track, static_cast<std::uint32_t>(seconds * 960));
    track.insert(track.end(), {0x80, 60, 0});
    PutVarLen(track, 0);
    track.insert(track.end(), {0xFF, 0x2F, 0x00});

    std::vector<unsigned char> file = {'M', 'T', 'h', 'd'};
    testsupport::PutBe32(file, 6);
    testsupport::PutBe16(file, 0);
    testsupport::PutBe16(file, 1);
    testsupport::PutBe16(file, 480);
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    // The chunk length must match the events exactly, so the track is built before its header.
    testsupport::PutBe32(file, static_cast<std::uint32_t>(track.size()));
    file.insert(file.end(), track.begin(), track.end());
    WriteBytes(path, file);
}

void WriteWav(const std::string& path, double seconds) {
    const std::uint32_t rate = 22050;
    const std::uint32_t samples = static_cast<std::uint32_t>(seconds * rate);
    const std::uint32_t dataBytes = samples * 2;
    std::vector<unsigned char> file = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36.
    testsupport::PutLe32(file, 36 + dataBytes);
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    testsupport::PutLe32(file, 16);
    testsupport::PutLe16(file, 1);  // PCM
    testsupport::PutLe16(file, 1);  // mono
    testsupport::PutLe32(file, rate);
    testsupport::PutLe32(file, rate * 2);
    testsupport::PutLe16(file, 2);
    testsupport::PutLe16(file, 16);
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    testsupport::PutLe32(file, dataBytes);
    // Zero samples are silence in signed 16-bit PCM.
    file.resize(file.size() + dataBytes, 0);
    WriteBytes(path, file);
}

void FillScreen(std::uint32_t colour) {
    elDraw::Rectangle(0, 0, elDraw::ScreenWidth, elDraw::ScreenHeight, colour, colour, 0);
}

// The reset comes first, as it would undo the settings that follow.
void ElTest::SetUp() {
    elSystem::ResetState();
    elSystem::SetWarningBoxes(false);
    elSystem::UseRealClock();
    elDraw::Screen(640, 480, 1);
    elDraw::SetColorKey(0);
    el4D::SetColorKey(0, 0, 0);
    el4D::SetBlend(1);
    elDraw::ClearScreen();
}

void ElTest::TearDown() { elSystem::ResetState(); }

}  // namespace eltest
