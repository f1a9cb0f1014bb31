// The map background: reading a map file and composing its picture from the tile sheet.
#include "game/content/bg.h"

#include <cstdio>
#include <cstring>

#include "el/draw.h"
#include "el/system.h"
#include "game/content/content_path.h"

// Reads a map file into a tile grid and turns that grid into a picture kept in a work object.
// CreateWork and LoadTileSheet have to come before RenderTiles, which copies tiles from the sheet
// into the work object. LoadMap replaces only the grid, so the picture follows when
// RenderTilesIfChanged next finds the tiles or the width different from its saved copy. Draw then
// puts the finished picture on the back buffer.
CBg mapBackground;

CBg::~CBg() = default;

void CBg::Reset() {
    mapWidth = mapHeight = 0;
    std::memset(tiles, 0, sizeof tiles);
    workObject = tileSheet = workWidth = workHeight = 0;
    rendered = false;
    renderedWidth = 0;
    std::memset(renderedTiles, 0, sizeof renderedTiles);
}

void ResetMap() { mapBackground.Reset(); }

namespace {

constexpr long MapHeaderSkip = 23;
constexpr int VisibleColumns = 20;
constexpr int VisibleRows = 15;

// Low byte first: the bytes 0x14 0x00 give 20. On a short read value is left alone, so the
// caller's 0 stands.
bool ReadU16(std::FILE* file, std::int32_t& value) {
    unsigned char bytes[2];
    if (std::fread(bytes, 1, 2, file) != 2) return false;
    value = static_cast<std::int32_t>(bytes[0] | (bytes[1] << 8));
    return true;
}

}  // namespace

bool ReadMapFile(const char* fileName, std::int32_t& width, std::int32_t& height,
                 std::uint8_t (&tiles)[MapTileCapacity], platform::DataFileResult* refusal) {
    platform::DataFileResult result;
    std::FILE* file = content::OpenForReading(fileName, content::MaxMapFileSize, result);
    // Copied before the null check, so the caller gets the reason on failure too.
    if (refusal != nullptr) *refusal = result;
    if (file == nullptr) return false;
    // Missing header values read as 0, like missing tiles.
    std::int32_t header[4] = {0, 0, 0, 0};
    // Four 16-bit values fill bytes 23 to 30; the third is the width, the fourth the height, and
    // the tiles start at byte 31.
    if (std::fseek(file, MapHeaderSkip, SEEK_SET) == 0) {
        for (std::int32_t& value : header) {
            if (!ReadU16(file, value)) break;
        }
    }
    width = header[2];
    height = header[3];
    std::memset(tiles, 0, sizeof tiles);
    if (header[2] > 0 && header[3] > 0) {
        long wanted = static_cast<long>(width) * height;
        if (wanted > MapTileCapacity) wanted = MapTileCapacity;  // the grid holds no more
        std::size_t got = std::fread(tiles, 1, static_cast<std::size_t>(wanted), file);
        (void)got;  // bytes the file does not have stay 0
    }
    std::fclose(file);
    return true;
}

void CBg::CreateWork(int width, int height) {
    workWidth = width;
    workHeight = height;
    rendered = false;
    workObject = elDraw::CreateObject(width, height, 2);
    elDraw::ClearObject(workObject);
}

void CBg::LoadTileSheet(const char* fileName) {
    rendered = false;
    tileSheet = elDraw::LoadObject(fileName, 2);
}

void CBg::LoadMap(const char* fileName) {
    platform::DataFileResult refusal;
    // A missing file is passed over silently. Either way the old map survives, because ReadMapFile
    // writes to the members only once the file is open.
    if (ReadMapFile(fileName, mapWidth, mapHeight, tiles, &refusal) || refusal.missing) return;
    // A file in the map's place that is refused is named once, not at every
    // move of the map select's cursor.
    static char lastWarned[sizeof refusal.reason + 256] = "";
    char text[sizeof lastWarned];
    std::snprintf(text, sizeof text, "%s: %s", fileName ? fileName : "", refusal.reason);
    // Only the latest text is remembered, so a different refusal in between lets an earlier one be
    // shown again.
    if (std::strcmp(text, lastWarned) == 0) return;
    std::memcpy(lastWarned, text, sizeof text);
    elSystem::Warn("CBg::LoadMap", text);
}

int CBg::TileAtIndex(long index) const {
    if (index < 0 || index >= MapTileCapacity) return 0;
    return tiles[index];
}

// Tile 17 with 15 columns is column 2, row 1: left 64, top 32, right 96, bottom 64.
void CBg::TileRect(int tile, int& left, int& top, int& right, int& bottom) {
    left = TileSize * (tile % TileSheetColumns);
    top = TileSize * (tile / TileSheetColumns);
    right = left + TileSize;
    bottom = top + TileSize;
}

void CBg::RenderTiles() {
    rendered = true;
    // The width is saved with the tiles because it is the row stride: the same bytes under another
    // width make another picture. The height plays no part in composing.
    renderedWidth = mapWidth;
    std::memcpy(renderedTiles, tiles, sizeof tiles);
    for (int row = 0; row < VisibleRows; ++row) {
        for (int column = 0; column < VisibleColumns; ++column) {
            const int tile = TileAtIndex(column + static_cast<long>(row) * mapWidth);
            int left, top, right, bottom;
            TileRect(tile, left, top, right, bottom);
            const int x = TileSize * column, y = TileSize * row;
            // A value the sheet has no picture for is drawn black, as a new
            // work object is: the cell never shows what an earlier map left.
            if (right > elDraw::ObjectWidth(tileSheet) || bottom > elDraw::ObjectHeight(tileSheet))
                elDraw::ClearObjectRect(workObject, x, y, x + TileSize, y + TileSize);
            else
                elDraw::BlitToObject(workObject, x, y, tileSheet, left, top, right, bottom);
        }
    }
}

void CBg::RenderTilesIfChanged() {
    if (rendered && renderedWidth == mapWidth && std::memcmp(renderedTiles, tiles, sizeof tiles) == 0) return;
    RenderTiles();
}

void CBg::Draw() { elDraw::Blit(0, 0, workObject, 0, 0, workWidth, 480); }

int CBg::TileAt(int column, int row) const {
    // An empty map has to leave here, since clamping would otherwise turn its cells into index 0.
    // With a 20 x 15 map, column 25 and row -1 become 19 and 0.
    if (mapWidth <= 0 || mapHeight <= 0) return 0;
    if (column >= mapWidth) column = mapWidth - 1;
    if (row >= mapHeight) row = mapHeight - 1;
    if (column < 0) column = 0;
    if (row < 0) row = 0;
    return TileAtIndex(column + static_cast<long>(row) * mapWidth);
}
