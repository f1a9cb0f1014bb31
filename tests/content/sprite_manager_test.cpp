// The sprite table and the manager: counting loads, drawing order, updates.
#include "tests/content/fixture.h"

namespace contenttest {
namespace {

// Fixture for tests on the global spriteManager and spriteTable. LoadSprites fills the leading
// slots, the tests then change table entries directly, and Order reads back the result of
// UpdateAll.
class SpriteManager : public ContentTest {
protected:
    // Loads n sprites into slots 0 .. n-1, each one 32 x 32 frame per direction
    // of a solid colour of its own.
    void LoadSprites(int n, std::int32_t duration = 4) {
        std::vector<Record> records;
        // Records go direction by direction, two frames each: direction 1, frame 1 is (32,
        // 32)-(64, 64). The eight cells exactly fill a 64 x 128 sheet.
        for (int d = 0; d < 4; ++d)
            for (int f = 0; f < 2; ++f)
                records.push_back({32 * f, 32 * d, 32 * f + 32, 32 * d + 32, duration});
        const std::string path = ScratchPath("m.spr");
        WriteBytes(path, SpriteBytes("data/m.bmp\r\n", {2, 2, 2, 2}, records));
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(spriteManager.LoadSprite(i, path.c_str()), 1);
            // Set after the load, so that pixel checks can tell by colour which slot was drawn on
            // top.
            spriteTable[i].imageObject = SolidObject(64, 128, Colour(i));
        }
    }
    // Channels stay within 0 to 255 for slots 0 to 4 only: slot 4 gives 240 and 40, slot 5 would
    // give red 290.
    static std::uint32_t Colour(int slot) { return Rgb(40 + 50 * slot, 100, 200 - 40 * slot); }
    // Copies spriteCount entries, so it needs a count within the table; the test with absurd
    // counts reads drawOrder directly.
    std::vector<int> Order() const {
        return std::vector<int>(spriteManager.drawOrder, spriteManager.drawOrder + spriteManager.spriteCount);
    }
};

TEST_F(SpriteManager, CountsSuccessfulLoadsOnly) {
    LoadSprites(2);
    EXPECT_EQ(spriteManager.spriteCount, 2);
    EXPECT_EQ(spriteManager.LoadSprite(2, ScratchPath("none.spr").c_str()), -1);
    EXPECT_EQ(spriteManager.spriteCount, 2);
    // The file is a good one here, so only the slot number can be the reason for refusal; 256 is
    // the first slot past the table.
    EXPECT_EQ(spriteManager.LoadSprite(-1, ScratchPath("m.spr").c_str()), -1);
    EXPECT_EQ(spriteManager.LoadSprite(256, ScratchPath("m.spr").c_str()), -1);
    EXPECT_EQ(spriteManager.spriteCount, 2);
    EXPECT_EQ(spriteManager.roundPlayers, 2);
    EXPECT_EQ(spriteManager.roundAlive, 2);
    EXPECT_EQ(spriteManager->spriteCount, 2);
}

TEST_F(SpriteManager, DrawOrderIsAscendingYAndStable) {
    LoadSprites(4);
    const int ys[4] = {300, 100, 300, 200};
    for (int i = 0; i < 4; ++i) spriteTable[i].y = ys[i];
    // UpdateAll orders by the sort keys left from the call before, and the keys take the new y in
    // the same call. A change of y therefore needs two calls to show in the order.
    spriteManager.UpdateAll(0);
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2, 3}));  // keys were still 0
    spriteManager.UpdateAll(0);
    // Slot 1 (100), slot 3 (200), then slots 0 and 2, both at 300, in slot order.
    EXPECT_EQ(Order(), (std::vector<int>{1, 3, 0, 2}));
    for (int i = 0; i < 4; ++i) spriteTable[i].y = 50;
    spriteManager.UpdateAll(0);
    spriteManager.UpdateAll(0);
    // Ties fall back to slot order, not to the previous order 1, 3, 0, 2.
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2, 3}));
    const int reverse[4] = {4, 3, 2, 1};
    for (int i = 0; i < 4; ++i) spriteTable[i].y = reverse[i];
    spriteManager.UpdateAll(0);
    spriteManager.UpdateAll(0);
    EXPECT_EQ(Order(), (std::vector<int>{3, 2, 1, 0}));
}

TEST_F(SpriteManager, ASpriteMovingBelowIsDrawnOverFromTheNextFrame) {
    LoadSprites(2);
    for (int i = 0; i < 2; ++i) spriteTable[i].x = 100;
    spriteTable[0].y = 100;
    spriteTable[1].y = 90;
    spriteManager.UpdateAll(0);
    spriteManager.UpdateAll(0);
    spriteManager.DrawAll();
    // The 32 x 32 frames overlap here: slot 0 covers rows 84 to 115, slot 1 rows 74 to 105.
    EXPECT_EQ(elDraw::ReadPixel(100, 100), Colour(0));  // 0 is lower, drawn last
    spriteTable[1].y = 110;                             // 1 moves below 0
    spriteManager.UpdateAll(0);
    elDraw::ClearScreen();
    spriteManager.DrawAll();
    EXPECT_EQ(elDraw::ReadPixel(100, 100), Colour(0));  // not yet
    spriteManager.UpdateAll(0);
    elDraw::ClearScreen();
    spriteManager.DrawAll();
    EXPECT_EQ(elDraw::ReadPixel(100, 100), Colour(1));
}

TEST_F(SpriteManager, UpdatesCountedSlotsOnlyAndSetsTheView) {
    LoadSprites(4);
    spriteTable[4].y = 7;
    // Any value but 0 will do: it shows that UpdateAll itself resets viewY.
    spriteTable[0].viewY = 9;
    for (int i = 0; i < 3; ++i) spriteManager.UpdateAll(5);
    for (int i = 0; i < 4; ++i) {
        // Three updates stay below the duration of 4, so the timer has not restarted and counts
        // the calls.
        EXPECT_EQ(spriteTable[i].frameTimer, 3) << i;
        EXPECT_EQ(spriteTable[i].viewX, 5);
        EXPECT_EQ(spriteTable[i].viewY, 0);
    }
    EXPECT_EQ(spriteTable[4].frameTimer, 0);
    EXPECT_EQ(spriteTable[4].sortKey, 0);
}

TEST_F(SpriteManager, HiddenSpriteKeepsItsPlaceAndAnimation) {
    LoadSprites(3, 2);
    spriteTable[0].y = 300;
    spriteTable[1].y = 100;
    spriteTable[2].y = 200;
    for (int i = 0; i < 3; ++i) spriteTable[i].x = 50 + 100 * i;
    spriteTable[1].SetVisible(false);
    // With duration 2 the second update moves to step 1, and the third shows it as frame 1.
    for (int i = 0; i < 3; ++i) spriteManager.UpdateAll(0);
    EXPECT_EQ(Order(), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(spriteTable[1].animStep, spriteTable[0].animStep);
    EXPECT_EQ(spriteTable[1].currentFrame, 1);
    spriteManager.DrawAll();
    EXPECT_EQ(elDraw::ReadPixel(150, 100), 0u);
    EXPECT_EQ(elDraw::ReadPixel(250, 200), Colour(2));
    EXPECT_EQ(elDraw::ReadPixel(50, 300), Colour(0));
}

TEST_F(SpriteManager, AbsurdCountsStayInsideTheTable) {
    LoadSprites(1);
    spriteManager.spriteCount = 100000;
    // The y values run 0, 4, 8, 1, 5 and so on through 0 to 10, so many slots tie.
    for (int k = 0; k < SpriteTableSize; ++k) spriteTable[k].y = (k * 37) % 11;
    spriteManager.UpdateAll(0);
    spriteManager.UpdateAll(0);
    spriteManager.DrawAll();
    // All 256 slots are ordered, each exactly once, by ascending y.
    std::vector<bool> seen(SpriteTableSize, false);
    for (int k = 0; k < SpriteTableSize; ++k) {
        const int slot = spriteManager.drawOrder[k];
        ASSERT_GE(slot, 0);
        ASSERT_LT(slot, SpriteTableSize);
        EXPECT_FALSE(seen[slot]);
        seen[slot] = true;
        if (k > 0) { EXPECT_LE(spriteTable[spriteManager.drawOrder[k - 1]].y, spriteTable[slot].y); }
    }
    // A negative count updates and draws nothing at all.
    spriteManager.spriteCount = -5;
    const int timer = spriteTable[0].frameTimer, key = spriteTable[0].sortKey;
    spriteTable[0].y = 99;
    // Puts slot 0 well inside the screen, where any drawing would show up in the pixel scan below.
    spriteTable[0].x = 100;
    elDraw::ClearScreen();
    spriteManager.UpdateAll(3);
    spriteManager.DrawAll();
    EXPECT_EQ(spriteTable[0].frameTimer, timer);
    EXPECT_EQ(spriteTable[0].sortKey, key);
    EXPECT_NE(spriteTable[0].viewX, 3);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(elDraw::ReadPixel(x, y), 0u) << x << "," << y;
}

}  // namespace
}  // namespace contenttest
