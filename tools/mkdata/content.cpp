// Maps, sprite figures and the tile sheet.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "tools/mkdata/common.h"

namespace mkdata {

namespace {

// Turns the text sources of the maps, the figure and the tiles into the match's files, and stops
// the build through Fail at a malformed line, cell or value. The three builders parse their
// sources into character grids, look the characters up in a legend or colour table, then write the
// result. Maps get one more test: a simulated straight run from each start, which has to stay
// clear of walls before that map is written. Directions are the numbers 0 to 3 for right, left,
// down and up, in the step tables, the figure's frames and the sheet's rows alike.
constexpr int MapColumns = 20;
constexpr int MapRows = 15;

// The match's start positions (figure centres in pixels) and headings.
struct Start {
    int x, y, direction;
};
// Indexed by player number; the last value picks the entry of StepX and StepY. Player 1 at (608,
// 434) is tested in column 608 / 32 = 19, row (434 + 12) / 32 = 13, and its 180-pixel run to the
// left ends at x = 428, column 13, so cells 13 to 19 of that row must not be walls.
constexpr Start Starts[4] = {{32, 32, 0}, {608, 434, 1}, {32, 448, 3}, {600, 32, 2}};
constexpr int StepX[4] = {1, -1, 0, 0};
constexpr int StepY[4] = {0, 0, 1, -1};

// Every player must be able to run this many frames straight on from its
// start, at the slow speed, before the wall test can fire: time to turn.
constexpr int FreeFrames = 60;
constexpr int SlowSpeed = 3;
constexpr int FigureHeight = 32;  // the figures' frames (see ReadFigure)

// The tile the match's wall test reads for a figure centred at (x, y): the
// centre column, at the height 4 pixels above the frame's bottom edge;
// divisions truncate toward zero and the map's last column and row take
// everything beyond them.
int WallTestTile(const std::vector<std::uint8_t>& tiles, int x, int y) {
    // The wrap-around keeps x between -8 and 648: 648 / 32 = 20 lies past the last column and is
    // capped at 19, while -8 / 32 truncates to 0.
    const int column = std::min(x / 32, MapColumns - 1);
    const int row = std::min((y + FigureHeight / 2 - 4) / 32, MapRows - 1);
    return tiles[static_cast<std::size_t>(std::max(column, 0) + std::max(row, 0) * MapColumns)];
}

// Frames a player runs straight on from its start before its wall test
// fires, counted up to limit (the start tile itself counts as frame 0).
int FramesToWall(const std::vector<std::uint8_t>& tiles, const Start& start, int limit) {
    int x = start.x, y = start.y;
    // The test comes before the step, and the loop includes frame limit itself. With a limit of
    // 60, a wall met on the last tested frame gives 60 and a clear run gives 61, which is how
    // BuildMaps tells them apart.
    for (int frame = 0; frame <= limit; ++frame) {
        if (WallTestTile(tiles, x, y) == 1) return frame;
        x += SlowSpeed * StepX[start.direction];
        y += SlowSpeed * StepY[start.direction];
        // The screen's wrap-around, one rule a frame.
        if (x < -8)
            x = 648;
        else if (x > 648)
            x = -8;
        else if (y < -8)
            y = 488;
        else if (y > 488)
            y = -8;
    }
    return limit + 1;
}

// The range 0 to 14 matches the 15 tiles BuildTiles lays out. A character listed twice keeps its
// last value, and words after the second are ignored.
std::map<char, int> ReadLegend(const std::string& path) {
    std::map<char, int> legend;
    for (const auto& line : ReadSource(path)) {
        auto w = Words(line.text);
        if (w.size() < 2 || w[0].size() != 1) Fail(path + ": expected '<char> <tile value>'");
        int v = ToInt(w[1], path);
        if (v < 0 || v > 14) Fail(path + ": tile values are 0 to 14");
        legend[w[0][0]] = v;
    }
    return legend;
}

// Reads a grid of cells, 'rows' lines of 'columns' characters.
std::vector<std::string> ReadGrid(const std::vector<SourceLine>& lines, size_t first, int columns, int rows,
                                  const std::string& where) {
    std::vector<std::string> grid;
    for (int r = 0; r < rows; ++r) {
        // The bound is tested first, so a grid cut short by the end of the source fails here
        // instead of reading past the vector. As ReadSource drops trailing blanks, a row whose
        // last cell is a blank comes out too short and fails too.
        if (first + r >= lines.size() || static_cast<int>(lines[first + r].text.size()) != columns)
            Fail(where + ": needs " + std::to_string(rows) + " rows of " + std::to_string(columns) +
                 " cells");
        grid.push_back(lines[first + r].text);
    }
    return grid;
}

}  // namespace

void BuildMaps(const std::string& assets, const std::string& out) {
    const auto legend = ReadLegend(assets + "/maps/legend.txt");
    for (int n = 0; n < 5; ++n) {
        const std::string src = assets + "/maps/map" + std::to_string(n) + ".txt";
        const auto lines = ReadSource(src);
        // ReadGrid looks just at the rows it is asked for, so surplus rows have to be caught here.
        if (lines.size() != MapRows) Fail(src + ": a map is 15 rows of 20 cells");
        const auto grid = ReadGrid(lines, 0, MapColumns, MapRows, src);
        // The header takes 31 bytes: 23 zeros, then four 16-bit values, the last two being the
        // map's width and height in cells. One byte a cell follows, row by row, for 31 + 300 = 331
        // bytes in all.
        std::vector<std::uint8_t> bytes(23, 0);
        PutU16(bytes, 0);
        PutU16(bytes, 0);
        PutU16(bytes, MapColumns);
        PutU16(bytes, MapRows);
        for (int r = 0; r < MapRows; ++r)
            for (int c = 0; c < MapColumns; ++c) {
                auto it = legend.find(grid[r][c]);
                if (it == legend.end())
                    Fail(src + ": row " + std::to_string(r) + " uses '" + grid[r][c] +
                         "', not in the legend");
                bytes.push_back(static_cast<std::uint8_t>(it->second));
            }
        // Leaves out the header, so that index 0 is the top left cell, as WallTestTile expects.
        // The 31 has to follow any change to the header above.
        const std::vector<std::uint8_t> tiles(bytes.begin() + 31, bytes.end());
        for (int p = 0; p < 4; ++p) {
            const int frames = FramesToWall(tiles, Starts[p], FreeFrames);
            if (frames <= FreeFrames)
                Fail(src + ": player " + std::to_string(p) + " starting at (" + std::to_string(Starts[p].x) +
                     ", " + std::to_string(Starts[p].y) + ") reaches a wall after " + std::to_string(frames) +
                     " frames; it needs " + std::to_string(FreeFrames) + " frames straight on at " +
                     std::to_string(SlowSpeed) + " pixels a frame");
        }
        WriteFile(out + "/map" + std::to_string(n) + ".mpd", bytes);
    }
}

namespace {

// The figure as read, shared by all four players: cells are letters, which BuildSprites turns into
// each player's colours. size counts cells a side, scale the pixels a cell.
struct Art {
    int size = 16;
    int scale = 2;
    int duration = 8;
    std::vector<std::vector<std::string>> frames[4];  // by direction
};

int DirectionByName(const std::string& name, const std::string& where) {
    static const char* names[4] = {"right", "left", "down", "up"};
    for (int d = 0; d < 4; ++d)
        if (name == names[d]) return d;
    Fail(where + ": unknown direction " + name);
}

// Lines act on what came before them: size has to precede the frames it measures, and mirror
// copies just the frames already read for its source direction. Taking w[0] unchecked relies on
// ReadSource leaving out empty lines.
Art ReadFigure(const std::string& path) {
    Art art;
    const auto lines = ReadSource(path);
    for (size_t i = 0; i < lines.size(); ++i) {
        auto w = Words(lines[i].text);
        const std::string where = path + ":" + std::to_string(lines[i].number);
        if (w[0] == "size" && w.size() == 2)
            art.size = ToInt(w[1], where);
        else if (w[0] == "scale" && w.size() == 2)
            art.scale = ToInt(w[1], where);
        else if (w[0] == "duration" && w.size() == 2)
            art.duration = ToInt(w[1], where);
        else if (w[0] == "frame" && w.size() == 2) {
            int d = DirectionByName(w[1], where);
            art.frames[d].push_back(ReadGrid(lines, i + 1, art.size, art.size, where));
            // Steps over the grid's rows; the loop's own increment does the rest. A frame line at
            // index 3 with size 16 has rows 4 to 19, so i becomes 19 and reading resumes at 20.
            i += art.size;
        } else if (w[0] == "mirror" && w.size() == 3) {
            int to = DirectionByName(w[1], where), from = DirectionByName(w[2], where);
            // Frames the target direction already had are replaced. Each row is reversed in a
            // copy, so the source direction keeps its own frames.
            art.frames[to].clear();
            for (auto frame : art.frames[from]) {
                for (auto& row : frame) row = std::string(row.rbegin(), row.rend());
                art.frames[to].push_back(frame);
            }
        } else {
            Fail(where + ": unexpected line " + lines[i].text);
        }
    }
    // BuildSprites places frames 32 pixels apart and records them as 32 x 32, so any other product
    // would not fit its cells.
    if (art.size * art.scale != 32) Fail(path + ": frames must come out 32 x 32");
    for (const auto& group : art.frames)
        if (group.size() < 2) Fail(path + ": every direction needs two frames or more");
    return art;
}

}  // namespace

void BuildSprites(const std::string& assets, const std::string& out, const Palette& palette) {
    const Art art = ReadFigure(assets + "/sprites/figure.txt");
    size_t columns = 0;
    // The direction with the most frames sets the sheet's width; shorter rows keep the green key
    // colour in their unused columns.
    for (const auto& group : art.frames) columns = std::max(columns, group.size());
    const Rgb key{0, 255, 0};
    for (int p = 0; p < 4; ++p) {
        const Rgb body = palette.player[p];
        std::map<char, Rgb> colours = {{'o', palette.outline},
                                       {'b', body},
                                       {'d', Mix(body, {0, 0, 0}, 0.4)},
                                       {'l', Mix(body, {255, 255, 255}, 0.5)},
                                       {'v', palette.visor},
                                       {'w', palette.glint},
                                       {'f', palette.flameCore},
                                       {'r', palette.flame}};
        Image sheet(static_cast<int>(columns) * 32, 4 * 32, key);
        std::vector<std::uint8_t> spr;
        // The .spr file opens with this name as a line ending in CR LF, and the name says data/
        // whatever folder out is. A zero and the four frame counts follow, then the frame records.
        const std::string name = "data/spr" + std::to_string(p) + ".bmp";
        spr.insert(spr.end(), name.begin(), name.end());
        spr.push_back('\r');
        spr.push_back('\n');
        PutU32(spr, 0);
        for (const auto& group : art.frames) PutU32(spr, static_cast<std::uint32_t>(group.size()));
        for (int d = 0; d < 4; ++d) {
            for (size_t f = 0; f < art.frames[d].size(); ++f) {
                const int left = static_cast<int>(f) * 32, top = d * 32;
                const auto& grid = art.frames[d][f];
                for (int y = 0; y < art.size; ++y)
                    for (int x = 0; x < art.size; ++x) {
                        char c = grid[y][x];
                        if (c == '.') continue;
                        auto it = colours.find(c);
                        if (it == colours.end()) Fail(std::string("figure.txt: unknown cell '") + c + "'");
                        sheet.Fill(left + x * art.scale, top + y * art.scale, left + (x + 1) * art.scale,
                                   top + (y + 1) * art.scale, it->second);
                    }
                // A record is the frame's rectangle and its duration, with right and bottom one
                // past the last pixel: direction 2, frame 1 gives 32, 64, 64, 96. Records run
                // direction by direction, so the counts above are what divides them.
                PutU32(spr, left);
                PutU32(spr, top);
                PutU32(spr, left + 32);
                PutU32(spr, top + 32);
                PutU32(spr, art.duration);
            }
        }
        WriteBmp(sheet, out + "/spr" + std::to_string(p) + ".bmp");
        WriteFile(out + "/spr" + std::to_string(p) + ".spr", spr);
    }
}

// Cells are matched to colours after the whole source is read, so a colour line may follow the
// tiles that use it. A tile given twice keeps the later grid.
void BuildTiles(const std::string& assets, const std::string& out) {
    const std::string path = assets + "/tiles/tiles.txt";
    const auto lines = ReadSource(path);
    std::map<char, Rgb> colours;
    int scale = 2;
    std::vector<std::string> tiles[15];
    for (size_t i = 0; i < lines.size(); ++i) {
        auto w = Words(lines[i].text);
        const std::string where = path + ":" + std::to_string(lines[i].number);
        if (w[0] == "scale" && w.size() == 2)
            scale = ToInt(w[1], where);
        else if (w[0] == "colour" && w.size() >= 5 && w[1].size() == 1)
            colours[w[1][0]] = {static_cast<std::uint8_t>(ToInt(w[2], where)),
                                static_cast<std::uint8_t>(ToInt(w[3], where)),
                                static_cast<std::uint8_t>(ToInt(w[4], where))};
        else if (w[0] == "tile" && w.size() >= 2) {
            int v = ToInt(w[1], where);
            if (v < 0 || v > 14) Fail(where + ": tile values are 0 to 14");
            // The grid is 32 / scale cells a side, 16 at scale 2, so a scale line has to come
            // before the tiles.
            tiles[v] = ReadGrid(lines, i + 1, 32 / scale, 32 / scale, where);
            i += 32 / scale;
        } else {
            Fail(where + ": unexpected line " + lines[i].text);
        }
    }
    if (tiles[0].empty() || tiles[1].empty()) Fail(path + ": tiles 0 (floor) and 1 (wall) are needed");
    Image sheet(15 * 32, 32);
    for (int t = 0; t < 15; ++t) {
        // A value without a drawing of its own shows as floor, so each number a legend may use has
        // a picture in the sheet.
        const auto& grid = tiles[t].empty() ? tiles[0] : tiles[t];
        for (int y = 0; y < 32 / scale; ++y)
            for (int x = 0; x < 32 / scale; ++x) {
                auto it = colours.find(grid[y][x]);
                if (it == colours.end()) Fail(path + ": unknown cell '" + std::string(1, grid[y][x]) + "'");
                sheet.Fill(t * 32 + x * scale, y * scale, t * 32 + (x + 1) * scale, (y + 1) * scale,
                           it->second);
            }
    }
    WriteBmp(sheet, out + "/mainback.bmp");
}

}  // namespace mkdata
