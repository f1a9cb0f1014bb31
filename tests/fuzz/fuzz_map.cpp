// Map files: the reader, the tile lookup and the composing of the picture.
#include "el/el.h"
#include "el/testing.h"
#include "game/content/bg.h"
#include "tests/fuzz/scratch.h"

// Sets up one global background with dummy drivers before the first input, then loads each input
// into it as a map file. Every run renders the map and looks up tiles inside and far outside the
// grid.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::HeadlessDrivers();
    elSystem::SetWarningBoxes(false);
    elDraw::SetColorKey(elDraw::ColorKeyGreen);
    mapBackground.CreateWork(640, 480);
    mapBackground.tileSheet = elDraw::CreateObject(480, 64, 2);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzz::ScratchFile("f.mpd");
    if (!fuzz::WriteInput(path, data, size)) return 0;
    mapBackground.LoadMap(path.c_str());
    mapBackground.RenderTiles();
    unsigned sum = 0;
    for (int row = -2; row < 20; ++row)
        for (int column = -2; column < 25; ++column)
            sum += static_cast<unsigned>(mapBackground.TileAt(column, row));
    sum += static_cast<unsigned>(mapBackground.TileAt(1 << 30, 1 << 30));
    // 22 rows by 27 columns plus the far lookup make 595 tiles, so the sum can reach 595 * 255 =
    // 151725.
    if (sum > 255u * 22 * 27 + 255) std::abort();  // every value is a tile 0 to 255
    return 0;
}
