// The way from the title to the match: a held Enter, and entering the
// player count again.
#include <gtest/gtest.h>

#include "game/base/scene_state.h"
#include "game/match/match_settings.h"
#include "game/scenes/scene_cursors.h"
#include "platform/keyboard.h"
#include "tests/scenes/scene_run.h"

namespace scenetest {
namespace {

namespace vk = platform::vk;
using SetUpFlow = SceneRun;

// Enter held from the title's first item: the title is left at once; the
// pad's repeat fires 12 frames after the press, then every 4, and each scene
// takes the choice under its freshly reset cursor.
TEST_F(SetUpFlow, HeldEnterGoesFromTheTitleToTheMatchOnMapZero) {
    Enter(SceneTitle);
    Frames(1);
    // Choices of an earlier visit that the fresh cursors must not keep.
    playerCount = 4;
    mapChoice = MapRandom;
    countCursor = 2;
    kindCursor = 1;
    Press(vk::Return);  // frame 1 is the press
    Frames(23);
    struct Span {
        int first, last;  // frames, from the first one run
        std::int32_t scene;
    } spans[] = {
        {0, 1, SceneTitle},
        {2, 13, ScenePlayerCount},   // chooses at frame 13, 12 frames after the press
        {14, 17, ScenePlayerKinds},  // 4 frames later
        {18, 21, SceneMapSelect},    // 4 frames later
        {22, 23, SceneMatch},
    };
    ASSERT_EQ(log.size(), 24u);
    for (const Span& span : spans) {
        for (int f = span.first; f <= span.last; ++f) {
            EXPECT_EQ(log[f].scene, span.scene) << "frame " << f;
            EXPECT_EQ(log[f].entered, f == span.first ? 1 : 0) << "frame " << f;
        }
    }
    EXPECT_EQ(playerCount, 2);
    EXPECT_EQ(mapChoice, 0);
}

TEST_F(SetUpFlow, PlayerCountEnteredAgainShowsTwoPlayersAndEscKeepsTheCount) {
    Enter(SceneTitle);
    Frames(1);
    playerCount = 4;  // from an earlier match
    countCursor = 2;
    Tap(vk::Return);
    ASSERT_EQ(currentScene, ScenePlayerCount);
    EXPECT_EQ(countCursor, 0);
    // The first item is the opaque one.
    EXPECT_EQ(RegionMismatches(144, 120, "data/sub.bmp", 0, 0, 272, 80, Shown::Opaque, Backdrop), 0);
    EXPECT_EQ(RegionMismatches(144, 280, "data/sub.bmp", 0, 160, 272, 240, Shown::Half, Backdrop), 0);
    Tap(vk::Down);
    Tap(vk::Escape);
    EXPECT_EQ(currentScene, SceneTitle);
    EXPECT_EQ(playerCount, 4);
}

}  // namespace
}  // namespace scenetest
