// The map background: a tile grid read from a map file (.mpd) and the
// 640 x 480 picture of it, composed once per map from a sheet of 32 x 32 tiles.
#pragma once
#include <cstdint>

#include "platform/data_file.h"

constexpr int TileWall = 1;
constexpr int MapTileCapacity = 300;  // 20 x 15
constexpr int TileSize = 32;
constexpr int TileSheetColumns = 15;

class CBg {
public:
    CBg() = default;
    virtual ~CBg();
    CBg(const CBg&) = delete;
    CBg& operator=(const CBg&) = delete;

    // Creates the work object of that size and fills it with colour value 0.
    void CreateWork(int width, int height);
    // Loads the tile sheet image (kind 2).
    void LoadTileSheet(const char* fileName);
    // Reads a map file; a file that cannot be opened leaves the map as it was.
    void LoadMap(const char* fileName);
    // Composes the 20 x 15 visible tiles into the work object.
    void RenderTiles();
    // RenderTiles, unless the work object shows these tiles already.
    void RenderTilesIfChanged();
    // Copies the work object onto the back buffer at (0, 0).
    void Draw();
    // Tile value at a cell, clamped into the map; 0 for an empty map. A
    // column or row below 0 (the computer player looking one tile left of
    // column 0 or above row 0) reads column or row 0, the edge cell itself,
    // as a column or row past the far edge reads the last one.
    int TileAt(int column, int row) const;

    // Tile value stored at a grid index, 0 for any index outside the grid.
    int TileAtIndex(long index) const;
    // Sheet rectangle of a tile value.
    static void TileRect(int tile, int& left, int& top, int& right, int& bottom);

    std::int32_t mapWidth = 0;
    std::int32_t mapHeight = 0;
    std::uint8_t tiles[MapTileCapacity] = {};
    std::int32_t workObject = 0;
    std::int32_t tileSheet = 0;
    std::int32_t workWidth = 0;
    std::int32_t workHeight = 0;

private:
    // What the work object was last composed from.
    bool rendered = false;
    std::int32_t renderedWidth = 0;
    std::uint8_t renderedTiles[MapTileCapacity] = {};
};

extern CBg mapBackground;

// Reads a map file into width, height and tiles (300 bytes, never more).
// Returns false, with nothing written, when the file cannot be opened or is
// refused (not a regular file, too large); refusal, when given, says why.
bool ReadMapFile(const char* fileName, std::int32_t& width, std::int32_t& height,
                 std::uint8_t (&tiles)[MapTileCapacity], platform::DataFileResult* refusal = nullptr);
