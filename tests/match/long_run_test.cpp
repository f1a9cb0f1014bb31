// A long run of four computer players on each map and on random maps: rounds
// keep ending and starting, wins add up, no figure leaves the playfield.
#include "el/testing.h"
#include "tests/match/match_fixture.h"

namespace matchtest {
namespace {

// 200,000 frames in all over the six choices.
constexpr int FramesPerChoice = 200000 / 6 + 1;
// Every frame runs the rules; this one in so many is drawn as well, which
// keeps the run short in the sanitizer build without changing any state.
constexpr int DrawEvery = 16;

class LongRun : public MatchTest, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(LongRun, FourComputersPlayRoundAfterRound) {
    EnterMatch(4, true, GetParam(), 1000u + static_cast<std::uint32_t>(GetParam()));
    int roundsStarted = 0;
    int roundsWon = 0;
    int roundsWithNobody = 0;
    for (int f = 0; f < FramesPerChoice; ++f) {
        const bool starting = !roundInitialised;
        if (f % DrawEvery == 0) {
            MatchPlay();
        } else {
            MatchRules();
        }
        if (starting) ++roundsStarted;
        if (!roundInitialised) {  // decided this frame
            if (spriteManager.roundAlive == 1) ++roundsWon;
            if (spriteManager.roundAlive == 0) ++roundsWithNobody;
        }
        for (int i = 0; i < spriteManager.roundPlayers; ++i) {
            const CSprite& s = spriteTable[i];
            ASSERT_TRUE(s.x >= -8 && s.x <= 648 && s.y >= -8 && s.y <= 488)
                << "frame " << f << " player " << i << " at " << s.x << "," << s.y;
        }
        ASSERT_GE(spriteManager.roundAlive, 0);
    }
    EXPECT_EQ(playerWins[0] + playerWins[1] + playerWins[2] + playerWins[3], roundsWon);
    EXPECT_GT(roundsStarted, 20);
    EXPECT_GE(roundsStarted, roundsWon + roundsWithNobody);
    EXPECT_GT(roundsWon, 10);
    EXPECT_GT(elDraw::PresentCount(), FramesPerChoice / DrawEvery - 2);
    RecordProperty("rounds", roundsStarted);
    RecordProperty("won", roundsWon);
    RecordProperty("nobodyLeft", roundsWithNobody);
}

INSTANTIATE_TEST_SUITE_P(EveryMapAndRandom, LongRun, ::testing::Values(0, 1, 2, 3, 4, MapRandom));

}  // namespace
}  // namespace matchtest
