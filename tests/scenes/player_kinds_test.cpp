// The player kinds: the rows follow playerCount, hidden rows keep their
// choices, and a held direction toggles with the pad's repeat.
#include <gtest/gtest.h>

#include "game/base/scene_state.h"
#include "game/match/match_settings.h"
#include "game/scenes/scene_cursors.h"
#include "platform/keyboard.h"
#include "tests/scenes/scene_run.h"

namespace scenetest {
namespace {

namespace vk = platform::vk;
using PlayerKinds = SceneRun;

TEST_F(PlayerKinds, TwoPlayersAlternateTwoRowsAndKeepTheHiddenChoices) {
    Enter(ScenePlayerKinds);
    playerCount = 2;
    playerIsCom[2] = 1;
    playerIsCom[3] = 1;
    Frames(1);
    const std::int32_t rows[] = {1, 0, 1};
    Tap(vk::Down);
    EXPECT_EQ(kindCursor, rows[0]);
    Tap(vk::Down);
    EXPECT_EQ(kindCursor, rows[1]);
    Tap(vk::Up);
    EXPECT_EQ(kindCursor, rows[2]);
    Tap(vk::Right);
    EXPECT_EQ(playerIsCom[1], 1);
    EXPECT_EQ(playerIsCom[2], 1);
    EXPECT_EQ(playerIsCom[3], 1);
    // Rows 2 and 3 are not drawn: the backdrop shows there.
    EXPECT_EQ(Differing(0, 248, 640, 376, Backdrop), 0);
    // Leaving and coming back keeps every choice.
    Tap(vk::Escape);
    Tap(vk::Return);
    ASSERT_EQ(currentScene, ScenePlayerKinds);
    EXPECT_EQ(kindCursor, 0);
    EXPECT_EQ(playerIsCom[0], 0);
    EXPECT_EQ(playerIsCom[1], 1);
}

TEST_F(PlayerKinds, HeldRightTogglesOnThePressTwelveFramesLaterThenEveryFour) {
    Enter(ScenePlayerKinds);
    Frames(1);
    Press(vk::Right);
    std::vector<int> toggles;
    std::int32_t last = playerIsCom[0];
    for (int f = 0; f < 26; ++f) {
        Frames(1);
        if (playerIsCom[0] != last) toggles.push_back(f);
        last = playerIsCom[0];
    }
    EXPECT_EQ(toggles, (std::vector<int>{0, 12, 16, 20, 24}));
    Release(vk::Right);
}

}  // namespace
}  // namespace scenetest
