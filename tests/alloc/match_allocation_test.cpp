// A match allocates nothing per frame: allocations through SDL and through
// operator new are counted by the test program itself.
#include <gtest/gtest.h>

#include "game/match/match_maps.h"
#include "game/match/match_snapshot.h"
#include "game/replay/replay_recorder.h"
#include "tests/alloc/allocation_counter.h"
#include "tests/match/match_fixture.h"
#include "tests/support/scratch_dir.h"

namespace matchtest {
namespace {

// Plays thousands of match frames and expects no allocations after a warm-up of 60 frames. The
// three tests cover plain play, rewinding with silent reruns, and recording to a file. Each draws
// the digits and brackets beforehand, so a count appearing late in a match does not add a glyph to
// the cache inside the measured stretch.
class MatchAllocation : public MatchTest {};

TEST_F(MatchAllocation, FramesOfFourComputersAllocateNothingOnceWarm) {
    // Every glyph a count can show, drawn once.
    elDraw::Text(0, 0, "(0123456789)");
    EnterMatch(4, true, MapRandom, 99);
    int roundStarts = 0;
    long roundStartAllocations = 0;
    long otherAllocations = 0;
    for (int f = 0; f < 6000; ++f) {
        // Read before the frame runs, because the frame itself sets the round up. This lets
        // allocations at round starts be told apart from the rest.
        const bool starting = !roundInitialised;
        const long before = AllocationCount();
        Frame();
        const long made = AllocationCount() - before;
        if (f < 60) continue;  // the first frames warm the caches
        if (starting) {
            ++roundStarts;
            roundStartAllocations += made;
        } else {
            otherAllocations += made;
        }
    }
    // Makes sure enough round starts were measured for their zero to mean something.
    EXPECT_GT(roundStarts, 5);
    EXPECT_EQ(otherAllocations, 0);
    EXPECT_EQ(roundStartAllocations, 0);
}

TEST_F(MatchAllocation, RewindsAndSilentRerunsAllocateNothing) {
    elDraw::Text(0, 0, "(0123456789)");
    PreloadMatchMaps();
    EnterMatch(4, true, MapRandom, 99);
    // Nine snapshots are needed to go back 8 frames: at frame 9 slot 0 is overwritten, while slot
    // 1 still holds frame 1.
    static MatchSnapshot ring[9];
    for (int f = 0; f < 60; ++f) Frame();  // warm
    const long before = AllocationCount();
    MatchInput input{};
    int roundStarts = 0;
    for (int f = 0; f < 3000; ++f) {
        // Holds one of the four lowest bits for 20 frames each, giving 1, 2, 4, 8 and then 1
        // again.
        input.players[0] = static_cast<std::uint8_t>(1 << (f / 20 % 4));
        input.menu = f % 500 == 0 ? PadC : 0;
        SaveMatchState(ring[f % 9]);
        if (f >= 8 && f % 3 == 0) {
            // Back 8 frames and forward again, silently, then the shown frame.
            LoadMatchState(ring[(f - 8) % 9]);
            for (int k = 0; k < 8; ++k) {
                // Counts starts inside reruns only; overlapping rewinds can count the same one
                // more than once.
                roundStarts += !roundInitialised;
                RunMatchFrameSilently(input);
            }
        }
        RunMatchFrameShown(input);
    }
    EXPECT_GT(roundStarts, 5);
    EXPECT_EQ(AllocationCount() - before, 0);
}

TEST_F(MatchAllocation, ARecordedMatchAllocatesNothingOnceWarm) {
    elDraw::Text(0, 0, "(0123456789)");
    testsupport::ScratchDir scratch("ra");
    ASSERT_TRUE(scratch.Made());
    const std::string path = scratch.File("m.replay");
    SetRecordPath(path.c_str(), true);
    playerCount = 4;
    for (int i = 0; i < MaxPlayers; ++i) playerIsCom[i] = 1;
    mapChoice = MapRandom;
    SwitchScene(SceneMatch);
    long made = 0;
    for (int f = 0; f < 4000; ++f) {
        // Does the scene bookkeeping around the direct scene call, so the scene sees itself as
        // newly entered on its first frame only.
        if (previousScene == 0 && currentScene != 0) {
            sceneEntered = 1;
            previousScene = currentScene;
        }
        const long before = AllocationCount();
        RecordedMatchScene();
        if (f >= 60) made += AllocationCount() - before;  // the seeding frame opens the file
        sceneEntered = currentScene != previousScene ? 1 : 0;
        previousScene = currentScene;
    }
    FinishRecording();
    SetRecordPath(nullptr, false);
    EXPECT_EQ(made, 0);
}

}  // namespace
}  // namespace matchtest
