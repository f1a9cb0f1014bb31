// Heading from the pad, the dash, whole-pixel steps and the wrap at the edges.
#include "tests/match/match_fixture.h"

namespace matchtest {
namespace {

// The table-driven tests set up a round by hand and call MovePlayer or ControlPlayer alone; the
// key tests run whole frames, so that pad reading, turning and moving work together.
class Motion : public MatchTest {};

TEST_F(Motion, StepsAndWrapsAtTheEdges) {
    struct Case {
        const char* name;
        std::int32_t x, y, direction;
        std::int32_t wantX, wantY;
    } cases[] = {
        {"646 + 3 wraps to -8", 646, 100, 0, -8, 100},
        {"-7 - 3 wraps to 648", -7, 100, 1, 648, 100},
        {"486 + 3 wraps to -8", 100, 486, 2, 100, -8},
        {"-6 - 3 wraps to 488", 100, -6, 3, 100, 488},
        {"645 + 3 stays at 648", 645, 100, 0, 648, 100},
        {"-5 - 3 stays at -8", -5, 100, 1, -8, 100},
        {"485 + 3 stays at 488", 100, 485, 2, 100, 488},
        {"-5 - 3 stays at -8 in y", 100, -5, 3, 100, -8},
        {"right", 100, 100, 0, 103, 100},
        {"left", 100, 100, 1, 97, 100},
        {"down", 100, 100, 2, 100, 103},
        {"up", 100, 100, 3, 100, 97},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandRound(2);
        Place(0, c.x, c.y, c.direction);
        // The wrap comes after the step and needs the edge to be passed: 646 + 3 = 649 is beyond
        // 648 and becomes -8, while 645 + 3 = 648 stays.
        MovePlayer(0);
        EXPECT_EQ(spriteTable[0].x, c.wantX);
        EXPECT_EQ(spriteTable[0].y, c.wantY);
        // Distance counts the step and not the jump across the field, so a wrapping move adds 3 as
        // well.
        EXPECT_EQ(trailDistance[0], 3);
        EXPECT_EQ(lastMoveDir[0], c.direction);
    }
}

TEST_F(Motion, OnlyTheFirstMatchingWrapRulePerFrame) {
    struct Case {
        std::int32_t x, y;
        std::int32_t wantX, wantY;
    } cases[] = {
        {-9, -9, 648, -9},    // x low before y low
        {649, 489, -8, 489},  // x high before y high
        {300, -9, 300, 488},  // y low before y high
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        HandRound(2);
        playerOut[0] = 1;  // stands still, so only the wrap acts
        Place(0, c.x, c.y, 0);
        // With -9, -9 the low x rule fires and sets x to 648; y stays at -9 because one call
        // applies one rule at most.
        MovePlayer(0);
        EXPECT_EQ(spriteTable[0].x, c.wantX);
        EXPECT_EQ(spriteTable[0].y, c.wantY);
    }
    // The other rule follows on the next frame.
    MovePlayer(0);
    // This is still the figure of the last case: the first call took y from -9 to 488, which is
    // not past the edge, so the second call leaves it.
    EXPECT_EQ(spriteTable[0].y, 488);
}

TEST_F(Motion, DirectionPriorityAndNoKeyKeepsTheHeading) {
    struct Case {
        const char* name;
        std::int32_t held;
        std::int32_t before, after;
    } cases[] = {
        {"none keeps", 0, 3, 3},
        {"right and left: right", PadRight | PadLeft, 3, 0},
        {"left and down: left", PadLeft | PadDown, 0, 1},
        {"down and up: down", PadDown | PadUp, 0, 2},
        {"up alone", PadUp, 2, 3},
        {"all four: right", PadRight | PadLeft | PadDown | PadUp, 1, 0},
        {"straight back", PadLeft, 0, 1},
        {"button A alone keeps", PadA, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandRound(2);
        spriteTable[0].direction = c.before;
        // The pad is filled in directly, without keys. Among held directions the order is right,
        // left, down, up, and turning straight back is allowed.
        playerPad[0].now = c.held;
        playerSpeed[0] = NormalSpeed;
        ControlPlayer(0);
        EXPECT_EQ(spriteTable[0].direction, c.after);
        EXPECT_EQ(playerSpeed[0], (c.held & PadA) ? DashSpeed : NormalSpeed);
    }
}

TEST_F(Motion, DashLastsOneFrameOnly) {
    EnterMatch(2, false, 0);
    Frame();  // round set up, first step taken
    // Setting up the round loads the map, so the floor can be cleared only after that frame.
    ClearMap();
    ASSERT_EQ(spriteTable[0].x, 35);
    Hold(platform::vk::Return);  // player 1's button A
    Frame();
    // The start at 32 plus one normal step gave 35; the dash doubles the step to 6, hence 41 and a
    // distance of 3 + 6 = 9.
    EXPECT_EQ(spriteTable[0].x, 41);
    EXPECT_EQ(trailDistance[0], 9);
    Release(platform::vk::Return);
    Frame();
    EXPECT_EQ(spriteTable[0].x, 44);
    EXPECT_EQ(trailDistance[0], 12);
}

TEST_F(Motion, AnOutPlayerNeitherMovesNorAddsDistance) {
    HandRound(2);
    Place(0, 200, 200, 0);
    trailDistance[0] = 7;
    // Differs from the heading 0 on purpose, so that an update would show.
    lastMoveDir[0] = 3;
    playerOut[0] = 1;
    MovePlayer(0);
    EXPECT_EQ(spriteTable[0].x, 200);
    EXPECT_EQ(trailDistance[0], 7);
    EXPECT_EQ(lastMoveDir[0], 3);
}

TEST_F(Motion, HumanKeysTurnTheFigureEveryFrameThroughThePlayersKeyTable) {
    EnterMatch(2, false, 0);
    Frame();
    ClearMap();
    Hold('S');  // player 2's down
    Frame();
    EXPECT_EQ(spriteTable[1].direction, 2);
    // The turn counts in the same frame as the key: from 434 the first step down gives 437.
    EXPECT_EQ(spriteTable[1].y, 437);
    EXPECT_EQ(spriteTable[0].direction, 0);  // player 1 unaffected
}

}  // namespace
}  // namespace matchtest
