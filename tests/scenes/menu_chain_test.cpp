// One chain per menu scene: the first test that holds acts and the rest are
// skipped for that frame. Every case presses its keys together on one frame.
#include <gtest/gtest.h>

#include <initializer_list>

#include "common/input/key_config.h"
#include "el/el.h"
#include "el/testing.h"
#include "game/base/scene_state.h"
#include "game/match/match_settings.h"
#include "game/scenes/scene_cursors.h"
#include "platform/keyboard.h"
#include "tests/scenes/scene_run.h"

namespace scenetest {
namespace {

namespace vk = platform::vk;
// Runs a table of key presses against the five menu scenes. For each row the test enters the
// scene, lets one frame pass with nothing held, sets the cursor, presses the row's keys and runs
// exactly one more frame. It then compares the cursor, the current scene, an optional setting and
// the number of frames presented. The rows share the game's global settings and the test releases
// no key itself, so each row depends on Enter and the idle frame for a fresh start.
constexpr int KeyB = 66, KeyW = 87, KeyD = 68;

// Rows are filled by position, so a new field belongs at the end with a default, as drawn has; put
// in the middle, it would shift the values of the rows below it.
struct ChainCase {
    const char* name;
    std::int32_t scene;
    std::int32_t players;  // playerCount while the scene runs
    std::int32_t cursor;   // the scene's cursor before the keys go down
    // Holds no keys of its own: the array behind it lives as long as the table because the rows
    // are brace-initialised in place. Assigning a braced list to this field at run time would
    // leave it dangling.
    std::initializer_list<int> keys;
    // Checked on the cursor of the scene the row started in, even when the keys lead to another
    // scene.
    std::int32_t cursorAfter;
    std::int32_t sceneAfter;
    // Points at the live global, so it is read after the key frame. When null, watchedAfter is
    // ignored and its 0 is only filler.
    std::int32_t* watched;  // a setting the case looks at, or null
    std::int32_t watchedAfter;
    bool drawn = true;  // the frame was drawn and presented
};

// Gives a pointer so that the test can set the cursor and read it back through the same variable.
// Any scene without a case of its own falls to mapChoice, so rows for a new menu need a case here
// or they would check the map choice.
std::int32_t* CursorOf(std::int32_t scene) {
    switch (scene) {
    case SceneTitle: return &titleCursor;
    case ScenePlayerCount: return &countCursor;
    case ScenePlayerKinds: return &kindCursor;
    case SceneControllerSetup: return &setupCursor;
    default: return &mapChoice;
    }
}

// Rows with two keys show which test comes first. Down with Up from title cursor 1 ends at 0, so
// up won although it was pressed last. Left with Right on the kinds screen ends at 1; two toggles
// would have brought the 0 back. The order differs by scene: Esc beats a toggle on the kinds
// screen, but a toggle beats Esc in the controller set-up.
const ChainCase chainCases[] = {
    // Title: up, down, decide, cancel.
    {"title up wraps", SceneTitle, 2, 0, {vk::Up}, 2, SceneTitle, nullptr, 0},
    {"title down wraps", SceneTitle, 2, 2, {vk::Down}, 0, SceneTitle, nullptr, 0},
    {"title start", SceneTitle, 2, 0, {vk::Return}, 0, ScenePlayerCount, nullptr, 0},
    {"title controller set-up", SceneTitle, 2, 1, {vk::Return}, 1, SceneControllerSetup, nullptr, 0},
    {"title Esc goes to exit", SceneTitle, 2, 1, {vk::Escape}, 2, SceneTitle, nullptr, 0, false},
    {"title up and Enter: only the cursor",
     SceneTitle,
     2,
     0,
     {vk::Up, vk::Return},
     2,
     SceneTitle,
     nullptr,
     0},
    {"title up before down", SceneTitle, 2, 1, {vk::Down, vk::Up}, 0, SceneTitle, nullptr, 0},
    {"title Enter before Esc", SceneTitle, 2, 0, {vk::Return, vk::Escape}, 0, ScenePlayerCount, nullptr, 0},
    {"title player 1's up key", SceneTitle, 2, 0, {KeyW}, 2, SceneTitle, nullptr, 0},
    {"title player 1's B key is no cancel", SceneTitle, 2, 0, {KeyB}, 0, SceneTitle, nullptr, 0},
    {"title Space does nothing", SceneTitle, 2, 1, {vk::Space}, 1, SceneTitle, nullptr, 0},
    {"title right does nothing", SceneTitle, 2, 1, {vk::Right}, 1, SceneTitle, nullptr, 0},

    // Player count: up, down, decide, cancel.
    {"count up wraps", ScenePlayerCount, 2, 0, {vk::Up}, 2, ScenePlayerCount, nullptr, 0},
    {"count down wraps", ScenePlayerCount, 2, 2, {vk::Down}, 0, ScenePlayerCount, nullptr, 0},
    {"count three players", ScenePlayerCount, 2, 1, {vk::Return}, 1, ScenePlayerKinds, &playerCount, 3},
    {"count four players", ScenePlayerCount, 2, 2, {vk::Return}, 2, ScenePlayerKinds, &playerCount, 4},
    {"count Esc to the title", ScenePlayerCount, 4, 2, {vk::Escape}, 2, SceneTitle, &playerCount, 4},
    {"count down and Enter: only the cursor",
     ScenePlayerCount,
     2,
     0,
     {vk::Down, vk::Return},
     1,
     ScenePlayerCount,
     &playerCount,
     2},
    {"count Enter before Esc",
     ScenePlayerCount,
     2,
     0,
     {vk::Return, vk::Escape},
     0,
     ScenePlayerKinds,
     &playerCount,
     2},
    {"count left does nothing", ScenePlayerCount, 2, 1, {vk::Left}, 1, ScenePlayerCount, nullptr, 0},

    // Player kinds: up, down, decide, cancel, left or right.
    {"kinds up wraps over three", ScenePlayerKinds, 3, 0, {vk::Up}, 2, ScenePlayerKinds, nullptr, 0},
    {"kinds down wraps over three", ScenePlayerKinds, 3, 2, {vk::Down}, 0, ScenePlayerKinds, nullptr, 0},
    {"kinds down wraps over four", ScenePlayerKinds, 4, 3, {vk::Down}, 0, ScenePlayerKinds, nullptr, 0},
    {"kinds to the map select", ScenePlayerKinds, 3, 1, {vk::Return}, 1, SceneMapSelect, nullptr, 0},
    {"kinds Esc to the count", ScenePlayerKinds, 3, 1, {vk::Escape}, 1, ScenePlayerCount, nullptr, 0},
    {"kinds right toggles", ScenePlayerKinds, 3, 1, {vk::Right}, 1, ScenePlayerKinds, &playerIsCom[1], 1},
    {"kinds left toggles the same",
     ScenePlayerKinds,
     3,
     1,
     {vk::Left},
     1,
     ScenePlayerKinds,
     &playerIsCom[1],
     1},
    {"kinds left and right together toggle once",
     ScenePlayerKinds,
     3,
     2,
     {vk::Left, vk::Right},
     2,
     ScenePlayerKinds,
     &playerIsCom[2],
     1},
    {"kinds player 1's right key", ScenePlayerKinds, 3, 0, {KeyD}, 0, ScenePlayerKinds, &playerIsCom[0], 1},
    {"kinds down and right: only the cursor",
     ScenePlayerKinds,
     3,
     0,
     {vk::Down, vk::Right},
     1,
     ScenePlayerKinds,
     &playerIsCom[0],
     0},
    {"kinds Enter before a toggle",
     ScenePlayerKinds,
     3,
     0,
     {vk::Right, vk::Return},
     0,
     SceneMapSelect,
     &playerIsCom[0],
     0},
    {"kinds Esc before a toggle",
     ScenePlayerKinds,
     3,
     0,
     {vk::Right, vk::Escape},
     0,
     ScenePlayerCount,
     &playerIsCom[0],
     0},

    // Controller set-up: up, down, decide, left or right, cancel.
    {"setup up wraps to back", SceneControllerSetup, 2, 0, {vk::Up}, 4, SceneControllerSetup, nullptr, 0},
    {"setup down wraps from back",
     SceneControllerSetup,
     2,
     4,
     {vk::Down},
     0,
     SceneControllerSetup,
     nullptr,
     0},
    {"setup back item to the title", SceneControllerSetup, 2, 4, {vk::Return}, 4, SceneTitle, nullptr, 0},
    {"setup A on a keyboard row",
     SceneControllerSetup,
     2,
     2,
     {vk::Return},
     2,
     SceneControllerSetup,
     &playerJoystick[2],
     2},
    {"setup right toggles the device",
     SceneControllerSetup,
     2,
     3,
     {vk::Right},
     3,
     SceneControllerSetup,
     &playerDevice[3],
     1},
    {"setup left toggles the same",
     SceneControllerSetup,
     2,
     3,
     {vk::Left},
     3,
     SceneControllerSetup,
     &playerDevice[3],
     1},
    {"setup Esc to the title", SceneControllerSetup, 2, 1, {vk::Escape}, 1, SceneTitle, nullptr, 0},
    {"setup up and right: only the cursor",
     SceneControllerSetup,
     2,
     1,
     {vk::Up, vk::Right},
     0,
     SceneControllerSetup,
     &playerDevice[1],
     0},
    {"setup A before a toggle, even doing nothing",
     SceneControllerSetup,
     2,
     1,
     {vk::Right, vk::Return},
     1,
     SceneControllerSetup,
     &playerDevice[1],
     0},
    {"setup a toggle before Esc",
     SceneControllerSetup,
     2,
     1,
     {vk::Right, vk::Escape},
     1,
     SceneControllerSetup,
     &playerDevice[1],
     1},
    {"setup Enter before Esc on back",
     SceneControllerSetup,
     2,
     4,
     {vk::Escape, vk::Return},
     4,
     SceneTitle,
     nullptr,
     0},

    // Map select: right, left, decide, cancel.
    {"map right", SceneMapSelect, 2, 0, {vk::Right}, 1, SceneMapSelect, nullptr, 0},
    {"map left wraps to random", SceneMapSelect, 2, 0, {vk::Left}, 5, SceneMapSelect, nullptr, 0},
    {"map right wraps from random", SceneMapSelect, 2, 5, {vk::Right}, 0, SceneMapSelect, nullptr, 0},
    {"map right before left", SceneMapSelect, 2, 2, {vk::Left, vk::Right}, 3, SceneMapSelect, nullptr, 0},
    {"map to the match", SceneMapSelect, 2, 3, {vk::Return}, 3, SceneMatch, nullptr, 0},
    {"map Esc to the kinds", SceneMapSelect, 2, 3, {vk::Escape}, 3, ScenePlayerKinds, nullptr, 0},
    {"map right and Enter: only the choice",
     SceneMapSelect,
     2,
     0,
     {vk::Right, vk::Return},
     1,
     SceneMapSelect,
     nullptr,
     0},
    {"map up and down do nothing", SceneMapSelect, 2, 2, {vk::Up, vk::Down}, 2, SceneMapSelect, nullptr, 0},
};

using Chain = SceneRun;

TEST_F(Chain, FirstTestThatHoldsActsAlone) {
    for (const ChainCase& c : chainCases) {
        SCOPED_TRACE(c.name);
        // Has to come first in each row. Two rows in turn toggle playerIsCom[1] and both expect 1,
        // which holds only if the setting is back at 0 before the second.
        Enter(c.scene);
        // Set before the idle frame. The kinds screen wraps by it: down from cursor 2 goes to 0
        // with three players, and from 3 with four.
        playerCount = c.players;
        // Bound here so that the rows for W, D and B press keys that really belong to player 1.
        // Unbound, the row saying B is no cancel would pass without showing anything.
        keyTable[0][3] = KeyW;  // player 1's own keys: up, right and button B
        keyTable[0][0] = KeyD;
        keyTable[0][5] = KeyB;
        Frames(1);  // entered, no keys down
        // The cursor is set only after the idle frame, because entering a scene can reset it: the
        // map select puts mapChoice back to 0 on its first frame.
        std::int32_t* cursor = CursorOf(c.scene);
        *cursor = c.cursor;
        // Counted after the idle frame, so that only the key frame's present is measured.
        const int presents = elDraw::PresentCount();
        // All keys go down before the frame runs, so one frame sees them together and the order in
        // the list decides nothing.
        for (int key : c.keys) Press(key);
        // A failure here ends the whole test and the later rows are not tried, while the checks
        // below let the loop go on.
        ASSERT_EQ(Frames(1), 1);
        EXPECT_EQ(*cursor, c.cursorAfter);
        EXPECT_EQ(currentScene, c.sceneAfter);
        if (c.watched != nullptr) { EXPECT_EQ(*c.watched, c.watchedAfter); }
        // Only the row for Esc on the title expects no present: the cursor jumps from 1 to 2 and
        // the count stays as it was.
        EXPECT_EQ(elDraw::PresentCount(), presents + (c.drawn ? 1 : 0));
        // Esc on the title may only move to the exit item; it must not close the game by itself.
        EXPECT_FALSE(elSystem::HasShutDown());
    }
}

}  // namespace
}  // namespace scenetest
