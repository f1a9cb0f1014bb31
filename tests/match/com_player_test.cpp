// The computer player: speed switching, the random heading every 60 frames,
// the look-ahead and its turns, and when it runs.
#include <set>

#include "tests/match/match_fixture.h"

namespace matchtest {
namespace {

class ComPlayer : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        HandRound(2);
        playerIsCom[0] = 1;
        Place(0, 300, 300, 0);
        matchFrame = 61;  // not a multiple of 60
    }
    void Segment(int p, int slot, std::int32_t x, std::int32_t y) {
        trails[p][slot].x = x;
        trails[p][slot].y = y;
        if (trailCount[p] < slot + 1) trailCount[p] = slot + 1;
    }
    // A seed from `from` on whose first value, the speed period, does not
    // divide the next comTimer: the speed stays as it is.
    std::uint32_t QuietSeed(std::uint32_t from) {
        for (std::uint32_t s = from;; ++s) {
            SeedRandom(s);
            if ((comTimer + 1) % (Random() % 7 + 200) != 0) return s;
        }
    }
};

TEST_F(ComPlayer, EverySixtyFramesARandomHeadingThatIsNoReversalNorLeftDownAtSpeedThree) {
    const std::set<std::int32_t> allowed[4] = {{0, 2, 3}, {1, 3}, {0, 2}, {0, 1, 3}};
    for (std::int32_t start = 0; start < 4; ++start) {
        std::set<std::int32_t> seen;
        for (std::uint32_t seed = 1; seed <= 200; ++seed) {
            HandRound(2);
            Place(0, 300, 300, start);
            Segment(1, 0, 300, 300);  // danger on every side: no look-ahead is made
            matchFrame = 120;
            comFast[0] = 1;
            playerSpeed[0] = NormalSpeed;
            SeedRandom(seed);
            ComSteer(0);
            const std::int32_t d = spriteTable[0].direction;
            const std::uint32_t after = randomSeed;
            ASSERT_TRUE(allowed[start].count(d)) << "start " << start << " seed " << seed << " got " << d;
            EXPECT_EQ(playerSpeed[0], NormalSpeed);
            seen.insert(d);
            // The draws are the speed period and the headings, nothing more.
            SeedRandom(seed);
            Random();
            std::int32_t want = Random() % 4;
            while (std::abs(start - want) == 1) want = Random() % 4;
            EXPECT_EQ(d, want);
            EXPECT_EQ(randomSeed, after);
        }
        EXPECT_EQ(seen, allowed[start]) << "start " << start;
    }
}

TEST_F(ComPlayer, SideProbeAtNinetySixDecidesLeftOrRightWidenedForDownOnly) {
    struct Case {
        const char* name;
        std::int32_t heading;
        std::int32_t dangerX, dangerY;  // a square just ahead
        std::int32_t sideX;             // a square right of the figure, 0 for none
        std::int32_t want;
    } cases[] = {
        {"up, right side clear: right", 3, 300, 284, 0, 0},
        {"up, trail 96 right: left", 3, 300, 284, 396, 1},
        {"up, trail 146 right: right (no widening)", 3, 300, 284, 446, 0},
        {"down, right side clear: right", 2, 300, 330, 0, 0},
        {"down, trail 96 right: left", 2, 300, 330, 396, 1},
        {"down, trail 146 right: left (widened by 45)", 2, 300, 330, 446, 1},
        {"down, trail 165 right: right (past the widening)", 2, 300, 330, 465, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandRound(2);
        Place(0, 300, 300, c.heading);
        Segment(1, 0, c.dangerX, c.dangerY);
        if (c.sideX != 0) Segment(1, 1, c.sideX, 300 - 8);
        SeedRandom(QuietSeed(7));
        ComSteer(0);
        EXPECT_EQ(spriteTable[0].direction, c.want);
        EXPECT_EQ(playerSpeed[0], NormalSpeed);
    }
}

TEST_F(ComPlayer, RightOrLeftIntoDangerTurnsDownOrUpByACoin) {
    for (std::int32_t heading : {0, 1}) {
        std::set<std::int32_t> seen;
        for (std::uint32_t seed = 1; seed < 40; ++seed) {
            HandRound(2);
            Place(0, 300, 300, heading);
            Segment(1, 0, heading == 0 ? 324 : 276, 300);  // ahead, clear above and below
            const std::uint32_t s = QuietSeed(seed);
            SeedRandom(s);
            Random();
            const std::int32_t want = Random() % 2 == 1 ? 2 : 3;
            SeedRandom(s);
            ComSteer(0);
            EXPECT_EQ(spriteTable[0].direction, want) << seed;
            seen.insert(spriteTable[0].direction);
        }
        EXPECT_EQ(seen, (std::set<std::int32_t>{2, 3}));
    }
}

TEST_F(ComPlayer, WallTileAheadTurnsAway) {
    HandRound(2);
    Place(0, 300, 300, 3);
    mapBackground.tiles[9 + 20 * 8] = TileWall;  // the tile above (column 9, row 9 - 1)
    SeedRandom(QuietSeed(3));
    ComSteer(0);
    EXPECT_EQ(spriteTable[0].direction, 0);
}

TEST_F(ComPlayer, FastLooksSixteenAheadAtSpeedSix) {
    for (std::int32_t fast : {0, 1}) {
        SCOPED_TRACE(fast);
        HandRound(2);
        Place(0, 300, 300, 0);
        Segment(1, 0, 336, 300);  // 28 beyond an 8 look-ahead, 20 beyond a 16 one
        comFast[0] = fast;
        SeedRandom(QuietSeed(11));
        ComSteer(0);
        EXPECT_EQ(playerSpeed[0], fast ? DashSpeed : NormalSpeed);
        if (fast) {
            EXPECT_NE(spriteTable[0].direction, 0);
        } else {
            EXPECT_EQ(spriteTable[0].direction, 0);
        }
    }
}

TEST_F(ComPlayer, AfterTheSixthFailedTryTheHeadingIsDown) {
    for (std::int32_t heading = 0; heading < 4; ++heading) {
        for (std::uint32_t seed = 1; seed < 30; ++seed) {
            HandRound(2);
            Place(0, 300, 300, heading);
            Segment(1, 0, 300, 300);  // every look-ahead finds it
            const std::uint32_t s = QuietSeed(seed);
            SeedRandom(s);
            ComSteer(0);
            ASSERT_EQ(spriteTable[0].direction, 2) << heading << " " << seed;
            const std::uint32_t after = randomSeed;
            // Six tries, each a turn: back on the starting heading the table's
            // turn (a coin for right and left; the side probe, clear here,
            // sends up and down right), else a random heading.
            SeedRandom(s);
            Random();  // the speed period
            std::int32_t h = heading;
            for (int t = 0; t < 6; ++t) {
                if (h == heading) {
                    h = heading <= 1 ? (Random() % 2 == 1 ? 2 : 3) : 0;
                } else {
                    h = Random() % 4;
                }
            }
            EXPECT_EQ(randomSeed, after) << heading << " " << seed;
        }
    }
}

TEST_F(ComPlayer, SpeedToggleWhenTheSharedTimerMeetsTheDrawnPeriod) {
    // The first draw is the period 200 + random mod 7.
    std::uint32_t seed = 1;
    for (;; ++seed) {
        SeedRandom(seed);
        if (Random() % 7 == 0) break;
    }
    comTimer = 199;
    SeedRandom(seed);
    ComSteer(0);
    EXPECT_EQ(comTimer, 200);
    EXPECT_EQ(comFast[0], 1);
    EXPECT_EQ(playerSpeed[0], DashSpeed);
    comTimer = 399;
    SeedRandom(seed);
    ComSteer(0);
    EXPECT_EQ(comFast[0], 0);
    comTimer = 200;  // 201 is no multiple of 200
    SeedRandom(seed);
    ComSteer(0);
    EXPECT_EQ(comFast[0], 0);
}

TEST_F(ComPlayer, SharedTimerAdvancesOncePerComputerPlayerAlsoForOutPlayersAndInThePause) {
    struct Case {
        const char* name;
        int players;
        int computers;
        bool pause;
        std::int32_t perFrame;
    } cases[] = {
        {"two computers", 2, 2, false, 2},
        {"one computer, one human", 2, 1, false, 1},
        {"four computers in the pause", 4, 4, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        EnterMatch(c.players, true, 0);
        for (int i = c.computers; i < MaxPlayers; ++i) playerIsCom[i] = 0;
        Frame();
        ClearMap();
        if (c.pause) {
            for (int i = 1; i < c.players; ++i) playerOut[i] = 1;
            spriteManager.roundAlive = 1;
        } else {
            playerOut[c.players - 1] = 1;  // out, but still steered
            spriteManager.roundAlive = c.players - 1 > 1 ? c.players - 1 : 2;
        }
        for (int frame = 0; frame < 5; ++frame) {
            const std::int32_t before = comTimer;
            Frame();
            EXPECT_EQ(comTimer - before, c.perFrame);
        }
        TearDown();
    }
}

}  // namespace
}  // namespace matchtest
