// Shared set-up of the content tests: a fresh el on the dummy drivers, a
// scratch folder, writers of map and sprite files, and small image helpers.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "el/el.h"
#include "game/content/bg.h"
#include "game/content/sprite.h"
#include "game/content/sprite_manager.h"
#include "tests/support/bytes.h"

namespace contenttest {

using Bytes = testsupport::Bytes;

std::string ScratchPath(const std::string& name);
void WriteBytes(const std::string& path, const Bytes& bytes);

// A map file: 23 header bytes, two header values, width, height, tiles.
Bytes MapBytes(unsigned width, unsigned height, const Bytes& tiles, unsigned char headerFill = 0,
               unsigned header1 = 0, unsigned header2 = 0);

struct Record {
    std::int32_t left, top, right, bottom, duration;
};
// A sprite file: name line (as given, with its line end), the unused value,
// four counts and the records.
Bytes SpriteBytes(const std::string& nameLine, const std::int32_t (&counts)[4],
                  const std::vector<Record>& records, std::int32_t unused = 0);

inline std::uint32_t Rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }

// A 2D object of that size filled with one colour.
int SolidObject(int width, int height, std::uint32_t colour);

// Resets every sprite slot, the manager and the map background.
void ResetContent();

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace contenttest
