// Map file reading, tile lookup and composing of the map picture.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "el/system.h"
#include "el/testing.h"
#include "platform/paths.h"
#include "tests/content/fixture.h"

namespace contenttest {
namespace {

// Calls value once per index, so a test can write its tile pattern as a formula; the plain
// function pointer accepts only lambdas that capture nothing.
Bytes Grid(size_t count, unsigned char (*value)(size_t)) {
    Bytes b(count);
    for (size_t i = 0; i < count; ++i) b[i] = value(i);
    return b;
}

class Bg : public ContentTest {};

TEST_F(Bg, ReadsWidthHeightAndTilesAtTheirOffsets) {
    // Header bytes and header values that must be skipped, then 300 tiles and
    // one byte after them.
    Bytes tiles = Grid(301, [](size_t i) { return static_cast<unsigned char>(i * 7 + 3); });
    // Byte i holds i * 7 + 3 modulo 256: tiles[36] is 255 and tiles[37] wraps to 6. Neighbouring
    // bytes always differ, so a reader that starts one byte early or late fails the comparison
    // below.
    const std::string path = ScratchPath("offsets.mpd");
    WriteBytes(path, MapBytes(20, 15, tiles, 0xAA, 0x1234, 0xFEDC));
    mapBackground.LoadMap(path.c_str());
    EXPECT_EQ(mapBackground.mapWidth, 20);
    EXPECT_EQ(mapBackground.mapHeight, 15);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(mapBackground.tiles[i], tiles[i]) << i;
    // Index 43, whose byte is 43 * 7 + 3 = 304, stored as 48. Swapping column and row would look
    // up index 62 instead.
    EXPECT_EQ(mapBackground.TileAt(3, 2), tiles[3 + 2 * 20]);
}

TEST_F(Bg, SixteenBitSizesAreZeroExtendedLittleEndian) {
    const std::string path = ScratchPath("wide.mpd");
    // Both bytes of 0x0102 differ, so reading them in the wrong order gives 0x0201. 0x8001 has its
    // top bit set and would come out negative if it were sign-extended. The file ends right after
    // the height, so the sizes must be taken even when no tile follows.
    WriteBytes(path, MapBytes(0x0102, 0x8001, {}));
    mapBackground.LoadMap(path.c_str());
    EXPECT_EQ(mapBackground.mapWidth, 0x0102);
    EXPECT_EQ(mapBackground.mapHeight, 0x8001);
}

TEST_F(Bg, MissingFileKeepsThePreviousMap) {
    const std::string path = ScratchPath("keep.mpd");
    WriteBytes(path, MapBytes(20, 15, Bytes(300, 5)));
    mapBackground.LoadMap(path.c_str());
    mapBackground.LoadMap(ScratchPath("absent.mpd").c_str());
    EXPECT_EQ(mapBackground.mapWidth, 20);
    EXPECT_EQ(mapBackground.tiles[299], 5);
}

// A FIFO, a device or a huge file in a map's place never stalls the map
// select: the map stays as it was and one warning names the file and why,
// however often the cursor comes back to it.
TEST_F(Bg, FilesThatAreNoRegularMapFileAreRefusedOnce) {
    const std::string path = ScratchPath("in.mpd");
    const std::string keep = ScratchPath("keep.mpd");
    WriteBytes(keep, MapBytes(20, 15, Bytes(300, 5)));
    struct Case {
        const char* name;
        const char* reason;
        int warnings;  // none when the text is the one just given
    } cases[] = {
        {"FIFO", "in.mpd: not a regular file", 1},
        {"/dev/zero", "in.mpd: not a regular file", 0},
        {"1 GiB", "in.mpd: 1073741824 bytes, more than 64 KiB", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The entry of the previous case has to go first: mkfifo and create_symlink fail on an
        // existing name, and writing through the old link would reach the device. Removing a link
        // leaves its target alone, and removing a name that does not exist is no error.
        std::filesystem::remove(path);
        if (c.name[0] == 'F') {
            // Opening a FIFO for reading normally blocks until a writer appears, and none ever
            // does here, so a plain open would hang the test.
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        } else if (c.name[0] == '/') {
            // The name itself is a link, so the refusal has to depend on what the link leads to.
            std::filesystem::create_symlink(c.name, path);
        } else {
            WriteBytes(path, {});
            // 1 << 30 is the 1073741824 that the expected reason quotes. The file is extended
            // without writing its contents.
            std::filesystem::resize_file(path, 1ull << 30);
        }
        // A good map is loaded before each case so that the checks below can tell "unchanged" from
        // "cleared". The warning count is taken after this load, so it covers only the refused
        // ones.
        mapBackground.LoadMap(keep.c_str());
        const int before = elSystem::WarningCount();
        // Three loads stand for the cursor coming back. The device case adds no warning at all,
        // because its text equals the one the FIFO case left as the last warning; the size case
        // has a new text and adds one.
        for (int i = 0; i < 3; ++i) mapBackground.LoadMap(path.c_str());
        EXPECT_EQ(mapBackground.mapWidth, 20);
        EXPECT_EQ(mapBackground.tiles[299], 5);
        EXPECT_NE(std::strstr(elSystem::LastWarning(), c.reason), nullptr) << elSystem::LastWarning();
        EXPECT_EQ(elSystem::WarningCount(), before + c.warnings);
    }
    std::filesystem::remove(path);
}

TEST_F(Bg, ShortFileLeavesMissingTilesZero) {
    const std::string path = ScratchPath("short.mpd");
    WriteBytes(path, MapBytes(20, 15, Bytes(300, 9)));
    mapBackground.LoadMap(path.c_str());
    // The first load left 9 in all 300 tiles, so the zeros expected from index 100 on prove that
    // the second load cleared the grid and did not merely stop early.
    WriteBytes(path, MapBytes(20, 15, Bytes(100, 4)));
    mapBackground.LoadMap(path.c_str());
    EXPECT_EQ(mapBackground.tiles[99], 4);
    EXPECT_EQ(mapBackground.tiles[100], 0);
    EXPECT_EQ(mapBackground.tiles[299], 0);
}

// Sizes beyond the 300-tile grid: the reader stops at 300 bytes, and every
// lookup past the grid gives tile 0.
struct OversizeCase {
    const char* name;
    unsigned width, height;
    int column, row;  // a cell whose index lies past the grid
};

// Joins the content set-up of Bg with a parameter, so every size runs as a test of its own on a
// freshly reset map.
class OversizeMap : public Bg, public ::testing::WithParamInterface<OversizeCase> {};

TEST_P(OversizeMap, NeverReadsOrLooksPastTheGrid) {
    const OversizeCase& c = GetParam();
    const std::string path = ScratchPath("big.mpd");
    WriteBytes(path, MapBytes(c.width, c.height, Bytes(350, 1)));  // more than the grid holds
    mapBackground.LoadMap(path.c_str());
    EXPECT_EQ(mapBackground.mapWidth, static_cast<int>(c.width));
    EXPECT_EQ(mapBackground.mapHeight, static_cast<int>(c.height));
    EXPECT_EQ(mapBackground.tiles[299], 1);
    // The file holds only ones, so 0 can't come from its surplus bytes. wide21 asks for index 20 +
    // 14 * 21 = 314 and tall for 30 * 20 = 600. In huge, even the last row, 65534, gives 5 + 65534
    // * 65535 = 4294770695, which does not fit a signed 32-bit integer, so the bounds check must
    // not rest on a wrapped index.
    EXPECT_EQ(mapBackground.TileAt(c.column, c.row), 0);
    EXPECT_EQ(mapBackground.TileAt(0, 0), 1);
}

// The last argument turns each case's name into the end of its test name, so names must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Sizes, OversizeMap,
                         ::testing::Values(OversizeCase{"wide21", 21, 15, 20, 14},
                                           OversizeCase{"tall", 20, 40, 0, 30},
                                           OversizeCase{"huge", 0xFFFF, 0xFFFF, 5, 70000}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(Bg, TileAtClampsAndGivesZeroWithoutAMap) {
    // Without a map the width and height give no last cell to clamp to, so the lookup must answer
    // 0 by itself. This relies on SetUp having reset the map.
    EXPECT_EQ(mapBackground.TileAt(0, 0), 0);  // never loaded
    EXPECT_EQ(mapBackground.TileAt(7, 3), 0);
    Bytes tiles(300);
    // A period of 251 is no multiple of the 20 columns, so the same column in neighbouring rows
    // holds different values and a wrong row shows.
    for (int i = 0; i < 300; ++i) tiles[i] = static_cast<unsigned char>(i % 251);
    const std::string path = ScratchPath("clamp.mpd");
    WriteBytes(path, MapBytes(20, 15, tiles));
    mapBackground.LoadMap(path.c_str());
    struct {
        int column, row, expectColumn, expectRow;
    } cases[] = {{25, 20, 19, 14}, {19, 14, 19, 14}, {-1, 5, 0, 5},
                 {4, -3, 4, 0},    {-9, -9, 0, 0},   {30, -1, 19, 0}};
    // Each axis is clamped on its own before the index is formed. (30, -1) becomes (19, 0), tile
    // 19; without clamping, 30 - 20 would land on index 10, a valid but wrong tile.
    for (const auto& c : cases)
        EXPECT_EQ(mapBackground.TileAt(c.column, c.row), tiles[c.expectColumn + 20 * c.expectRow])
            << c.column << "," << c.row;
}

TEST_F(Bg, RelativeNamesAreOpenedFromTheProgramDirectory) {
    // The test program lives in tests-bin; a name relative to it must be found
    // whatever the working directory.
    char exe[1024];
    ASSERT_GT(platform::ExecutablePath(exe, sizeof exe), 0u);
    std::string dir(exe);
    // Keeps the final slash, so the file name can be appended directly.
    dir = dir.substr(0, dir.rfind('/') + 1);
    WriteBytes(dir + "content_rel.mpd", MapBytes(20, 15, Bytes(300, 6)));
    const auto previous = std::filesystem::current_path();
    // Moves away from the program directory, so that a lookup relative to the working directory
    // would miss the file.
    ASSERT_EQ(chdir("/"), 0);
    mapBackground.LoadMap("content_rel.mpd");
    // The working directory belongs to the whole process, so it is put back, and the file removed,
    // before any check of the result.
    std::filesystem::current_path(previous);
    std::remove((dir + "content_rel.mpd").c_str());
    EXPECT_EQ(mapBackground.mapWidth, 20);
    EXPECT_EQ(mapBackground.tiles[0], 6);
}

// A sheet of 15 x 2 tiles in which tile t is the colour TileColour(t).
std::uint32_t TileColour(int t) { return Rgb(10 + 7 * t, 200 - 5 * t, 40 + 3 * t); }

// 480 pixels are 15 tiles of 32. Two rows give tiles 0 to 29, whose colour parts all stay within a
// byte; red is at least 10, so no tile is key green by accident.
int MakeSheet(int rows) {
    const int sheet = elDraw::CreateObject(480, 32 * rows, 2);
    for (int y = 0; y < 32 * rows; ++y)
        for (int x = 0; x < 480; ++x)
            elDraw::WriteObjectPixel(sheet, x, y, TileColour(x / 32 + 15 * (y / 32)));
    return sheet;
}

// Reads the composed picture, not the screen, so RenderTiles must have run; Draw is not needed.
std::uint32_t CellCentre(int column, int row) {
    return elDraw::ReadObjectPixel(mapBackground.workObject, 32 * column + 16, 32 * row + 16);
}

TEST_F(Bg, SheetRectanglesOfTiles15And16) {
    int l, t, r, b;
    // 16 = 1 * 15 + 1 is column 1 of row 1. Right and bottom are exclusive. 255, the largest value
    // a tile byte can hold, is 17 * 15, so its top is 17 * 32 = 544.
    CBg::TileRect(16, l, t, r, b);
    EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{32, 32, 64, 64}));
    CBg::TileRect(15, l, t, r, b);
    EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{0, 32, 32, 64}));
    CBg::TileRect(255, l, t, r, b);
    EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{0, 544, 32, 576}));
}

TEST_F(Bg, ComposesTwentyColumnsWithTheFilesStride) {
    mapBackground.CreateWork(640, 480);
    mapBackground.tileSheet = MakeSheet(2);
    // 10 wide, 15 high: 150 tiles; cells whose index is 150 or more show tile 0.
    Bytes tiles(150);
    // Values run from 1 to 29 and never 0, so a cell showing tile 0 can only be one past the map's
    // 150 tiles.
    for (int i = 0; i < 150; ++i) tiles[i] = static_cast<unsigned char>(1 + i % 29);
    const std::string path = ScratchPath("narrow.mpd");
    WriteBytes(path, MapBytes(10, 15, tiles));
    mapBackground.LoadMap(path.c_str());
    mapBackground.RenderTiles();
    for (int row = 0; row < 15; ++row)
        for (int column = 0; column < 20; ++column) {
            // The column is not clamped here, unlike in TileAt: cell (12, 3) has index 42 and
            // shows the same tile as cell (2, 4). Cell (10, 14) has index 150 and is the first to
            // fall back to tile 0.
            const int index = column + 10 * row;
            const int tile = index < 150 ? tiles[index] : 0;
            ASSERT_EQ(CellCentre(column, row), TileColour(tile)) << column << "," << row;
        }
    // The corners of a cell belong to the same tile (32 x 32 copies).
    EXPECT_EQ(elDraw::ReadObjectPixel(mapBackground.workObject, 32 * 3, 32 * 2), TileColour(tiles[23]));
    EXPECT_EQ(elDraw::ReadObjectPixel(mapBackground.workObject, 32 * 3 + 31, 32 * 2 + 31),
              TileColour(tiles[23]));
}

TEST_F(Bg, KeyedTilePixelsKeepWhatTheCellHeld) {
    mapBackground.CreateWork(640, 480);
    EXPECT_EQ(elDraw::ReadObjectPixel(mapBackground.workObject, 5, 5), 0u);  // black after creation
    const int sheet = MakeSheet(1);
    // Tile 2 has pure green (the key) in its left half.
    for (int y = 0; y < 32; ++y)
        for (int x = 64; x < 80; ++x) elDraw::WriteObjectPixel(sheet, x, y, elDraw::ColorKeyGreen);
    mapBackground.tileSheet = sheet;
    const std::string path = ScratchPath("key.mpd");
    WriteBytes(path, MapBytes(20, 15, Bytes(300, 3)));
    mapBackground.LoadMap(path.c_str());
    mapBackground.RenderTiles();
    // The second map is composed over the first without clearing the work picture, so the keyed
    // half of tile 2 must let tile 3 show through.
    WriteBytes(path, MapBytes(20, 15, Bytes(300, 2)));
    mapBackground.LoadMap(path.c_str());
    mapBackground.RenderTiles();
    // Both points lie in cell (4, 1). Offset 3 is in the keyed left half, offset 20 in the solid
    // right half.
    EXPECT_EQ(elDraw::ReadObjectPixel(mapBackground.workObject, 32 * 4 + 3, 40), TileColour(3));
    EXPECT_EQ(elDraw::ReadObjectPixel(mapBackground.workObject, 32 * 4 + 20, 40), TileColour(2));
}

// A value the sheet has no picture for shows black, whatever map was drawn
// before: a rewind or a replay that set up another map first draws the same.
TEST_F(Bg, TileBelowTheSheetIsBlackWhateverCameBefore) {
    mapBackground.CreateWork(640, 480);
    mapBackground.tileSheet = MakeSheet(1);
    Bytes tiles(300, 4);
    tiles[0] = 200;  // row 13 of a one-row sheet
    const std::string path = ScratchPath("below.mpd");
    WriteBytes(path, MapBytes(20, 15, Bytes(300, 4)));
    mapBackground.LoadMap(path.c_str());
    mapBackground.RenderTiles();
    WriteBytes(path, MapBytes(20, 15, tiles));
    mapBackground.LoadMap(path.c_str());
    mapBackground.RenderTiles();
    EXPECT_EQ(CellCentre(0, 0), 0u);
    EXPECT_EQ(elDraw::ReadObjectPixel(mapBackground.workObject, 31, 31), 0u);
    EXPECT_EQ(CellCentre(1, 0), TileColour(4));
    EXPECT_EQ(elDraw::ReadObjectPixel(mapBackground.workObject, 32, 0), TileColour(4));
}

TEST_F(Bg, DrawCopiesThePictureToTheScreen) {
    mapBackground.CreateWork(640, 480);
    mapBackground.tileSheet = MakeSheet(1);
    Bytes tiles(300, 0);
    tiles[5 + 20 * 7] = 1;
    const std::string path = ScratchPath("draw.mpd");
    WriteBytes(path, MapBytes(20, 15, tiles));
    mapBackground.LoadMap(path.c_str());
    mapBackground.RenderTiles();
    // Blanks the screen, so the pixels read below can only come from Draw. The last one, (639,
    // 479), shows that the copy reaches the far corner.
    elDraw::ClearScreen();
    mapBackground.Draw();
    EXPECT_EQ(elDraw::ReadPixel(5 * 32 + 1, 7 * 32 + 1), TileColour(1));
    EXPECT_EQ(elDraw::ReadPixel(639, 479), TileColour(0));
    EXPECT_EQ(mapBackground.TileAt(5, 7), TileWall);
}

}  // namespace
}  // namespace contenttest
