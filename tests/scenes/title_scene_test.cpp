// The title menu and the stand-in scenes, driven by scripted keys.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "common/input/key_config.h"
#include "el/el.h"
#include "game/scenes/scenes.h"
#include "game/shell/resources.h"
#include "game/shell/scene_state.h"
#include "platform/keyboard.h"

extern std::int32_t titleCursor;

namespace {

class Title : public ::testing::Test {
protected:
    void SetUp() override {
        elSystem::ResetState();
        elSystem::SetWarningBoxes(false);
        elDraw::Screen(640, 480, 1);
        el4D::SetColorKey(0.0f, 0.0f, 0.0f);
        elDraw::SetColorKey(elDraw::ColorKeyGreen);
        titleBackImage = elDraw::LoadObject("data/titleback.bmp", 2);
        menuFlat = el4D::Flat::Load("data/menu.bmp", 1);
        ASSERT_NE(titleBackImage, 0);
        ASSERT_NE(menuFlat, 0);
        platform::ClearKeyboardState();
        playerPad[0] = PadState{};
        menuPad = PadState{};
        SwitchScene(SceneTitle);
    }
    void TearDown() override {
        platform::ClearKeyboardState();
        elSystem::ResetState();
    }

    // One frame of the shell: the entered flag, the scene, the switch check.
    void Frame(void (*scene)()) {
        if (previousScene == 0 && currentScene != 0) {
            sceneEntered = 1;
            previousScene = currentScene;
        }
        scene();
        sceneEntered = currentScene != previousScene ? 1 : 0;
        previousScene = currentScene;
    }
    // Presses a key for one frame and releases it for the next.
    void Tap(int code, void (*scene)()) {
        platform::SetKeyState(code, true);
        Frame(scene);
        platform::SetKeyState(code, false);
        Frame(scene);
    }
};

TEST_F(Title, CursorWrapsAndTheChosenItemIsOpaque) {
    Frame(TitleScene);
    EXPECT_EQ(titleCursor, 0);
    Tap(platform::vk::Up, TitleScene);
    EXPECT_EQ(titleCursor, 2);
    Tap(platform::vk::Down, TitleScene);
    EXPECT_EQ(titleCursor, 0);
    Tap(platform::vk::Down, TitleScene);
    EXPECT_EQ(titleCursor, 1);

    // The chosen item is drawn opaque: its label pixels equal the flat's own.
    // Compare one frame with the cursor on item 1 against one on item 0.
    auto itemPixels = [] {
        std::uint64_t sum = 0;
        for (int y = 288; y < 336; ++y)
            for (int x = 192; x < 448; ++x) sum += elDraw::ReadPixel(x, y) & 0xFF;
        return sum;
    };
    const std::uint64_t chosen = itemPixels();
    Tap(platform::vk::Up, TitleScene);
    EXPECT_EQ(titleCursor, 0);
    EXPECT_GT(chosen, itemPixels());
}

TEST_F(Title, StartAndControllerSwitchAfterDrawingTheirFrame) {
    Frame(TitleScene);
    const int presents = elDraw::PresentCount();
    platform::SetKeyState(platform::vk::Return, true);
    Frame(TitleScene);
    EXPECT_EQ(currentScene, ScenePlayerCount);
    EXPECT_EQ(sceneEntered, 1);
    EXPECT_EQ(elDraw::PresentCount(), presents + 1);  // the title still drew that frame

    SwitchScene(SceneTitle);
    platform::SetKeyState(platform::vk::Return, false);
    Frame(TitleScene);
    Tap(platform::vk::Down, TitleScene);
    platform::SetKeyState(platform::vk::Return, true);
    Frame(TitleScene);
    EXPECT_EQ(currentScene, SceneControllerSetup);
}

TEST_F(Title, EscapeMovesToExitThenEnds) {
    Frame(TitleScene);
    const int presents = elDraw::PresentCount();
    platform::SetKeyState(platform::vk::Escape, true);
    Frame(TitleScene);
    EXPECT_EQ(titleCursor, 2);
    EXPECT_EQ(elDraw::PresentCount(), presents);  // returns without drawing
    EXPECT_FALSE(elSystem::HasShutDown());
    // Held Esc does not act again; a second press ends the program.
    Frame(TitleScene);
    EXPECT_FALSE(elSystem::HasShutDown());
    platform::SetKeyState(platform::vk::Escape, false);
    Frame(TitleScene);
    platform::SetKeyState(platform::vk::Escape, true);
    Frame(TitleScene);
    EXPECT_TRUE(elSystem::HasShutDown());
}

TEST_F(Title, ExitItemEndsWithoutPresenting) {
    Frame(TitleScene);
    Tap(platform::vk::Up, TitleScene);
    ASSERT_EQ(titleCursor, 2);
    const int presents = elDraw::PresentCount();
    platform::SetKeyState(platform::vk::Return, true);
    Frame(TitleScene);
    EXPECT_TRUE(elSystem::HasShutDown());
    EXPECT_EQ(elDraw::PresentCount(), presents);
}

TEST_F(Title, StandInScenesGoBackOnEscape) {
    struct Case {
        void (*scene)();
        std::int32_t number;
        std::int32_t back;
    };
    const Case cases[] = {
        {MatchScene, SceneMatch, SceneTitle},
        {PlayerCountScene, ScenePlayerCount, SceneTitle},
        {PlayerKindsScene, ScenePlayerKinds, ScenePlayerCount},
        {ControllerSetupScene, SceneControllerSetup, SceneTitle},
        {MapSelectScene, SceneMapSelect, ScenePlayerKinds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        SwitchScene(c.number);
        Frame(c.scene);
        EXPECT_EQ(currentScene, c.number);
        Tap(platform::vk::Escape, c.scene);
        EXPECT_EQ(currentScene, c.back);
    }
}

TEST_F(Title, OneTestOfTheChainActsPerFrame) {
    constexpr int KeyB = 66, KeyW = 87;
    struct Case {
        const char* name;
        std::int32_t cursor;
        std::initializer_list<int> keys;  // all going down on the same frame
        std::int32_t cursorAfter;
        std::int32_t sceneAfter;
        bool shutDown;
        bool presented;
    } cases[] = {
        {"up and Enter: only the cursor moves",
         0,
         {platform::vk::Up, platform::vk::Return},
         2,
         SceneTitle,
         false,
         true},
        {"up before down", 1, {platform::vk::Down, platform::vk::Up}, 0, SceneTitle, false, true},
        {"down and Enter on exit: only the cursor moves",
         2,
         {platform::vk::Down, platform::vk::Return},
         0,
         SceneTitle,
         false,
         true},
        {"Enter before Esc",
         0,
         {platform::vk::Return, platform::vk::Escape},
         0,
         ScenePlayerCount,
         false,
         true},
        {"player 1's own B key does not cancel", 0, {KeyB}, 0, SceneTitle, false, true},
        {"player 1's configured up key moves the cursor", 0, {KeyW}, 2, SceneTitle, false, true},
        {"Space does nothing", 1, {platform::vk::Space}, 1, SceneTitle, false, true},
        {"Esc on item 1", 1, {platform::vk::Escape}, 2, SceneTitle, false, false},
        {"Enter and Esc on exit",
         2,
         {platform::vk::Return, platform::vk::Escape},
         2,
         SceneTitle,
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        keyTable[0][3] = KeyW;
        keyTable[0][5] = KeyB;
        Frame(TitleScene);
        titleCursor = c.cursor;
        const int presents = elDraw::PresentCount();
        for (int key : c.keys) platform::SetKeyState(key, true);
        Frame(TitleScene);
        EXPECT_EQ(titleCursor, c.cursorAfter);
        EXPECT_EQ(currentScene, c.sceneAfter);
        EXPECT_EQ(elSystem::HasShutDown(), c.shutDown);
        EXPECT_EQ(elDraw::PresentCount(), presents + (c.presented ? 1 : 0));
        std::memcpy(keyTable, defaultKeyTable, sizeof(keyTable));
    }
}

TEST_F(Title, HeldDirectionRepeatsAndEnteringResetsTheCursor) {
    Frame(TitleScene);
    platform::SetKeyState(platform::vk::Down, true);
    // Moves on the press and again 12 frames later.
    for (int i = 0; i < 13; ++i) Frame(TitleScene);
    EXPECT_EQ(titleCursor, 2);
    for (int i = 0; i < 3; ++i) Frame(TitleScene);
    EXPECT_EQ(titleCursor, 2);
    Frame(TitleScene);  // 16 frames after the press
    EXPECT_EQ(titleCursor, 0);
    platform::SetKeyState(platform::vk::Down, false);
    Tap(platform::vk::Up, TitleScene);
    ASSERT_EQ(titleCursor, 2);

    SwitchScene(SceneTitle);  // entered again: the cursor starts on item 0
    Frame(TitleScene);
    EXPECT_EQ(titleCursor, 0);
}

}  // namespace
