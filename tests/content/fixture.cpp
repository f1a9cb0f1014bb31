/*
 * Builds the input files of the content tests in memory, writes them to a scratch folder, and
 * gives each test a clean start. MapBytes and SpriteBytes only assemble bytes, without checking
 * sizes or counts against the data, so tests can make short or oversized files; WriteBytes then
 * stores them. The sprite manager, the map and el are global state, which is why ContentTest
 * resets them before and after each test.
 */
#include "tests/content/fixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "el/testing.h"
#include "tests/support/scratch_dir.h"

namespace contenttest {

namespace {
void PutI32(Bytes& out, std::int32_t value) { testsupport::PutLe32(out, static_cast<std::uint32_t>(value)); }
}  // namespace

std::string ScratchPath(const std::string& name) { return testsupport::ProgramScratchDir("ct") + "/" + name; }

// A failed ASSERT returns from this helper only; the calling test is marked failed but runs on.
void WriteBytes(const std::string& path, const Bytes& bytes) {
    ASSERT_TRUE(testsupport::WriteFile(path, bytes)) << path;
}

// Width lands at offset 27, height at 29 and the tiles at 31, so a full 20 x 15 map takes 331
// bytes.
Bytes MapBytes(unsigned width, unsigned height, const Bytes& tiles, unsigned char headerFill,
               unsigned header1, unsigned header2) {
    Bytes out(23, headerFill);
    testsupport::PutLe16(out, header1);
    testsupport::PutLe16(out, header2);
    testsupport::PutLe16(out, width);
    testsupport::PutLe16(out, height);
    out.insert(out.end(), tiles.begin(), tiles.end());
    return out;
}

// After the name line come 20 bytes of values, then 20 bytes for each record.
Bytes SpriteBytes(const std::string& nameLine, const std::int32_t (&counts)[4],
                  const std::vector<Record>& records, std::int32_t unused) {
    Bytes out(nameLine.begin(), nameLine.end());
    PutI32(out, unused);
    for (std::int32_t c : counts) PutI32(out, c);
    for (const Record& r : records) {
        PutI32(out, r.left);
        PutI32(out, r.top);
        PutI32(out, r.right);
        PutI32(out, r.bottom);
        PutI32(out, r.duration);
    }
    return out;
}

int SolidObject(int width, int height, std::uint32_t colour) {
    const int object = elDraw::CreateObject(width, height, 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) elDraw::WriteObjectPixel(object, x, y, colour);
    return object;
}

void ResetContent() {
    ResetSpriteManager();
    ResetMap();
}

void ContentTest::SetUp() {
    // Comes first, so that the settings below are made on a fresh el.
    elSystem::ResetState();
    elSystem::SetWarningBoxes(false);
    elDraw::Screen(640, 480, 1);
    elDraw::SetColorKey(elDraw::ColorKeyGreen);
    el4D::SetColorKey(0, 0, 0);
    elDraw::ClearScreen();
    ResetContent();
}

void ContentTest::TearDown() {
    ResetContent();
    elSystem::ResetState();
}

}  // namespace contenttest
