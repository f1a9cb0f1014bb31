// What the menu scenes draw, compared pixel by pixel with the pictures in
// data/: every item from its own region, half transparent over the backdrop
// except the one under the cursor, the pointer always opaque and where the
// choice puts it, and the map select's arrows.
#include <gtest/gtest.h>

#include "game/base/scene_state.h"
#include "game/match/match_settings.h"
#include "game/scenes/scene_cursors.h"
#include "platform/keyboard.h"
#include "tests/scenes/scene_run.h"

namespace scenetest {
namespace {

namespace vk = platform::vk;
using ScenePixels = SceneRun;

Shown Under(int k, int cursor) { return k == cursor ? Shown::Opaque : Shown::Half; }

int PointerMismatches(int x, int y, std::uint32_t (*under)(int, int), bool mirrored = false) {
    return RegionMismatches(x, y, "data/cursor.bmp", 0, 0, PictureWidth("data/cursor.bmp"),
                            PictureHeight("data/cursor.bmp"), Shown::Opaque, under, mirrored);
}

TEST_F(ScenePixels, TitleItemsComeFromTheirRegions) {
    for (int cursor = 0; cursor < 3; ++cursor) {
        SCOPED_TRACE(cursor);
        Enter(SceneTitle);
        Frames(1);
        Taps(vk::Down, cursor);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(RegionMismatches(192, 240 + 48 * k, "data/menu.bmp", 0, 48 + 48 * k, 256, 96 + 48 * k,
                                       Under(k, cursor), Backdrop),
                      0)
                << "item " << k;
        EXPECT_EQ(Differing(0, 384, 640, 480, Backdrop), 0);
    }
}

TEST_F(ScenePixels, PlayerCountItemsComeFromTheirRegions) {
    for (int cursor = 0; cursor < 3; ++cursor) {
        SCOPED_TRACE(cursor);
        Enter(ScenePlayerCount);
        Frames(1);
        Taps(vk::Down, cursor);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(RegionMismatches(144, 120 + 80 * k, "data/sub.bmp", 0, 80 * k, 272, 80 * k + 80,
                                       Under(k, cursor), Backdrop),
                      0)
                << "item " << k;
    }
}

TEST_F(ScenePixels, PlayerKindsRowsAndThePointerByTheChoice) {
    Enter(ScenePlayerKinds);
    playerCount = 4;
    playerIsCom[1] = 1;
    playerIsCom[3] = 1;
    Frames(1);
    Tap(vk::Down);  // row 1 under the cursor
    const int w = PictureWidth("data/cursor.bmp"), h = PictureHeight("data/cursor.bmp");
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const int y = 120 + 64 * k;
        const Shown shown = Under(k, 1);
        EXPECT_EQ(RegionMismatches(40, y, "data/sub.bmp", 272, 48 * k, 336, 48 * k + 48, shown, Backdrop), 0);
        EXPECT_EQ(RegionMismatches(152, y, "data/sub.bmp", 0, 240, 192, 288, shown, Backdrop), 0);
        EXPECT_EQ(RegionMismatches(392, y, "data/sub.bmp", 0, 288, 112, 336, shown, Backdrop), 0);
        // The pointer before the chosen label, never transparent; nothing
        // before the other one.
        const int chosen = 134 + 224 * playerIsCom[k], other = 358 - 224 * playerIsCom[k];
        EXPECT_EQ(PointerMismatches(chosen, 136 + 64 * k, Backdrop), 0);
        EXPECT_EQ(Differing(other, 136 + 64 * k, other + w, 136 + 64 * k + h, Backdrop), 0);
    }
}

TEST_F(ScenePixels, ControllerSetupRowsShowTheJoystickNumberWhateverTheDevice) {
    Enter(SceneControllerSetup);
    playerDevice[2] = 1;
    playerJoystick[0] = 3;
    playerJoystick[2] = 1;
    Frames(1);
    Taps(vk::Down, 2);  // row 2 under the cursor
    const int w = PictureWidth("data/cursor.bmp"), h = PictureHeight("data/cursor.bmp");
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const int y = 120 + 64 * k, j = playerJoystick[k];
        const Shown shown = Under(k, 2);
        EXPECT_EQ(RegionMismatches(504, y, "data/sub.bmp", 336, 48 * j, 432, 48 * j + 48, shown, Backdrop),
                  0);
        EXPECT_EQ(RegionMismatches(40, y, "data/sub.bmp", 272, 48 * k, 336, 48 * k + 48, shown, Backdrop), 0);
        // The device labels' panels; the rest of their regions lies under
        // the joystick number.
        EXPECT_EQ(RegionMismatches(152, y, "data/sub.bmp", 0, 448, 112, 496, shown, Backdrop), 0);
        EXPECT_EQ(RegionMismatches(392, y, "data/sub.bmp", 0, 400, 112, 448, shown, Backdrop), 0);
        const int chosen = 134 + 224 * playerDevice[k], other = 358 - 224 * playerDevice[k];
        EXPECT_EQ(PointerMismatches(chosen, 136 + 64 * k, Backdrop), 0);
        EXPECT_EQ(Differing(other, 136 + 64 * k, other + w, 136 + 64 * k + h, Backdrop), 0);
    }
    EXPECT_EQ(RegionMismatches(152, 376, "data/sub.bmp", 0, 336, 112, 400, Shown::Half, Backdrop), 0);
    Taps(vk::Down, 2);
    ASSERT_EQ(setupCursor, 4);
    EXPECT_EQ(RegionMismatches(152, 376, "data/sub.bmp", 0, 336, 112, 400, Shown::Opaque, Backdrop), 0);
}

TEST_F(ScenePixels, MapSelectArrowsLeftMirroredRightUprightAndThePointerLeftUpright) {
    Enter(SceneMapSelect);
    Frames(1);
    EXPECT_EQ(RegionMismatches(83, 20, "data/stageselect.bmp", 0, 0, 474, 75, Shown::Object, ComposedMap), 0);
    EXPECT_EQ(PointerMismatches(10, 224, ComposedMap, true), 0);
    EXPECT_EQ(PointerMismatches(598, 224, ComposedMap), 0);
    // The pointer is not its own mirror image, so the two differ.
    EXPECT_GT(PointerMismatches(10, 224, ComposedMap), 0);
    // Back in the player kinds the pointer is upright again.
    Tap(vk::Escape);
    ASSERT_EQ(currentScene, ScenePlayerKinds);
    EXPECT_EQ(PointerMismatches(134, 136, Backdrop), 0);
}

}  // namespace
}  // namespace scenetest
