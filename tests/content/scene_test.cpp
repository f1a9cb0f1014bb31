// The real data drawn the way the game draws it: each map composed from the
// tile sheet, each figure animating on the screen.
#include <algorithm>
#include <map>

#include "el/testing.h"
#include "tests/content/fixture.h"

namespace contenttest {
namespace {

class ContentScene : public ContentTest {
protected:
    // The base set-up has to run first: it resets the map background, which would undo a work
    // picture or sheet made before it.
    void SetUp() override {
        ContentTest::SetUp();
        mapBackground.CreateWork(640, 480);
        mapBackground.LoadTileSheet("data/mainback.bmp");
        ASSERT_NE(mapBackground.tileSheet, 0);
    }
    // Finds the tile on the sheet with the test's own arithmetic, 15 tiles to a row, so the drawn
    // result is not checked against the code that drew it. Tile 16 starts at (32, 32).
    static std::uint32_t SheetPixel(int tile, int x, int y) {
        return elDraw::ReadObjectPixel(mapBackground.tileSheet, 32 * (tile % 15) + x, 32 * (tile / 15) + y);
    }
};

TEST_F(ContentScene, EachMapShowsItsTilesAtTheirCells) {
    // The wall stands out from the floor.
    EXPECT_NE(SheetPixel(1, 16, 16), SheetPixel(0, 16, 16));
    for (int n = 0; n < 5; ++n) {
        const std::string name = "data/map" + std::to_string(n) + ".mpd";
        mapBackground.LoadMap(name.c_str());
        mapBackground.RenderTiles();
        elDraw::ClearScreen();
        // Follows the full path from file to screen: load, compose into the work picture, then
        // copy to the cleared screen.
        mapBackground.Draw();
        int wallCells = 0;
        for (int row = 0; row < 15; ++row)
            for (int column = 0; column < 20; ++column) {
                const int tile = mapBackground.TileAt(column, row);
                wallCells += tile == TileWall;
                // Two of the three points lie off the centre and are not mirror images of each
                // other, so a shifted or flipped tile shows where the sheet's art differs.
                for (auto [x, y] : {std::pair{16, 16}, std::pair{2, 5}, std::pair{30, 29}})
                    ASSERT_EQ(elDraw::ReadPixel(32 * column + x, 32 * row + y), SheetPixel(tile, x, y))
                        << name << " cell " << column << "," << row;
            }
        EXPECT_GT(wallCells, 0) << name;
    }
}

TEST_F(ContentScene, EachFigureAnimatesAtItsPosition) {
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(spriteManager.LoadSprite(i, ("data/spr" + std::to_string(i) + ".spr").c_str()), 1);
    std::uint32_t bodies[4];
    for (int i = 0; i < 4; ++i) {
        CSprite& s = spriteTable[i];
        // The figures stand at x 80, 240, 400 and 560. DrawAll draws every loaded one, and 160
        // pixels between 32-pixel images keep them from covering each other.
        s.x = 80 + 160 * i;
        s.y = 240;
        for (int d = 0; d < 4; ++d) {
            s.direction = d;
            std::vector<std::uint32_t> frames[2];
            for (int step = 0; step < 2; ++step) {
                // Run the animation until the sprite shows frame `step` of the group.
                for (int guard = 0; guard < 64 && s.currentFrame != s.firstFrame[d] + step; ++guard)
                    spriteManager.UpdateAll(0);
                // The loop above gives up after 64 updates, so an animation that never reaches the
                // wanted frame fails here and does not hang the test.
                ASSERT_EQ(s.currentFrame, s.firstFrame[d] + step);
                elDraw::ClearScreen();
                spriteManager.DrawAll();
                const SpriteFrame& f = s.frames[s.currentFrame];
                for (int y = 0; y < 32; ++y)
                    for (int x = 0; x < 32; ++x) {
                        const std::uint32_t image =
                            elDraw::ReadObjectPixel(s.imageObject, f.left + x, f.top + y);
                        // The sprite's position is the centre of its 32 x 32 image, so the top
                        // left corner lies 16 pixels up and to the left.
                        const std::uint32_t screen = elDraw::ReadPixel(s.x - 16 + x, s.y - 16 + y);
                        frames[step].push_back(screen);
                        // Key green must never reach the screen: where the image has it, the
                        // cleared black remains.
                        if (image != elDraw::ColorKeyGreen)
                            ASSERT_EQ(screen, image) << i << " " << d;
                        else
                            ASSERT_EQ(screen, 0u);
                    }
            }
            // Both captures come from the same place on the screen, so they differ only if the two
            // frames have different pictures.
            EXPECT_NE(frames[0], frames[1]) << "player " << i << " direction " << d;
        }
        // The commonest colour of a figure's image, after the key, is its body.
        std::map<std::uint32_t, int> counts;
        // Counts over the whole image, all directions and frames together, so one odd frame hardly
        // sways the result.
        for (int y = 0; y < elDraw::ObjectHeight(s.imageObject); ++y)
            for (int x = 0; x < elDraw::ObjectWidth(s.imageObject); ++x) {
                const std::uint32_t c = elDraw::ReadObjectPixel(s.imageObject, x, y);
                if (c != elDraw::ColorKeyGreen) ++counts[c];
            }
        // Needs at least one pixel that is not key green, since an empty map has no largest
        // element. On a tie the lowest colour value wins, because the map is ordered and
        // max_element returns the first of equals.
        bodies[i] = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                        return a.second < b.second;
                    })->first;
    }
    // Each player has a colour of its own.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) EXPECT_NE(bodies[a], bodies[b]);
}

}  // namespace
}  // namespace contenttest
