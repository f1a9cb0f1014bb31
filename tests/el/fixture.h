// Shared set-up of the el tests: a fresh el, a scratch folder and writers
// for the fixture files (BMP through SDL_SaveBMP, MIDI and WAV by hand).
#pragma once
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "el/el.h"

namespace eltest {

// Folder under /tmp with a short name, so that paths stay under 30 characters.
const std::string& ScratchDir();
std::string ScratchPath(const char* name);

// Writes a BMP of el colours (red bits 0-7) with 8, 24 or 32 bits per pixel.
void WriteBmp(const std::string& path, int width, int height, const std::vector<std::uint32_t>& colours,
              int bits = 24);
// A standard MIDI file playing one note for about `seconds`.
void WriteMidi(const std::string& path, double seconds);
// A 16-bit mono WAV of silence lasting `seconds`.
void WriteWav(const std::string& path, double seconds);
void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes);

inline std::uint32_t Rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }
inline unsigned Red(std::uint32_t c) { return c & 0xFF; }
inline unsigned Green(std::uint32_t c) { return (c >> 8) & 0xFF; }
inline unsigned Blue(std::uint32_t c) { return (c >> 16) & 0xFF; }

// Fills the whole back buffer with one colour.
void FillScreen(std::uint32_t colour);

class ElTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace eltest
