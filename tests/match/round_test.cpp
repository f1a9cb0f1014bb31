// Rounds: set-up, the order of a frame, the pause of 101 frames and the win,
// the restart on Space, leaving on Escape, maps per round.
#include <cstring>

#include "el/testing.h"
#include "tests/match/match_fixture.h"

namespace matchtest {
namespace {

// Most tests start from TwoHumans, put a wall in a figure's way with WallAhead and count frames
// from there. The outcome is read from the match tables and, through Banner and ShowsText, from
// the picture.
class Rounds : public MatchTest {
protected:
    // Two humans on map 0, first frame run, every tile floor.
    void TwoHumans() {
        // EnterMatch only runs the seeding frame. The next Frame sets up the round and takes the
        // first step, leaving the figures at x 35 and 605; it also loads map 0, so ClearMap has to
        // come last.
        EnterMatch(2, false, 0);
        Frame();
        ClearMap();
    }
    // A wall where player p's figure will be after its next step.
    void WallAhead(int p) {
        // Holds for a figure that keeps its heading and the normal step of 3. The tile is looked
        // up 12 pixels below the figure's y: player 1 at 605, 434 heading left will be at 602,
        // 434, which is column 18, row 446 / 32 = 13, tile 278.
        const CSprite& s = spriteTable[p];
        const std::int32_t x = s.x + (s.direction <= 1 ? 3 * dirStep[s.direction] : 0);
        const std::int32_t y = s.y + (s.direction >= 2 ? 3 * dirStep[s.direction] : 0);
        mapBackground.tiles[x / 32 + 20 * ((y + 12) / 32)] = TileWall;
    }
    bool Banner(const SheetRect& rect, int x) {
        int compared = 0;
        // More than 100 compared texels are required, since an empty or fully transparent
        // rectangle would match anything.
        return SheetMismatches(x, 208, rect, compared) == 0 && compared > 100;
    }
};

TEST_F(Rounds, RoundInitPlacesAllFourShowsOnlyTheRoundsPlayersAndStartsTheMusic) {
    for (int players = 2; players <= 4; ++players) {
        SCOPED_TRACE(players);
        // Every slot gets values that a fresh round would not have, so the checks below can tell
        // what RoundInit resets from what it leaves alone.
        for (int i = 0; i < MaxPlayers; ++i) {
            spriteTable[i].SetVisible(true);
            trailCount[i] = 5;
            trailDistance[i] = 9;
            playerOut[i] = 1;
        }
        playerWins[1] = 7;
        lastMoveDir[2] = 3;
        roundEndTimer = 50;
        playerCount = players;
        RoundInit();
        EXPECT_EQ(spriteManager.roundPlayers, players);
        EXPECT_EQ(spriteManager.roundAlive, players);
        EXPECT_EQ(roundEndTimer, 0);
        for (int i = 0; i < MaxPlayers; ++i) {
            EXPECT_EQ(spriteTable[i].x, startPlaces[i].x);
            EXPECT_EQ(spriteTable[i].y, startPlaces[i].y);
            EXPECT_EQ(spriteTable[i].direction, startPlaces[i].direction);
            EXPECT_EQ(spriteTable[i].visible, i < players) << i;
            // Slots outside the round are placed and hidden, but keep their old trail, distance
            // and out mark.
            EXPECT_EQ(trailCount[i], i < players ? 0 : 5);
            EXPECT_EQ(trailDistance[i], i < players ? 0 : 9);
            EXPECT_EQ(playerOut[i], i < players ? 0 : 1);
        }
        // Wins outlast the round, and so does the last heading moved in.
        EXPECT_EQ(playerWins[1], 7);
        EXPECT_EQ(lastMoveDir[2], 3);
        EXPECT_EQ(elMusic::Playing(), matchMusic);
    }
    const std::int32_t want[4][3] = {{32, 32, 0}, {608, 434, 1}, {32, 448, 3}, {600, 32, 2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(startPlaces[i].x, want[i][0]);
        EXPECT_EQ(startPlaces[i].y, want[i][1]);
        EXPECT_EQ(startPlaces[i].direction, want[i][2]);
    }
}

TEST_F(Rounds, FirstFrameOfTheSceneSeedsAndNeitherDrawsNorPresents) {
    elMusic::Play(menuMusic, 1);
    elDraw::ClearScreen();
    // One odd pixel on the cleared screen makes the hash notice if the seeding frame clears or
    // redraws the picture.
    elDraw::WritePixel(5, 5, 0x123456);
    const std::uint64_t before = FrameHash();
    const int presents = elDraw::PresentCount();
    playerCount = 2;
    SwitchScene(SceneMatch);
    // A known seed set just before the frame lets the test see that the frame replaced it.
    SeedRandom(77);
    Frame();
    EXPECT_EQ(matchState, 1);
    EXPECT_NE(randomSeed, 77u);  // seeded from the clock
    EXPECT_EQ(elDraw::PresentCount(), presents);
    EXPECT_EQ(FrameHash(), before);
    EXPECT_FALSE(roundInitialised);
    EXPECT_EQ(matchFrame, 0);
    EXPECT_EQ(elMusic::Playing(), 0);  // the menu music stopped on entering
    Frame();
    EXPECT_TRUE(roundInitialised);
    EXPECT_EQ(matchFrame, 1);
    EXPECT_EQ(elDraw::PresentCount(), presents + 1);
    EXPECT_EQ(elMusic::Playing(), matchMusic);
}

TEST_F(Rounds, SurvivorWinsOnTheHundredAndFirstFrameOfThePauseShownThenANewRound) {
    TwoHumans();
    WallAhead(1);
    // Player 1 steps from 605 to 602, onto the wall. The pause timer is still 0 after this frame
    // and starts with the next one.
    Frame();  // the deciding frame is still a running frame
    ASSERT_EQ(playerOut[1], 1);
    EXPECT_EQ(spriteManager.roundAlive, 1);
    EXPECT_EQ(deathX[1], 602);
    EXPECT_EQ(deathY[1], 434);
    EXPECT_FALSE(spriteTable[1].visible);
    EXPECT_TRUE(Banner(PlayerLabelRect(0), 208));  // already on the deciding frame
    EXPECT_TRUE(Banner(winnerCaptionRect, 272));
    EXPECT_EQ(roundEndTimer, 0);
    const std::int32_t x0 = spriteTable[0].x;
    // Pause frames 1 to 100 raise the timer to the same number and give no win; the win is booked
    // on frame 101, which also clears roundInitialised.
    for (int pause = 1; pause <= 100; ++pause) {
        Frame();
        ASSERT_EQ(roundEndTimer, pause);
        ASSERT_EQ(playerWins[0], 0) << pause;
        ASSERT_TRUE(roundInitialised);
        ASSERT_EQ(elMusic::Playing(), 0);
    }
    EXPECT_EQ(spriteTable[0].x, x0);  // nobody moves in the pause
    Frame();                          // the 101st
    EXPECT_EQ(playerWins[0], 1);
    EXPECT_EQ(playerWins[1], 0);
    EXPECT_FALSE(roundInitialised);
    EXPECT_TRUE(ShowsText(spriteTable[0].x + 16, spriteTable[0].y - 16, "(1)"));
    EXPECT_TRUE(Banner(winnerCaptionRect, 272));
    Frame();  // the new round
    EXPECT_TRUE(roundInitialised);
    EXPECT_EQ(playerOut[1], 0);
    EXPECT_EQ(spriteManager.roundAlive, 2);
    // Set-up and first step share one frame, so the figures are already 3 pixels off their starts
    // at 32 and 608.
    EXPECT_EQ(spriteTable[0].x, 35);
    EXPECT_EQ(spriteTable[1].x, 605);
    EXPECT_EQ(elMusic::Playing(), matchMusic);
}

TEST_F(Rounds, TwoOutOnTheSameFrameAreBothProcessedAndNobodyWins) {
    TwoHumans();
    WallAhead(0);
    WallAhead(1);
    // Both figures must be handled before the round is judged. Stopping after the first would
    // leave one alive and hand out a win.
    Frame();
    EXPECT_EQ(playerOut[0], 1);
    EXPECT_EQ(playerOut[1], 1);
    EXPECT_EQ(spriteManager.roundAlive, 0);
    EXPECT_TRUE(Banner(nobodyCaptionRect, 272));
    int compared = 0;
    // At least one texel of player 1's label must differ from the picture where a winner's label
    // would stand.
    EXPECT_GT(SheetMismatches(208, 208, PlayerLabelRect(0), compared), 0);  // no label
    // A round without a survivor takes the same 101 frames to end, but no count goes up.
    for (int pause = 1; pause <= 101; ++pause) Frame();
    EXPECT_EQ(playerWins[0], 0);
    EXPECT_EQ(playerWins[1], 0);
    EXPECT_FALSE(roundInitialised);
}

TEST_F(Rounds, AnOutPlayerIsCountedOffOnceAndItsFigureStaysWhereItWent) {
    // Three players are needed here: with one out, two remain and the round runs on instead of
    // going into the pause.
    EnterMatch(3, false, 0);
    Frame();
    ClearMap();
    WallAhead(2);
    Frame();
    ASSERT_EQ(playerOut[2], 1);
    EXPECT_EQ(spriteManager.roundAlive, 2);
    const std::int32_t x = spriteTable[2].x, y = spriteTable[2].y;
    // The figure still stands on the wall, so counting it again on any of these frames would bring
    // roundAlive below 2.
    for (int frame = 0; frame < 5; ++frame) Frame();  // still on the wall tile
    EXPECT_EQ(spriteManager.roundAlive, 2);
    EXPECT_EQ(spriteTable[2].x, x);
    EXPECT_EQ(spriteTable[2].y, y);
    EXPECT_EQ(deathX[2], x);
    EXPECT_EQ(deathY[2], y);
}

TEST_F(Rounds, SpaceRestartsTheRoundAtOnceWithoutAWin) {
    TwoHumans();
    WallAhead(1);
    Frame();
    // Stops halfway through the pause, well before the frame that would book the win for player 1.
    for (int pause = 0; pause < 50; ++pause) Frame();
    Hold(platform::vk::Space);
    Frame();
    EXPECT_FALSE(roundInitialised);
    // Space is still down while this frame sets up the round, and the round stays set up, so
    // holding the key does not cancel it again.
    Frame();  // held: no second restart needed, the round starts here
    Release(platform::vk::Space);
    EXPECT_TRUE(roundInitialised);
    EXPECT_EQ(playerOut[1], 0);
    EXPECT_EQ(roundEndTimer, 0);
    EXPECT_EQ(playerWins[0], 0);
    // Also in a running round of computer players only.
    EnterMatch(4, true, 0);
    Frame();
    for (int frame = 0; frame < 30; ++frame) Frame();
    const std::int32_t count = trailCount[0];
    // Without trail pieces at this point, the zero after the restart would prove nothing.
    ASSERT_GT(count, 0);
    Hold(platform::vk::Space);
    Frame();
    Release(platform::vk::Space);
    Frame();
    EXPECT_EQ(trailCount[0], 0);
    EXPECT_EQ(spriteManager.roundAlive, 4);
}

TEST_F(Rounds, EscapeGoesToTheTitleWithTheMenuMusicAfterFinishingTheFrame) {
    TwoHumans();
    playerWins[0] = 3;
    playerWins[1] = 12;
    const int presents = elDraw::PresentCount();
    const std::int32_t x0 = spriteTable[0].x;
    Hold(platform::vk::Escape);
    // Escape changes the scene inside MatchScene, yet the same call still moves the figures and
    // presents once. Frame then sees the change and sets sceneEntered for the title.
    Frame();
    Release(platform::vk::Escape);
    EXPECT_EQ(currentScene, SceneTitle);
    EXPECT_EQ(sceneEntered, 1);
    EXPECT_EQ(elMusic::Playing(), menuMusic);
    EXPECT_EQ(elDraw::PresentCount(), presents + 1);  // the frame still ran
    EXPECT_EQ(spriteTable[0].x, x0 + 3);
    // A new match, even with fewer players, keeps every count.
    playerWins[2] = 5;
    // Player 3 is not in this match, but its count of 5 has to survive as well.
    EnterMatch(2, false, 1);
    Frame();
    EXPECT_EQ(playerWins[0], 3);
    EXPECT_EQ(playerWins[1], 12);
    EXPECT_EQ(playerWins[2], 5);
    EXPECT_TRUE(ShowsText(spriteTable[1].x + 16, spriteTable[1].y - 16, "(12)"));
    EXPECT_FALSE(spriteTable[2].visible);
}

TEST_F(Rounds, EscapeOnTheFrameThatStartsARoundStillLeavesWithTheMenuMusic) {
    struct Case {
        const char* name;
        int pauseFrames;  // frames of a decided round before the Escape frame
    } cases[] = {{"the match's first playing frame", -1}, {"the frame after the win", 101}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh match, so set-up and tear-down run again inside the loop, in
        // addition to the fixture's own calls around the test.
        SetUp();
        if (c.pauseFrames < 0) {
            EnterMatch(2, false, 0);
        } else {
            TwoHumans();
            WallAhead(1);
            Frame();
            // The last of the 101 frames books the win and leaves the round to be set up by the
            // next one, which is the Escape frame.
            for (int f = 0; f < c.pauseFrames; ++f) Frame();
            ASSERT_EQ(playerWins[0], 1);
        }
        // Both cases arrive here with the round not yet set up. The next frame therefore starts
        // the match music and handles Escape, and the menu music must be the one left playing.
        ASSERT_FALSE(roundInitialised);
        Hold(platform::vk::Escape);
        Frame();
        Release(platform::vk::Escape);
        EXPECT_TRUE(roundInitialised);  // the round was still set up
        EXPECT_EQ(currentScene, SceneTitle);
        EXPECT_EQ(elMusic::Playing(), menuMusic);
        TearDown();
    }
}

TEST_F(Rounds, RandomMapChoiceLoadsADrawnMapEachRoundAFixedOneReloadsTheSame) {
    auto tilesOf = [](int m, std::uint8_t(&tiles)[MapTileCapacity]) {
        std::int32_t w = 0, h = 0;
        ASSERT_TRUE(ReadMapFile(mapFiles[m], w, h, tiles));
    };
    std::uint8_t maps[MapCount][MapTileCapacity];
    for (int m = 0; m < MapCount; ++m) tilesOf(m, maps[m]);

    EnterMatch(2, false, MapRandom, 4242);
    bool drawn[MapCount] = {};
    for (int round = 0; round < 12; ++round) {
        // Humans draw nothing else, so the round's map is the next value mod 5.
        const std::uint32_t saved = randomSeed;
        // Looks ahead at the value the game will draw, then puts the seed back so that the round
        // set-up draws the same one.
        const int want = Random() % MapCount;
        SeedRandom(saved);
        Frame();  // the round is set up at the start of this frame
        ASSERT_EQ(std::memcmp(mapBackground.tiles, maps[want], MapTileCapacity), 0) << round;
        drawn[want] = true;
        // Space drops the current round, so the first Frame of the next pass sets up another and
        // draws a map again.
        Hold(platform::vk::Space);
        Frame();
        Release(platform::vk::Space);
    }
    int distinct = 0;
    for (bool d : drawn) distinct += d ? 1 : 0;
    // Twelve rounds must show at least three of the maps, which a choice stuck on one map would
    // fail.
    EXPECT_GE(distinct, 3);

    EnterMatch(2, false, 2);
    for (int round = 0; round < 3; ++round) {
        // Spoils both the tiles and one pixel of the composed picture, so that only a real reload
        // and a new composition can pass, even though the map number stays 2.
        ClearMap();
        elDraw::WriteObjectPixel(mapBackground.workObject, 64, 64, 0x123456);
        Frame();
        EXPECT_EQ(std::memcmp(mapBackground.tiles, maps[2], MapTileCapacity), 0);
        EXPECT_NE(elDraw::ReadObjectPixel(mapBackground.workObject, 64, 64), 0x123456u);  // composed again
        Hold(platform::vk::Space);
        Frame();
        Release(platform::vk::Space);
    }
}

}  // namespace
}  // namespace matchtest
