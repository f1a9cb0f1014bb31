// The built data/ folder: every file is there and reads with the game's own
// readers and el, and every picture holds every region the game reads.
#include <sys/stat.h>

#include <string>

#include "el/testing.h"
#include "game/match/match_state.h"
#include "game/match/motion.h"
#include "game/match/round.h"
#include "game/match/trails.h"
#include "tests/content/fixture.h"

namespace contenttest {
namespace {

class Data : public ContentTest {};

std::string DataFile(const std::string& name) { return std::string(CONTENT_DATA_DIR) + "/" + name; }

TEST_F(Data, EveryFileExistsAndIsNotEmpty) {
    const char* names[] = {"map0.mpd",        "map1.mpd",        "map2.mpd", "map3.mpd", "map4.mpd",
                           "spr0.spr",        "spr1.spr",        "spr2.spr", "spr3.spr", "spr0.bmp",
                           "spr1.bmp",        "spr2.bmp",        "spr3.bmp", "gomi.bmp", "bom.bmp",
                           "mainback.bmp",    "titleback.bmp",   "menu.bmp", "sub.bmp",  "cursor.bmp",
                           "stageselect.bmp", "random.bmp",      "bgm0.mid", "bgm1.mid", "bom.wav",
                           "icon.bmp",        "keytool-icon.bmp"};
    for (const char* name : names) {
        struct stat info {};
        ASSERT_EQ(stat(DataFile(name).c_str(), &info), 0) << name;
        EXPECT_GT(info.st_size, 0) << name;
    }
}

// Each built map, read by the game: 20 x 15 tiles, all on the tile sheet,
// and every start of the match gives its figure more than 60 frames straight
// on at the normal speed before the match's own wall test fires.
TEST_F(Data, MapsAreTwentyByFifteenAndEveryStartHasItsRunway) {
    for (int i = 0; i < MaxPlayers; ++i) {
        const std::string sprite = "data/spr" + std::to_string(i) + ".spr";
        ASSERT_EQ(spriteManager.LoadSprite(i, sprite.c_str()), 1) << sprite;
    }
    int walls[5];
    for (int n = 0; n < 5; ++n) {
        const std::string name = "data/map" + std::to_string(n) + ".mpd";
        mapBackground.LoadMap(name.c_str());  // relative to the program directory
        ASSERT_EQ(mapBackground.mapWidth, 20) << name;
        ASSERT_EQ(mapBackground.mapHeight, 15) << name;
        for (int p = 0; p < MaxPlayers; ++p) {
            CSprite& figure = spriteTable[p];
            figure.x = startPlaces[p].x;
            figure.y = startPlaces[p].y;
            figure.direction = startPlaces[p].direction;
            figure.Update();  // the frame of its heading
            playerOut[p] = 0;
            int frame = 0;
            while (frame <= 60 && !HitsWall(p, 0, 0)) {
                playerSpeed[p] = NormalSpeed;
                MovePlayer(p);
                ++frame;
            }
            EXPECT_GT(frame, 60) << name << ": player " << p << " meets a wall on frame " << frame;
        }
        walls[n] = 0;
        for (int i = 0; i < 300; ++i) {
            EXPECT_LT(mapBackground.tiles[i], 15) << name << ": tile off the sheet";
            walls[n] += mapBackground.tiles[i] == TileWall;
        }
    }
    // From an open arena to a dense maze.
    EXPECT_LT(walls[0], 20);
    for (int n = 1; n < 5; ++n) EXPECT_GT(walls[n], walls[n - 1]);
    EXPECT_GT(walls[4], 80);
}

TEST_F(Data, SpritesLoadWithFourAnimatedDirections) {
    for (int i = 0; i < 4; ++i) {
        const std::string name = "data/spr" + std::to_string(i) + ".spr";
        ASSERT_EQ(spriteManager.LoadSprite(i, name.c_str()), 1) << name;
        const CSprite& s = spriteTable[i];
        EXPECT_EQ(std::string(s.imageName), "data/spr" + std::to_string(i) + ".bmp");
        ASSERT_NE(s.imageObject, 0);
        for (int d = 0; d < 4; ++d) EXPECT_GE(s.frameCount[d], 2) << name;
        for (int k = 0; k < s.totalFrames; ++k) {
            const SpriteFrame& f = s.frames[k];
            EXPECT_EQ(f.right - f.left, 32);
            EXPECT_EQ(f.bottom - f.top, 32);
            EXPECT_GE(f.left, 0);
            EXPECT_GE(f.top, 0);
            EXPECT_LE(f.right, elDraw::ObjectWidth(s.imageObject));
            EXPECT_LE(f.bottom, elDraw::ObjectHeight(s.imageObject));
            EXPECT_GT(f.duration, 0);
        }
    }
    EXPECT_EQ(spriteManager.spriteCount, 4);
}

// The regions the scenes and the match read from each picture.
struct Region {
    const char* file;
    int left, top, right, bottom;
    bool label;  // a label: must show ink in its region
};
const Region Regions[] = {
    {"menu.bmp", 0, 48, 256, 96, true},       {"menu.bmp", 0, 96, 256, 144, true},
    {"menu.bmp", 0, 144, 256, 192, true},     {"sub.bmp", 0, 0, 272, 80, true},
    {"sub.bmp", 0, 80, 272, 160, true},       {"sub.bmp", 0, 160, 272, 240, true},
    {"sub.bmp", 272, 0, 336, 48, true},       {"sub.bmp", 272, 48, 336, 96, true},
    {"sub.bmp", 272, 96, 336, 144, true},     {"sub.bmp", 272, 144, 336, 192, true},
    {"sub.bmp", 0, 240, 192, 288, true},      {"sub.bmp", 0, 288, 112, 336, true},
    {"sub.bmp", 0, 448, 192, 496, true},      {"sub.bmp", 0, 400, 192, 448, true},
    {"sub.bmp", 336, 0, 432, 48, true},       {"sub.bmp", 336, 48, 432, 96, true},
    {"sub.bmp", 336, 96, 432, 144, true},     {"sub.bmp", 336, 144, 432, 192, true},
    {"sub.bmp", 0, 336, 112, 400, true},      {"sub.bmp", 112, 288, 208, 336, true},
    {"sub.bmp", 112, 336, 256, 384, true},    {"sub.bmp", 192, 432, 288, 480, true},
    {"sub.bmp", 192, 384, 512, 432, true},    {"titleback.bmp", 0, 0, 640, 480, false},
    {"stageselect.bmp", 0, 0, 474, 75, true}, {"random.bmp", 0, 0, 113, 113, false},
    {"gomi.bmp", 0, 0, 32, 32, false},        {"mainback.bmp", 0, 0, 480, 32, false},
    {"cursor.bmp", 0, 0, 16, 16, false},      {"bom.bmp", 0, 0, 16, 16, false},
};

bool IsFlat(const std::string& file) {
    return file == "menu.bmp" || file == "sub.bmp" || file == "cursor.bmp" || file == "bom.bmp";
}

TEST_F(Data, PicturesHoldEveryRegionTheGameReads) {
    for (const Region& r : Regions) {
        const std::string path = std::string("data/") + r.file;
        SCOPED_TRACE(r.file);
        // Flats are checked as 2D objects too, for their pixels; their size through el4D.
        if (IsFlat(r.file)) {
            const int flat = el4D::Flat::Load(path.c_str(), 1);
            ASSERT_NE(flat, 0);
            EXPECT_GE(el4D::Flat::Width(flat), r.right);
            EXPECT_GE(el4D::Flat::Height(flat), r.bottom);
        }
        const int object = elDraw::LoadObject(path.c_str(), 2);
        ASSERT_NE(object, 0);
        EXPECT_GE(elDraw::ObjectWidth(object), r.right);
        EXPECT_GE(elDraw::ObjectHeight(object), r.bottom);
        if (!r.label) continue;
        // A label is mostly panel, with bright text in it.
        const std::uint32_t clear = IsFlat(r.file) ? 0u : elDraw::ColorKeyGreen;
        int filled = 0, bright = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const std::uint32_t c = elDraw::ReadObjectPixel(object, x, y);
                filled += c != clear;
                const bool inner = x >= r.left + 6 && x < r.right - 6 && y >= r.top + 6 && y < r.bottom - 6;
                bright += inner && (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) > 300;
            }
        const int area = (r.right - r.left) * (r.bottom - r.top);
        EXPECT_GT(filled, area * 2 / 5) << r.left << "," << r.top;
        EXPECT_GT(bright, area / 20) << r.left << "," << r.top;
    }
}

TEST_F(Data, JoystickLabelLeavesTheJoystickNumberUncovered) {
    // The controller set-up draws the joystick label at x 392 after the
    // joystick number at x 504: the label's pixels from 112 on must be clear.
    const int sub = elDraw::LoadObject("data/sub.bmp", 2);
    for (int y = 400; y < 448; ++y)
        for (int x = 112; x < 192; ++x) ASSERT_EQ(elDraw::ReadObjectPixel(sub, x, y), 0u) << x << "," << y;
}

TEST_F(Data, ColourKeysAreWhereTheyBelong) {
    // Flats: black around the pointer and the explosion; 2D pictures: no stray key green.
    const int cursor = elDraw::LoadObject("data/cursor.bmp", 2);
    EXPECT_EQ(elDraw::ReadObjectPixel(cursor, 0, 0), 0u);
    const int bom = elDraw::LoadObject("data/bom.bmp", 2);
    EXPECT_EQ(elDraw::ReadObjectPixel(bom, 0, 0), 0u);
    EXPECT_GT(elDraw::ReadObjectPixel(bom, 16, 16) & 0xFF, 200u);
    for (const char* file : {"data/titleback.bmp", "data/mainback.bmp", "data/gomi.bmp"}) {
        const int object = elDraw::LoadObject(file, 2);
        for (int y = 0; y < elDraw::ObjectHeight(object); ++y)
            for (int x = 0; x < elDraw::ObjectWidth(object); ++x)
                ASSERT_NE(elDraw::ReadObjectPixel(object, x, y), elDraw::ColorKeyGreen) << file;
    }
    // The figures stand on key green.
    const int figure = elDraw::LoadObject("data/spr0.bmp", 2);
    EXPECT_EQ(elDraw::ReadObjectPixel(figure, 0, 0), elDraw::ColorKeyGreen);
}

TEST_F(Data, MusicAndSoundLoadThroughEl) {
    EXPECT_NE(elMusic::LoadObject("data/bgm0.mid"), 0);
    EXPECT_NE(elMusic::LoadObject("data/bgm1.mid"), 0);
    EXPECT_NE(elSound::LoadObject("data/bom.wav", 1), -1);
}

}  // namespace
}  // namespace contenttest
