// The map select: five maps as the match shows them and the random choice,
// the map reloaded on each step, and a map file that cannot be read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "el/el.h"
#include "game/base/scene_state.h"
#include "game/content/bg.h"
#include "game/match/match_settings.h"
#include "platform/keyboard.h"
#include "platform/paths.h"
#include "tests/scenes/scene_run.h"
#include "tests/support/scratch_program.h"

namespace scenetest {
namespace {

namespace vk = platform::vk;
using MapSelect = SceneRun;

// The map whose file the tile grid of the map background holds, -1 if none.
int ShownMap() {
    for (int m = 0; m < MapCount; ++m) {
        std::int32_t width, height;
        std::uint8_t tiles[MapTileCapacity];
        if (!ReadMapFile(mapFiles[m], width, height, tiles)) continue;
        if (width == mapBackground.mapWidth && height == mapBackground.mapHeight &&
            std::memcmp(tiles, mapBackground.tiles, sizeof tiles) == 0)
            return m;
    }
    return -1;
}

// The screen below the banner and between the arrows is the composed map.
int OffMap() { return Differing(60, 100, 580, 480, ComposedMap); }

// The random choice: black between the arrows, with the random picture in
// the middle.
int OffRandom() {
    return Differing(60, 100, 264, 480, BlackScreen) + Differing(377, 100, 580, 480, BlackScreen) +
           Differing(264, 253, 377, 480, BlackScreen) +
           RegionMismatches(264, 140, "data/random.bmp", 0, 0, 113, 113, Shown::Object, BlackScreen);
}

TEST_F(MapSelect, StepsThroughTheMapsAndRandomReloadingEachMap) {
    Enter(SceneMapSelect);
    mapChoice = MapRandom;  // from an earlier visit
    Frames(1);
    EXPECT_EQ(mapChoice, 0);
    EXPECT_EQ(ShownMap(), 0);
    EXPECT_EQ(OffMap(), 0);
    // The maps differ, so every step below shows on the screen.
    struct Step {
        int key;
        std::int32_t choice;
        int map;  // the map in the background; -1 the random screen over map 4
    } steps[] = {
        {vk::Right, 1, 1}, {vk::Right, 2, 2}, {vk::Right, 3, 3}, {vk::Right, 4, 4}, {vk::Right, 5, -1},
        {vk::Right, 0, 0}, {vk::Left, 5, -1}, {vk::Left, 4, 4},  {vk::Left, 3, 3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.choice);
        Tap(step.key);
        EXPECT_EQ(mapChoice, step.choice);
        if (step.map >= 0) {
            EXPECT_EQ(ShownMap(), step.map);
            EXPECT_EQ(OffMap(), 0);
        } else {
            EXPECT_EQ(OffRandom(), 0);
        }
    }
}

TEST_F(MapSelect, AOnRandomStartsTheMatchWithRandomChosen) {
    Enter(SceneMapSelect);
    Frames(1);
    Tap(vk::Left);
    ASSERT_EQ(mapChoice, MapRandom);
    EXPECT_EQ(ShownMap(), 0);  // random loads nothing: map 0 stays under the black
    EXPECT_EQ(OffRandom(), 0);
    Press(vk::Return);
    Frames(2);
    EXPECT_EQ(log.back().scene, SceneMatch);
    EXPECT_EQ(log.back().entered, 1);
    EXPECT_EQ(mapChoice, MapRandom);
}

TEST_F(MapSelect, UpAndDownDoNothing) {
    Enter(SceneMapSelect);
    Frames(1);
    Tap(vk::Up);
    Tap(vk::Down);
    EXPECT_EQ(mapChoice, 0);
    EXPECT_EQ(currentScene, SceneMapSelect);
    EXPECT_EQ(ShownMap(), 0);
}

// Run in a copy of this program beside a data/ folder without map3.mpd: the
// step to map 3 leaves map 2 on the screen under the new choice.
TEST_F(MapSelect, MapFileThatCannotBeReadLeavesTheMapShownBefore) {
    if (std::getenv("SCENES_WITHOUT_MAP3") == nullptr) {
        char self[1024];
        ASSERT_GT(platform::ExecutablePath(self, sizeof self), 0u);
        char data[1024];
        ASSERT_TRUE(platform::PathBesideProgram("data", data, sizeof data));
        ScratchProgram scratch;
        ASSERT_TRUE(scratch.Create("scenes_", self));
        std::filesystem::copy(data, scratch.programDir + "/data", std::filesystem::copy_options::recursive);
        std::filesystem::remove(scratch.programDir + "/data/map3.mpd");
        const int status =
            scratch.Run("--gtest_filter=MapSelect.MapFileThatCannotBeReadLeavesTheMapShownBefore 2>&1",
                        "env SCENES_WITHOUT_MAP3=1 ");
        EXPECT_EQ(status, 0) << scratch.output;
        EXPECT_NE(scratch.output.find("[  PASSED  ] 1 test"), std::string::npos) << scratch.output;
        scratch.Remove();
        return;
    }
    Enter(SceneMapSelect);
    Frames(1);
    Taps(vk::Right, 2);
    ASSERT_EQ(ShownMap(), 2);
    Tap(vk::Right);
    EXPECT_EQ(mapChoice, 3);
    EXPECT_EQ(ShownMap(), 2);
    EXPECT_EQ(OffMap(), 0);
    Tap(vk::Right);
    EXPECT_EQ(ShownMap(), 4);
}

}  // namespace
}  // namespace scenetest
