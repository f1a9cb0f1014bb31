// Pads reading joysticks: through a scripted joystick table, the thresholds,
// the buttons, a failing read, unplugging and plugging back in; and once,
// through the default table, a virtual SDL joystick read by the platform.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "common/input/joystick_source.h"
#include "common/input/pad.h"
#include "platform/joystick.h"
#include "platform/window.h"
#include "tests/support/scoped_substitute.h"

namespace {

constexpr int Joysticks = 4;
// A default ScriptedJoystick is unplugged; its position is handed out only while plugged is true.
struct ScriptedJoystick {
    bool plugged = false;
    platform::JoystickPosition position;
};
ScriptedJoystick scripted[Joysticks];
int reads = 0;

// Stands in for a device read. The call is counted before the checks, so a refused read counts
// too. Numbers outside 0..3 are turned away before they can index the array, and a refused read
// leaves position as the caller had it.
bool ReadScripted(int number, platform::JoystickPosition& position) {
    ++reads;
    if (number < 0 || number >= Joysticks || !scripted[number].plugged) return false;
    position = scripted[number].position;
    return true;
}

class PadJoystick : public ::testing::Test {
protected:
    void SetUp() override {
        // The script and the counter are globals that outlive a test, so both are cleared before
        // the scripted table goes in.
        for (ScriptedJoystick& joystick : scripted) joystick = {};
        reads = 0;
        SetJoystickSource({&ReadScripted});
    }
    // SetUp installs the scripted table; this guard only has to put the real one back when the
    // test object is destroyed.
    testsupport::ScopedSubstitute joysticks{UseRealJoysticks};

    // Setting a position also plugs the joystick in, which is how the replug test brings it back.
    static void Set(int number, std::uint32_t x, std::uint32_t y, std::uint32_t buttons) {
        scripted[number].plugged = true;
        scripted[number].position = {x, y, buttons};
    }
};

const std::int32_t Keys[8] = {39, 37, 40, 38, 13, NoKey, NoKey, NoKey};

}  // namespace

// Both comparisons are strict: x 60000 gives nothing and 60001 gives right, x 1000 gives nothing
// and 999 gives left. Buttons land four bits higher in the pad, so 15 becomes 0xF0, and buttons
// 0xF0 must not reach the pad bits.
TEST_F(PadJoystick, AxesPastTheThresholdsAndTheFirstFourButtons) {
    struct Case {
        std::uint32_t x, y, buttons;
        std::uint8_t bits;
    } cases[] = {
        {32768, 32768, 0, 0},
        {60000, 32768, 0, 0},  // exactly the threshold: nothing
        {1000, 32768, 0, 0},
        {32768, 60000, 0, 0},
        {32768, 1000, 0, 0},
        {60001, 32768, 0, PadRight},
        {999, 32768, 0, PadLeft},
        {32768, 60001, 0, PadDown},
        {32768, 999, 0, PadUp},
        {65535, 0, 0, PadRight | PadUp},  // a diagonal
        {0, 65535, 0, PadLeft | PadDown},
        {32768, 32768, 1, PadA},
        {32768, 32768, 2, PadB},
        {32768, 32768, 4, PadC},
        {32768, 32768, 8, PadD},
        {32768, 32768, 0xF0, 0},  // buttons past the fourth are no pad bits
        {65535, 65535, 15, 0xF0 | PadRight | PadDown},
    };
    for (const Case& c : cases) {
        Set(2, c.x, c.y, c.buttons);
        EXPECT_EQ(ReadJoystick(2), c.bits) << "x " << c.x << " y " << c.y << " buttons " << c.buttons;
    }
    // The loop plugged in number 2 alone, so 1 is a failing read. Both that and a negative number
    // must come out as no bits.
    EXPECT_EQ(ReadJoystick(1), 0) << "absent";
    EXPECT_EQ(ReadJoystick(-1), 0);
}

// Device n reads joystick n - 1: device 1 gets the script's entry 0, and device 3 gets entry 2,
// which is still unplugged and so reads as 0.
TEST_F(PadJoystick, DeviceNumberChoosesTheJoystickAndTheKeyboardReadsNone) {
    Set(0, 65535, 32768, 0);
    Set(1, 32768, 0, 2);
    PadState pad{};
    UpdatePad(pad, Keys, 0);
    EXPECT_EQ(reads, 0) << "device 0 is the keyboard";
    UpdatePad(pad, Keys, 1);
    EXPECT_EQ(pad.now, PadRight);
    UpdatePad(pad, Keys, 2);
    EXPECT_EQ(pad.now, PadUp | PadB);
    UpdatePad(pad, Keys, 3);
    EXPECT_EQ(pad.now, 0);
}

TEST_F(PadJoystick, UnplugReleasesEverythingAndReplugWorksAgain) {
    PadState pad{};
    Set(0, 65535, 32768, 1);
    UpdatePad(pad, Keys, 1);
    EXPECT_EQ(pad.now, PadRight | PadA);
    EXPECT_EQ(pad.pushed, PadRight | PadA);

    scripted[0].plugged = false;
    UpdatePad(pad, Keys, 1);
    EXPECT_EQ(pad.now, 0);
    // A failed read counts as nothing held, so the bits of the update before come out as released.
    // The next update has nothing left to release.
    EXPECT_EQ(pad.released, PadRight | PadA);
    UpdatePad(pad, Keys, 1);
    EXPECT_EQ(pad.released, 0);

    Set(0, 32768, 0, 2);
    UpdatePad(pad, Keys, 1);
    EXPECT_EQ(pad.now, PadUp | PadB);
    EXPECT_EQ(pad.pushed, PadUp | PadB);
}

// The default table is the platform's joystick service.
TEST(PadPlatformJoystick, VirtualJoystickReadThroughTheDefaultTable) {
    UseRealJoysticks();
    platform::JoystickPosition position;
    platform::ReadJoystickPosition(0, position);  // starts the joystick subsystem
    // Two axes, four buttons and no hats. Attaching needs the joystick subsystem running, hence
    // the read before it.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* device = SDL_JoystickOpen(index);
    ASSERT_NE(device, nullptr) << SDL_GetError();
    // SDL axes run from -32768 to 32767 with 0 at the centre, so this is full right on x and a
    // centred y. The full value has to arrive above the pad's threshold of 60000.
    SDL_JoystickSetVirtualAxis(device, 0, 32767);
    SDL_JoystickSetVirtualAxis(device, 1, 0);
    // Values set on a virtual joystick become readable at the next SDL update, so this comes
    // before the pad is read.
    SDL_JoystickUpdate();
    platform::Message message;
    while (platform::PeekMessage(message, true)) {}

    PadState pad{};
    // SDL indexes start at 0 while pad device 0 is the keyboard, hence the + 1.
    UpdatePad(pad, Keys, index + 1);
    EXPECT_EQ(pad.now, PadRight);

    SDL_JoystickClose(device);
    SDL_JoystickDetachVirtual(index);
    while (platform::PeekMessage(message, true)) {}
    UpdatePad(pad, Keys, index + 1);
    EXPECT_EQ(pad.now, 0);
}

// A scoped substitute puts the platform's joysticks back when its scope ends,
// whether it put the scripted table in place itself or a later Set… did (as
// in a fixture whose SetUp sets it).
TEST(PadScopedJoysticks, TheRealServiceIsBackAfterTheScope) {
    platform::JoystickPosition position;
    // This test does not use the fixture, so it clears the counter itself.
    reads = 0;
    {
        testsupport::ScopedSubstitute joysticks(UseRealJoysticks, SetJoystickSource,
                                                JoystickSource{&ReadScripted});
        // The result does not matter: ReadScripted counts the call even when joystick 0 is
        // unplugged, so reads tells which table was used.
        ReadSourceJoystick(0, position);
        EXPECT_EQ(reads, 1);
    }
    ReadSourceJoystick(0, position);
    EXPECT_EQ(reads, 1) << "the scripted table outlived its guard";
    {
        // Here the guard gets only the restoring function, as in the fixture, and the table is
        // replaced afterwards. The count goes from 1 to 2 inside the scope and must stay at 2
        // after it.
        testsupport::ScopedSubstitute joysticks(UseRealJoysticks);
        SetJoystickSource({&ReadScripted});
        ReadSourceJoystick(0, position);
        EXPECT_EQ(reads, 2);
    }
    ReadSourceJoystick(0, position);
    EXPECT_EQ(reads, 2) << "the scripted table outlived its guard";
}
