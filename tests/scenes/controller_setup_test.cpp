// The controller set-up: devices and joystick numbers per player, kept
// between visits, and menus that only the keyboard moves.
#include <SDL.h>
#include <gtest/gtest.h>

#include "common/input/pad.h"
#include "game/base/scene_state.h"
#include "game/match/match_settings.h"
#include "game/scenes/scene_cursors.h"
#include "platform/keyboard.h"
#include "tests/scenes/scene_run.h"

namespace scenetest {
namespace {

namespace vk = platform::vk;
using ControllerSetup = SceneRun;

TEST_F(ControllerSetup, AStepsTheJoystickOfAJoystickPlayerOnly) {
    Enter(SceneControllerSetup);
    Frames(1);
    Tap(vk::Return);  // keyboard row: nothing
    EXPECT_EQ(playerJoystick[0], 0);
    EXPECT_EQ(playerDevice[0], 0);
    Tap(vk::Right);
    ASSERT_EQ(playerDevice[0], 1);
    std::vector<std::int32_t> steps;
    for (int i = 0; i < 5; ++i) {
        Tap(vk::Return);
        steps.push_back(playerJoystick[0]);
    }
    EXPECT_EQ(steps, (std::vector<std::int32_t>{1, 2, 3, 0, 1}));
    Tap(vk::Left);
    EXPECT_EQ(playerDevice[0], 0);
    // The other players are untouched.
    for (int i = 1; i < MaxPlayers; ++i) {
        EXPECT_EQ(playerDevice[i], 0);
        EXPECT_EQ(playerJoystick[i], i);
    }
}

TEST_F(ControllerSetup, SidewaysOnTheBackRowChangesNothing) {
    Enter(SceneControllerSetup);
    Frames(1);
    Tap(vk::Up);
    ASSERT_EQ(setupCursor, 4);
    Tap(vk::Left);
    Tap(vk::Right);
    EXPECT_EQ(currentScene, SceneControllerSetup);
    EXPECT_EQ(setupCursor, 4);
    for (int i = 0; i < MaxPlayers; ++i) {
        EXPECT_EQ(playerDevice[i], 0);
        EXPECT_EQ(playerJoystick[i], i);
    }
}

TEST_F(ControllerSetup, ChoicesSurviveLeavingAndComingBack) {
    Enter(SceneControllerSetup);
    Frames(1);
    Taps(vk::Down, 2);
    Tap(vk::Right);       // player 3 on a joystick
    Taps(vk::Return, 3);  // joystick 2 -> 1
    Tap(vk::Escape);
    ASSERT_EQ(currentScene, SceneTitle);
    Tap(vk::Down);
    Tap(vk::Return);
    ASSERT_EQ(currentScene, SceneControllerSetup);
    EXPECT_EQ(setupCursor, 0);
    EXPECT_EQ(playerDevice[2], 1);
    EXPECT_EQ(playerJoystick[2], 1);
}

// A joystick pushed down with its buttons held moves no menu, even with
// player 1 set to play on it.
TEST_F(ControllerSetup, AJoystickMovesNoMenu) {
    // As the game sets it: read while the (dummy) window has no focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* device = SDL_JoystickOpen(index);
    ASSERT_NE(device, nullptr) << SDL_GetError();
    SDL_JoystickSetVirtualAxis(device, 1, 32767);
    SDL_JoystickSetVirtualAxis(device, 0, 32767);
    for (int b = 0; b < 4; ++b) SDL_JoystickSetVirtualButton(device, b, 1);
    SDL_JoystickUpdate();

    const std::int32_t scenes[] = {SceneTitle, ScenePlayerCount, ScenePlayerKinds, SceneControllerSetup,
                                   SceneMapSelect};
    for (std::int32_t scene : scenes) {
        SCOPED_TRACE(scene);
        Enter(scene);
        playerDevice[0] = 1;
        playerJoystick[0] = index;
        Frames(1);
        // The joystick does read as down, right and every button.
        ASSERT_EQ(ReadJoystick(index), PadDown | PadRight | PadA | PadB | PadC | PadD);
        Frames(30);
        EXPECT_EQ(currentScene, scene);
        EXPECT_EQ(titleCursor + countCursor + kindCursor + setupCursor + mapChoice, 0);
        EXPECT_EQ(playerIsCom[0], 0);
    }
    SDL_JoystickClose(device);
    SDL_JoystickDetachVirtual(index);
}

}  // namespace
}  // namespace scenetest
