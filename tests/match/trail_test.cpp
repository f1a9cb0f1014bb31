// Trail squares: when they drop and where, the ring of 32, and the trail,
// probe and wall tests.
#include <cstdlib>

#include "tests/match/match_fixture.h"

namespace matchtest {
namespace {

// Most tests here lay out positions and trails by hand and call the movement and collision
// functions directly, so no input or computer player interferes.
class Trails : public MatchTest {
protected:
    // One running step of player p alone: move, drop, test.
    bool Step(int p) {
        // The order matters: the test runs after the drop, so it already sees a square laid in the
        // same step. That square is 32 behind the centre and must not hit its own player.
        MovePlayer(p);
        DropTrail(p);
        return HitsTrail(p);
    }
    void Segment(int p, int slot, std::int32_t x, std::int32_t y) {
        trails[p][slot].x = x;
        trails[p][slot].y = y;
        // Raises the count so that the slot is among those looked at; it is not lowered, so slots
        // can be filled in any order.
        if (trailCount[p] < slot + 1) trailCount[p] = slot + 1;
    }
};

TEST_F(Trails, TableStartsOffScreenAt32By32) {
    // Positions are centres, so an unused square covers -144 to -112 on both axes, wholly outside
    // the screen.
    for (const auto& row : trails) {
        for (const TrailSegment& s : row) {
            EXPECT_EQ(s.x, -128);
            EXPECT_EQ(s.y, -128);
            EXPECT_EQ(s.w, 32);
            EXPECT_EQ(s.h, 32);
        }
    }
}

// A square drops when the distance run exceeds 32, and 32 is then subtracted. At speed 3, frame 11
// reaches 33 and leaves 1; eleven more frames make 34, so frame 22 drops and leaves 2. At speed 6,
// frame 6 reaches 36 and leaves 4, then frame 11 reaches 34 and leaves 2.
TEST_F(Trails, DropsOncePastThirtyTwoWithTheRemainderCarried) {
    struct Case {
        std::int32_t speed;
        int firstDrop, secondDrop;  // frames
        std::int32_t remainderAfterFirst, remainderAfterSecond;
    } cases[] = {
        {3, 11, 22, 1, 2},
        {6, 6, 11, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        HandRound(2);
        Place(0, 100, 200, 0);
        int drops[2] = {0, 0};
        std::int32_t remainders[2] = {0, 0};
        for (int frame = 1; frame <= 40; ++frame) {
            const std::int32_t before = trailCount[0];
            playerSpeed[0] = c.speed;
            MovePlayer(0);
            DropTrail(0);
            // Forty frames bring more than two drops; only the first two are recorded, as the
            // arrays hold two. The check of at most one drop a frame covers them all.
            if (trailCount[0] != before && before < 2) {
                drops[before] = frame;
                remainders[before] = trailDistance[0];
                // 32 behind the centre after this frame's move.
                EXPECT_EQ(trails[0][before].x, spriteTable[0].x - 32);
                EXPECT_EQ(trails[0][before].y, 200);
            }
            ASSERT_LE(trailCount[0] - before, 1);
        }
        EXPECT_EQ(drops[0], c.firstDrop);
        EXPECT_EQ(drops[1], c.secondDrop);
        EXPECT_EQ(remainders[0], c.remainderAfterFirst);
        EXPECT_EQ(remainders[1], c.remainderAfterSecond);
    }
}

TEST_F(Trails, SquareLiesBehindTheLastStepInEachDirection) {
    struct Case {
        std::int32_t direction, wantX, wantY;
    } cases[] = {{0, 268, 300}, {1, 332, 300}, {2, 300, 268}, {3, 300, 332}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        HandRound(2);
        Place(0, 300, 300, 2);  // the heading does not matter, the last step does
        // Set after Place and different from the heading in three of the four cases. For direction
        // 0 the square must lie at (268, 300); following the heading of 2 would put it at (300,
        // 268).
        lastMoveDir[0] = c.direction;
        trailDistance[0] = 33;
        DropTrail(0);
        EXPECT_EQ(trails[0][0].x, c.wantX);
        EXPECT_EQ(trails[0][0].y, c.wantY);
        EXPECT_EQ(trailCount[0], 1);
        EXPECT_EQ(trailDistance[0], 1);
    }
    // Exactly 32 drops nothing.
    trailDistance[0] = 32;
    // The count is still 1 from the last case, as no new round is laid out in between; the
    // comparison with 32 is strict.
    DropTrail(0);
    EXPECT_EQ(trailCount[0], 1);
}

// trailCount keeps counting past the ring size while the slot is the drop number modulo 32. Drop
// 39 therefore lands in slot 7, and slots 0 to 7 now hold drops 32 to 39 in place of 0 to 7.
TEST_F(Trails, AfterFortyDropsTheNewestIsInSlotSevenAndTheEightOldestAreGone) {
    HandRound(2);
    for (int k = 0; k < 40; ++k) {
        Place(0, 1000 + k, 50, 0);  // the x of a square tells its drop number
        trailDistance[0] = 33;
        DropTrail(0);
    }
    EXPECT_EQ(trailCount[0], 40);
    EXPECT_EQ(ActiveTrailSlots(0), 32);
    EXPECT_EQ(trails[0][7].x, 1000 + 39 - 32);
    for (int slot = 0; slot < 32; ++slot) {
        // Undoes the 32 that the square lies behind the figure, which gives back the drop number.
        const int drop = trails[0][slot].x + 32 - 1000;
        EXPECT_EQ(drop, slot < 8 ? slot + 32 : slot) << slot;
    }
}

// The cases fit |dx| < 20 and |dy + 8| < 20, so the vertical range is shifted: 11 below gives 19
// and hits, 12 below gives 20 and misses, while above it reaches to 27. The 32 between a fresh
// square and its player is outside the range, which is what lets a player run straight on.
TEST_F(Trails, OwnNewestSquareHitsAtThePublishedDistances) {
    // Figure 32 x 32 against a square at (300, 300).
    struct Case {
        const char* name;
        std::int32_t dx, dy;  // figure centre minus square centre
        bool hit;
    } cases[] = {
        {"19 to the right", 19, 0, true},
        {"20 to the right", 20, 0, false},
        {"19 to the left", -19, 0, true},
        {"20 to the left", -20, 0, false},
        {"11 below", 0, 11, true},
        {"12 below", 0, 12, false},
        {"27 above", 0, -27, true},
        {"28 above", 0, -28, false},
        {"corner inside", 19, 11, true},
        {"corner outside", 20, 11, false},
        {"32 behind (straight on)", 32, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandRound(2);
        Segment(0, 0, 300, 300);
        Place(0, 300 + c.dx, 300 + c.dy, 0);
        EXPECT_EQ(HitsTrail(0), c.hit);
    }
}

// The limits follow from the shifted vertical range. After running down and turning up, the figure
// is below its square and hits once dy is under 12; after running up and turning down it is above
// and hits already under 28. Sideways motion has no shift, so both directions give 20.
TEST_F(Trails, TurningBackHitsOnceInsideTheDistanceRunningStraightOrSidewaysNever) {
    struct Case {
        std::int32_t first, back;
        int limit;  // distance between centres along the motion at which it hits
    } cases[] = {{0, 1, 20}, {1, 0, 20}, {2, 3, 12}, {3, 2, 28}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.back);
        HandRound(2);
        Place(0, 320, 240, c.first);
        for (int frame = 0; frame < 11; ++frame) ASSERT_FALSE(Step(0)) << frame;
        ASSERT_EQ(trailCount[0], 1);
        // A copy, so the distances are measured to this square whatever is dropped later.
        const TrailSegment newest = trails[0][0];
        spriteTable[0].direction = c.back;
        int frames = 0;
        std::int32_t previous = 0;
        auto along = [&] {
            return c.first <= 1 ? std::abs(spriteTable[0].x - newest.x)
                                : std::abs(spriteTable[0].y - newest.y);
        };
        while (true) {
            // Keeps the distance before the step. Together with the two checks after the loop it
            // shows that the hit comes on the very step that crosses the limit, neither earlier
            // nor later.
            previous = along();
            if (Step(0)) break;
            // Ends the loop with a failure if the hit does not come.
            ASSERT_LT(++frames, 20);
        }
        EXPECT_LT(along(), c.limit);
        EXPECT_GE(previous, c.limit);
    }
    // Straight on for a long way, then sideways turns: no hit.
    HandRound(2);
    Place(0, 100, 100, 0);
    // Down and up are separated by a run to the right, so no turn here is a reversal.
    const std::int32_t turns[] = {0, 2, 0, 3, 0};
    for (std::int32_t d : turns) {
        spriteTable[0].direction = d;
        for (int frame = 0; frame < 40; ++frame) ASSERT_FALSE(Step(0)) << d << " " << frame;
    }
    // Without a trail of some length the missing hits would mean nothing.
    EXPECT_GT(trailCount[0], 10);
}

TEST_F(Trails, TrailsOfAnOutPlayerStillKill) {
    HandRound(3);
    Segment(2, 0, 200, 200);
    playerOut[2] = 1;
    // Offset 5 on both axes: 5 and 5 + 8 = 13 are both under 20, so the only question is whether
    // the square is looked at.
    Place(0, 205, 205, 0);
    EXPECT_TRUE(HitsTrail(0));
    // A player beyond the round is not looked at.
    HandRound(2);
    // The same square and figure as above; the smaller round alone changes the result.
    Segment(2, 0, 200, 200);
    Place(0, 205, 205, 0);
    EXPECT_FALSE(HitsTrail(0));
}

TEST_F(Trails, FiguresPassingThroughEachOtherDoNotCollide) {
    HandRound(2);
    Place(0, 100, 200, 0);
    Place(1, 130, 200, 1);
    // HitsTrail looks at squares, not at figures, so two players 30 apart may run through each
    // other. The check after the loop makes sure they really crossed.
    for (int frame = 0; frame < 10; ++frame) {
        EXPECT_FALSE(Step(0)) << frame;
        EXPECT_FALSE(Step(1)) << frame;
    }
    EXPECT_GT(spriteTable[0].x, spriteTable[1].x);  // they have passed
}

TEST_F(Trails, ASquareDroppedThisFrameKillsAHigherNumberedPlayerThisFrame) {
    EnterMatch(2, false, 0);
    // The first frame sets the round up, so positions and distances are placed after it; clearing
    // the map leaves the squares as the only thing to hit.
    Frame();
    ClearMap();
    // Player 0 drops (171, 200) this frame; player 1 lands on it after.
    Place(0, 200, 200, 0);
    // One step of 3 brings the distance to 33, just enough to drop: the figure is then at 203 and
    // the square at 171. Player 1 steps down to (175, 208), 4 beside and 8 below the square, which
    // hits.
    trailDistance[0] = 30;
    Place(1, 175, 205, 2);
    Frame();
    EXPECT_EQ(trails[0][0].x, 171);
    EXPECT_EQ(playerOut[1], 1);
    EXPECT_EQ(playerOut[0], 0);
    EXPECT_EQ(deathX[1], 175);
    EXPECT_EQ(deathY[1], 208);
}

TEST_F(Trails, ASquareDroppedThisFrameCatchesALowerNumberedPlayerOnlyTheNextFrame) {
    EnterMatch(2, false, 0);
    Frame();
    ClearMap();
    // Player 1 drops (429, 300) after player 0 was tested this frame.
    Place(1, 400, 300, 1);
    // Player 1 steps to 397 and drops at 429. Player 0 is by then at (425, 293), well within
    // reach, and survives just because its test came first; players are handled in number order.
    trailDistance[1] = 30;
    Place(0, 425, 290, 2);
    Frame();
    EXPECT_EQ(trails[1][0].x, 429);
    EXPECT_EQ(playerOut[0], 0);
    Frame();
    EXPECT_EQ(playerOut[0], 1);
}

// Tiles are 32 pixels wide and high, 20 columns by 15 rows. The column comes from x, the row from
// y + 12, which is 4 above the bottom of a 32-high frame: y 19 gives 31 and row 0, y 20 gives 32
// and row 1. The offsets dc and dr are added and the result stays clamped to the map, with no wrap
// to the other side.
TEST_F(Trails, WallTileUnderTheFigureWithClampedColumns) {
    struct Case {
        const char* name;
        std::int32_t x, y;
        int wallColumn, wallRow;
        int dc, dr;
        bool hit;
    } cases[] = {
        {"x -8 reads column 0", -8, 100, 0, 3, 0, 0, true},
        {"x 31 reads column 0", 31, 100, 0, 3, 0, 0, true},
        {"x 32 reads column 1", 32, 100, 0, 3, 0, 0, false},
        {"x 648 reads the last column", 648, 100, 19, 3, 0, 0, true},
        {"x 639 reads the last column", 639, 100, 19, 3, 0, 0, true},
        {"the row 4 above the frame's bottom: y 19", 100, 19, 3, 0, 0, 0, true},
        {"the row 4 above the frame's bottom: y 20", 100, 20, 3, 0, 0, 0, false},
        {"y -8 reads row 0", 100, -8, 3, 0, 0, 0, true},
        {"y 488 reads the last row", 100, 488, 3, 14, 0, 0, true},
        {"one up", 100, 100, 3, 2, 0, -1, true},
        {"one down", 100, 100, 3, 4, 0, 1, true},
        {"one right", 100, 100, 4, 3, 1, 0, true},
        {"one left", 100, 100, 2, 3, -1, 0, true},
        {"column -1 reads column 0", 10, 100, 0, 3, -1, 0, true},
        {"column -1 does not wrap to the last column", 10, 100, 19, 3, -1, 0, false},
        {"row -1 reads row 0", 100, -8, 3, 0, 0, -1, true},
        {"row -1 does not wrap to the last row", 100, -8, 3, 14, 0, -1, false},
        {"past the right edge stays on the last column", 648, 100, 19, 3, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to remove the wall of the case before: one case expects column 0 to be free right
        // after another has put a wall there.
        HandRound(2);
        mapBackground.tiles[c.wallColumn + 20 * c.wallRow] = TileWall;
        Place(0, c.x, c.y, 0);
        EXPECT_EQ(HitsWall(0, c.dc, c.dr), c.hit);
    }
    // Only the value 1 is a wall.
    HandRound(2);
    // This is the tile directly under the figure at (100, 100), so the value alone decides.
    mapBackground.tiles[3 + 20 * 3] = 2;
    Place(0, 100, 100, 0);
    EXPECT_FALSE(HitsWall(0, 0, 0));
}

// The probe point is the figure's centre plus the offset, wrapped once on each axis: 0 or less
// gains the screen size, the screen size or more loses it. So 0 becomes 640 and 640 becomes 0. In
// the y cases the square lies 8 below the wrapped point, where the shifted vertical test is at its
// centre; the last case would hit if y stayed 0.
TEST_F(Trails, ProbePointWrapsIntoTheScreenWithZeroBecomingTheFarEdge) {
    struct Case {
        const char* name;
        std::int32_t px, py, ox, oy;
        std::int32_t sx, sy;
        bool hit;
    } cases[] = {
        {"x 0 becomes 640", 10, 200, -10, 0, 630, 200, true},
        {"x -24 becomes 616", -8, 200, -16, 0, 616, 200, true},
        {"x 656 becomes 16", 648, 200, 8, 0, 16, 200, true},
        {"x 640 becomes 0", 632, 200, 8, 0, 0, 200, true},
        {"no wrap inside", 100, 200, 16, 0, 116, 200, true},
        {"y 0 becomes 480", 200, 16, 0, -16, 200, 488, true},
        {"y 496 becomes 16", 200, 480, 0, 16, 200, 24, true},
        {"y 0 is not tested as 0", 200, 16, 0, -16, 200, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandRound(2);
        // The square belongs to player 1 while player 0 probes, so the probe has to look at other
        // players' trails.
        Segment(1, 0, c.sx, c.sy);
        Place(0, c.px, c.py, 0);
        EXPECT_EQ(ProbeTrail(0, c.ox, c.oy, 0, 0), c.hit);
    }
}

// With no extra margin only the horizontal reach is wider than in HitsTrail, 24 against 20; the
// vertical one is the same. An extra width of 45 gives 69, so 68 away hits and 69 does not.
TEST_F(Trails, ProbeMarginsAreWiderThanTheTrailTest) {
    // From a 32 x 32 figure at (300, 300): |qx - sx| < 24 + ew, |qy - sy + 8| < 20 + eh.
    struct Case {
        std::int32_t sx, sy;
        std::int32_t ew, eh;
        bool hit;
    } cases[] = {
        {323, 300, 0, 0, true},   {324, 300, 0, 0, false}, {277, 300, 0, 0, true},  {368, 300, 45, 0, true},
        {369, 300, 45, 0, false}, {300, 289, 0, 0, true},  {300, 288, 0, 0, false}, {300, 327, 0, 0, true},
        {300, 328, 0, 0, false},  {300, 284, 0, 5, true},  {300, 283, 0, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy << " +" << c.ew << "," << c.eh);
        HandRound(2);
        Segment(1, 0, c.sx, c.sy);
        Place(0, 300, 300, 0);
        EXPECT_EQ(ProbeTrail(0, 0, 0, c.ew, c.eh), c.hit);
    }
}

// The limit on each axis is the absolute value of the sum, not the sum of absolute values: -20 and
// 5 give 15, so 14 overlaps and 15 does not. The comparison is strict, so zero sizes do not
// overlap even at distance 0. In the last case the sum does not fit in 32 bits, and an overlap is
// still expected.
TEST_F(Trails, RectsOverlapComparesWithAbsoluteSums) {
    struct Case {
        std::int32_t dx, dy, a1, b1, a2, b2;
        bool overlap;
    } cases[] = {
        {19, 19, 10, 10, 10, 10, true}, {20, 0, 10, 10, 10, 10, false},
        {0, 20, 10, 10, 10, 10, false}, {14, 14, -20, -20, 5, 5, true},
        {15, 0, -20, -20, 5, 5, false}, {0, 0, 0, 0, 0, 0, false},
        {0, 0, -1, -1, 0, 0, true},     {9, 9, -5, -5, -5, -5, true},
        {10, 9, -5, -5, -5, -5, false}, {0, 0, INT32_MIN, INT32_MIN, -1, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.dx << " " << c.dy << " " << c.a1 << " " << c.b1 << " " << c.a2 << " " << c.b2);
        EXPECT_EQ(RectsOverlap(c.dx, c.dy, c.a1, c.b1, c.a2, c.b2), c.overlap);
    }
}

}  // namespace
}  // namespace matchtest
