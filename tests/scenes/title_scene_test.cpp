// The title menu through the game's frame loop: entering, Esc, the exit item.
#include <gtest/gtest.h>

#include "el/el.h"
#include "el/testing.h"
#include "game/app/entry.h"
#include "game/base/scene_state.h"
#include "game/scenes/scene_cursors.h"
#include "platform/keyboard.h"
#include "platform/window.h"
#include "tests/scenes/scene_run.h"

namespace scenetest {
namespace {

using Title = SceneRun;

TEST_F(Title, StartAndControllerSwitchAfterDrawingTheirFrame) {
    struct Case {
        std::int32_t downs;
        std::int32_t next;
    } cases[] = {{0, ScenePlayerCount}, {1, SceneControllerSetup}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        Enter(SceneTitle);
        Frames(1);
        Taps(platform::vk::Down, c.downs);
        const int presents = elDraw::PresentCount();
        Press(platform::vk::Return);
        Frames(2);
        ASSERT_EQ(log.size() >= 2, true);
        EXPECT_EQ(log[log.size() - 2].scene, SceneTitle);
        EXPECT_EQ(log.back().scene, c.next);
        EXPECT_EQ(log.back().entered, 1);
        EXPECT_EQ(elDraw::PresentCount(), presents + 2);  // the title still drew its last frame
        Release(platform::vk::Return);
    }
}

TEST_F(Title, EscapeMovesToExitWithoutDrawingThenEndsTheGame) {
    Enter(SceneTitle);
    Frames(1);
    const int presents = elDraw::PresentCount();
    Press(platform::vk::Escape);
    Frames(1);
    EXPECT_EQ(titleCursor, 2);
    EXPECT_EQ(elDraw::PresentCount(), presents);  // returns without drawing
    // Held Esc does not act again; a second press ends the game.
    Frames(3);
    EXPECT_FALSE(elSystem::HasShutDown());
    Release(platform::vk::Escape);
    Frames(1);
    Press(platform::vk::Escape);
    EXPECT_EQ(Frames(5), 1);  // the loop ends after the frame of the press
    EXPECT_TRUE(ended);
    EXPECT_TRUE(elSystem::HasShutDown());
    EXPECT_EQ(closeState, 2);
    EXPECT_FALSE(platform::IsWindow(gameWindow));
}

TEST_F(Title, ExitItemEndsTheGameWithoutPresenting) {
    Enter(SceneTitle);
    Frames(1);
    Tap(platform::vk::Up);
    ASSERT_EQ(titleCursor, 2);
    const int presents = elDraw::PresentCount();
    Press(platform::vk::Return);
    EXPECT_EQ(Frames(5), 1);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(elSystem::HasShutDown());
    EXPECT_EQ(elDraw::PresentCount(), presents);
}

TEST_F(Title, HeldDirectionRepeatsAndEnteringResetsTheCursor) {
    Enter(SceneTitle);
    Frames(1);
    Press(platform::vk::Down);
    // Moves on the press and again 12 frames later, then every 4.
    Frames(13);
    EXPECT_EQ(titleCursor, 2);
    Frames(3);
    EXPECT_EQ(titleCursor, 2);
    Frames(1);  // 16 frames after the press
    EXPECT_EQ(titleCursor, 0);
    Release(platform::vk::Down);
    Tap(platform::vk::Up);
    ASSERT_EQ(titleCursor, 2);

    SwitchScene(SceneTitle);  // entered again: the cursor starts on item 0
    Frames(1);
    EXPECT_EQ(titleCursor, 0);
}

}  // namespace
}  // namespace scenetest
