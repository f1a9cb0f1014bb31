// Pad edges and auto-repeat over scripted keyboard updates.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <vector>

#include "common/input/key_config.h"
#include "common/input/pad.h"
#include "platform/keyboard.h"

namespace {

// A stretch of updates with the same keys down. Update numbers run on across segments: with {{},
// 5} first, a key in the second segment goes down at update 5.
struct Segment {
    std::vector<int> held;  // codes down during these updates
    int updates;
};

// The full pad state expected after one update, counted from 0 over the whole script.
struct Expect {
    int update;
    std::int32_t now, pushed, released, repeat;
};

// One scripted run. The code in keys[s] drives bit 1 << s, so 39 in slot 0 gives 1 and 13 in slot
// 4 gives 0x10. The repeats map is compared whole, while checks looks at chosen updates only.
struct PadCase {
    const char* name;
    std::int32_t keys[8];
    std::vector<Segment> script;
    std::map<int, std::int32_t> repeats;  // every update whose repeat is not 0
    std::vector<Expect> checks;
};

constexpr std::int32_t Arrows[8] = {39, 37, 40, 38, 13, NoKey, NoKey, NoKey};

// A change in the held keys restarts the wait for the whole pad. With 39 down at 0 and 13 joining
// at 5, update 5 repeats 0x10 alone, nothing comes at 12, and both repeat at 5 + 12 = 17 and then
// at 21. A release restarts it too: after one at update 3 the remaining key repeats at 15. In the
// out-of-range case the held codes 128, 255, 44 and 1 are what -128, -1, 300 and -255 would wrap
// to, so only 38 may fire.
const std::vector<PadCase>& PadCases() {
    static const std::vector<PadCase> cases = {
        {"held key repeats at t, t+12, t+16, ...",
         {39, 37, 40, 38, 13, NoKey, NoKey, NoKey},
         {{{}, 5}, {{39}, 30}},
         {{5, 1}, {17, 1}, {21, 1}, {25, 1}, {29, 1}, {33, 1}},
         {{0, 0, 0, 0, 0}, {5, 1, 1, 0, 1}, {6, 1, 0, 0, 0}, {17, 1, 0, 0, 1}, {34, 1, 0, 0, 0}}},
        {"two keys going down together",
         {39, 37, 40, 38, 13, NoKey, NoKey, NoKey},
         {{{39, 37}, 13}},
         {{0, 3}, {12, 3}},
         {{0, 3, 3, 0, 3}}},
        {"second key restarts the wait and repeats alone first",
         {39, 37, 40, 38, 13, NoKey, NoKey, NoKey},
         {{{39}, 5}, {{39, 13}, 20}},
         {{0, 1}, {5, 0x10}, {17, 0x11}, {21, 0x11}},
         {{5, 0x11, 0x10, 0, 0x10}}},
        {"one of two released: released edge, no repeat, the other repeats 12 later",
         {39, 37, 40, 38, 13, NoKey, NoKey, NoKey},
         {{{39, 37}, 3}, {{39}, 17}},
         {{0, 3}, {3 + 12, 1}, {3 + 16, 1}},
         {{3, 1, 0, 2, 0}}},
        {"release of everything, then silence",
         {39, 37, 40, 38, 13, NoKey, NoKey, NoKey},
         {{{39, 13}, 2}, {{}, 30}},
         {{0, 0x11}},
         {{2, 0, 0, 0x11, 0}, {3, 0, 0, 0, 0}}},
        // A code outside 0..255 must not be wrapped onto another key.
        {"slots holding -128 or -1 never fire",
         {NoKey, -1, 300, 38, 13, -255, NoKey, NoKey},
         {{{128, 255, 44, 1, 38}, 20}},
         {{0, 0x08}, {12, 0x08}, {16, 0x08}},
         {{0, 0x08, 0x08, 0, 0x08}}},
        {"the same code in two slots sets both bits",
         {13, NoKey, NoKey, NoKey, 13, NoKey, 32, NoKey},
         {{{13}, 1}, {{13, 32}, 1}},
         {{0, 0x11}, {1, 0x40}},
         {{0, 0x11, 0x11, 0, 0x11}, {1, 0x51, 0x40, 0, 0x40}}},
        {"mouse-button codes drive their slots",
         {1, 2, 4, NoKey, NoKey, NoKey, NoKey, NoKey},
         {{{1}, 1}, {{2, 4}, 1}, {{}, 1}},
         {{0, 1}, {1, 6}},
         {{0, 1, 1, 0, 1}, {1, 6, 6, 1, 6}, {2, 0, 0, 6, 0}}},
    };
    return cases;
}

// Clearing first is what releases the keys of the previous segment; setting the new ones alone
// would leave the old ones down.
void HoldOnly(const std::vector<int>& codes) {
    platform::ClearKeyboardState();
    for (int code : codes) platform::SetKeyState(code, true);
}

}  // namespace

TEST(Pad, ScriptedUpdates) {
    for (const PadCase& c : PadCases()) {
        SCOPED_TRACE(c.name);
        PadState pad{};
        int update = 0;
        std::map<int, std::int32_t> repeats;
        std::vector<PadState> states;
        for (const Segment& segment : c.script) {
            // The keyboard is set once per segment and then left alone, so the repeats within it
            // come from UpdatePad counting updates, not from new key events.
            HoldOnly(segment.held);
            for (int i = 0; i < segment.updates; ++i, ++update) {
                UpdatePad(pad, c.keys, 0);
                // The two waits stay fixed: 12 updates from the press to the first repeat, then 4
                // between repeats. A press at 5 therefore repeats at 17, 21 and 25.
                EXPECT_EQ(pad.repeatFirst, 12);
                EXPECT_EQ(pad.repeatNext, 4);
                EXPECT_EQ(pad.changed, pad.now ^ pad.previous);
                // Only updates with a repeat are recorded, so the comparison after the script
                // catches a repeat too many as well as one that is missing.
                if (pad.repeat != 0) repeats[update] = pad.repeat;
                // A copy is kept for each update because pad is overwritten by the next one.
                states.push_back(pad);
            }
        }
        EXPECT_EQ(repeats, c.repeats);
        for (const Expect& e : c.checks) {
            // An ASSERT, since the next line would index past the end if a case named an update
            // beyond its script.
            ASSERT_LT(e.update, static_cast<int>(states.size()));
            const PadState& s = states[e.update];
            EXPECT_EQ(s.now, e.now) << "update " << e.update;
            EXPECT_EQ(s.pushed, e.pushed) << "update " << e.update;
            EXPECT_EQ(s.released, e.released) << "update " << e.update;
            EXPECT_EQ(s.repeat, e.repeat) << "update " << e.update;
        }
    }
    // The keyboard state is shared by the process, so no key may stay down for the tests that
    // follow.
    platform::ClearKeyboardState();
}

TEST(Pad, SnapshotRefreshedByEveryUpdateAndReadByIsKeyDown) {
    platform::ClearKeyboardState();
    PadState pad{};
    // Takes a snapshot with 65 still up, which is what IsKeyDown must go on answering after the
    // key is set.
    UpdatePad(pad, Arrows, 0);
    platform::SetKeyState(65, true);
    EXPECT_EQ(IsKeyDown(65), 0);  // not before the next UpdatePad
    UpdatePad(pad, Arrows, 0);
    EXPECT_EQ(IsKeyDown(65), 1);
    EXPECT_EQ(IsKeyDown(65 + 256), 1);  // code modulo 256
    EXPECT_EQ(IsKeyDown(66), 0);
    EXPECT_EQ(pad.now, 0);
    // A joystick update refreshes the snapshot too, whatever it reads.
    platform::SetKeyState(65, false);
    UpdatePad(pad, Arrows, 4);
    EXPECT_EQ(IsKeyDown(65), 0);
    platform::ClearKeyboardState();
}

// keyTable can be changed at run time, so this holds only while nothing in the same process has
// altered it first. The menu keys differ from player 0's in slots 5 and 6, which hold 27 and 32
// instead of the unused -128.
TEST(Pad, DefaultTablesAndFreshRecords) {
    const std::int32_t expected[4][8] = {
        {39, 37, 40, 38, 13, -128, -128, -128},
        {68, 65, 83, 87, 16, -128, -128, -128},
        {75, 72, 74, 85, 86, -128, -128, -128},
        {102, 100, 98, 104, 99, -128, -128, -128},
    };
    const std::int32_t menu[8] = {39, 37, 40, 38, 13, 27, 32, -128};
    for (int p = 0; p < 4; ++p)
        for (int s = 0; s < 8; ++s) {
            EXPECT_EQ(keyTable[p][s], expected[p][s]);
            EXPECT_EQ(defaultKeyTable[p][s], expected[p][s]);
        }
    for (int s = 0; s < 8; ++s) EXPECT_EQ(menuKeys[s], menu[s]);
    EXPECT_EQ(menuPad.now, 0);
    EXPECT_EQ(playerPad[3].repeatCount, 0);
    // Pins the record at nine 32-bit values without padding; adding or widening a field stops the
    // build here.
    static_assert(sizeof(PadState) == 9 * sizeof(std::int32_t));
}
