// Joystick positions read from SDL's virtual joysticks: plain joysticks,
// game controllers with their own button order, hats; unplugging and
// plugging back in. Real joysticks attached to the machine may come first:
// the virtual ones are used by the index they get.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "platform/joystick.h"
#include "platform/window.h"

using namespace platform;

namespace {

class Joystick : public ::testing::Test {
protected:
    void SetUp() override {
        JoystickPosition position;
        ReadJoystickPosition(0, position);  // starts the joystick subsystem
        ASSERT_NE(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
        real = SDL_NumJoysticks();
    }
    void TearDown() override {
        if (handle) SDL_JoystickClose(handle);
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    }

    // Attaches a virtual joystick and sets its state; returns its index.
    int Plug(Sint16 x, Sint16 y, int buttons) {
        int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 6, 0);
        EXPECT_GE(index, 0) << SDL_GetError();
        handle = SDL_JoystickOpen(index);
        EXPECT_NE(handle, nullptr) << SDL_GetError();
        Set(x, y, buttons);
        return index;
    }
    void Set(Sint16 x, Sint16 y, int buttons) {
        SDL_JoystickSetVirtualAxis(handle, 0, x);
        SDL_JoystickSetVirtualAxis(handle, 1, y);
        for (int i = 0; i < 6; ++i) SDL_JoystickSetVirtualButton(handle, i, (buttons >> i) & 1);
    }
    // A virtual joystick of the given kind, centred, nothing held.
    int PlugKind(SDL_JoystickType type, int axes, int buttons, int hats) {
        int index = SDL_JoystickAttachVirtual(type, axes, buttons, hats);
        EXPECT_GE(index, 0) << SDL_GetError();
        handle = SDL_JoystickOpen(index);
        EXPECT_NE(handle, nullptr) << SDL_GetError();
        return index;
    }
    void Unplug(int index) {
        SDL_JoystickClose(handle);
        handle = nullptr;
        SDL_JoystickDetachVirtual(index);
    }

    SDL_Joystick* handle = nullptr;
    int real = 0;  // joysticks of the machine, indices 0 .. real - 1
};

TEST_F(Joystick, AbsentJoystickFails) {
    JoystickPosition position;
    EXPECT_FALSE(ReadJoystickPosition(real, position));
    EXPECT_FALSE(ReadJoystickPosition(real + 3, position));
    EXPECT_FALSE(ReadJoystickPosition(-1, position));
    EXPECT_FALSE(ReadJoystickPosition(1000, position));
}

TEST_F(Joystick, AxesShiftedAndFirstFourButtons) {
    int index = Plug(32767, -32768, 0b100101);  // buttons 1, 3 and 6
    ASSERT_EQ(index, real);
    JoystickPosition position;
    ASSERT_TRUE(ReadJoystickPosition(index, position));
    EXPECT_EQ(position.x, 65535u);
    EXPECT_EQ(position.y, 0u);
    EXPECT_EQ(position.buttons, 0b0101u) << "only buttons 1 to 4 count";
    Set(0, -1, 0b1010);
    ASSERT_TRUE(ReadJoystickPosition(index, position));
    EXPECT_EQ(position.x, 32768u);
    EXPECT_EQ(position.y, 32767u);
    EXPECT_EQ(position.buttons, 0b1010u);
    EXPECT_FALSE(ReadJoystickPosition(index + 1, position));
}

TEST_F(Joystick, UnplugAndPlugBackIn) {
    int index = Plug(-32768, 0, 1);
    JoystickPosition position;
    ASSERT_TRUE(ReadJoystickPosition(index, position));
    EXPECT_EQ(position.x, 0u);
    Unplug(index);
    EXPECT_FALSE(ReadJoystickPosition(index, position));
    // The queue takes the device events too.
    Message message;
    while (PeekMessage(message, true)) {}
    EXPECT_FALSE(ReadJoystickPosition(index, position));
    index = Plug(100, 32767, 0b1000);
    ASSERT_TRUE(ReadJoystickPosition(index, position));
    EXPECT_EQ(position.x, 32868u);
    EXPECT_EQ(position.y, 65535u);
    EXPECT_EQ(position.buttons, 0b1000u);
    while (PeekMessage(message, true)) {}
    ASSERT_TRUE(ReadJoystickPosition(index, position));
    EXPECT_EQ(position.buttons, 0b1000u);
}

// A pad's D-pad (a hat) steers like the stick pushed all the way; a held hat
// direction wins over the stick on its axis, a centred hat leaves the stick.
TEST_F(Joystick, HatSteersLikeTheStick) {
    for (SDL_JoystickType type : {SDL_JOYSTICK_TYPE_UNKNOWN, SDL_JOYSTICK_TYPE_GAMECONTROLLER}) {
        SCOPED_TRACE(type == SDL_JOYSTICK_TYPE_UNKNOWN ? "plain joystick" : "game controller");
        const int index = PlugKind(type, 2, 4, 1);
        struct Case {
            Uint8 hat;
            Sint16 x, y;
            std::uint32_t expectX, expectY;
        } cases[] = {
            {SDL_HAT_CENTERED, 0, 0, 32768, 32768},
            {SDL_HAT_RIGHT, 0, 0, 65535, 32768},
            {SDL_HAT_LEFT, 0, 0, 0, 32768},
            {SDL_HAT_DOWN, 0, 0, 32768, 65535},
            {SDL_HAT_UP, 0, 0, 32768, 0},
            {SDL_HAT_RIGHTUP, 0, 0, 65535, 0},
            {SDL_HAT_LEFTDOWN, 0, 0, 0, 65535},
            {SDL_HAT_CENTERED, -32768, 32767, 0, 65535},
            {SDL_HAT_RIGHT, -32768, 32767, 65535, 65535},
            {SDL_HAT_UP, 100, 0, 32868, 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(static_cast<int>(c.hat));
            SDL_JoystickSetVirtualHat(handle, 0, c.hat);
            SDL_JoystickSetVirtualAxis(handle, 0, c.x);
            SDL_JoystickSetVirtualAxis(handle, 1, c.y);
            JoystickPosition position;
            ASSERT_TRUE(ReadJoystickPosition(index, position));
            EXPECT_EQ(position.x, c.expectX);
            EXPECT_EQ(position.y, c.expectY);
            EXPECT_EQ(position.buttons, 0u);
        }
        Unplug(index);
        Message message;
        while (PeekMessage(message, true)) {}
    }
}

// A game controller whose driver numbers its buttons north, west, east,
// south and its stick's axes the other way round: buttons 1 to 4 are still
// south, east, west and north, x and y still the stick's.
TEST_F(Joystick, GameControllerButtonsByTheirPlaceNotTheirNumber) {
    // A pad of its own make (vendor and product), so that the mapping below is its.
    SDL_VirtualJoystickDesc pad;
    SDL_zero(pad);
    pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    pad.naxes = 2;
    pad.nbuttons = 4;
    pad.nhats = 1;
    pad.vendor_id = 0x1234;
    pad.product_id = 0x5678;
    pad.name = "Reversed pad";
    const int index = SDL_JoystickAttachVirtualEx(&pad);
    ASSERT_GE(index, 0) << SDL_GetError();
    handle = SDL_JoystickOpen(index);
    ASSERT_NE(handle, nullptr) << SDL_GetError();
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
    const std::string mapping = std::string(guid) +
                                ",Reversed pad,a:b3,b:b2,x:b1,y:b0,leftx:a1,lefty:a0,dpup:h0.1,dpright:h0.2,"
                                "dpdown:h0.4,dpleft:h0.8,";
    ASSERT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(index));
    struct Case {
        const char* name;
        int rawButton;
        std::uint32_t expected;
    } cases[] = {
        {"south (driver's 3)", 3, 0b0001},
        {"east (driver's 2)", 2, 0b0010},
        {"west (driver's 1)", 1, 0b0100},
        {"north (driver's 0)", 0, 0b1000},
    };
    JoystickPosition position;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 4; ++i) SDL_JoystickSetVirtualButton(handle, i, i == c.rawButton);
        ASSERT_TRUE(ReadJoystickPosition(index, position));
        EXPECT_EQ(position.buttons, c.expected);
    }
    for (int i = 0; i < 4; ++i) SDL_JoystickSetVirtualButton(handle, i, 0);
    SDL_JoystickSetVirtualAxis(handle, 1, 32767);   // the stick's x on this pad
    SDL_JoystickSetVirtualAxis(handle, 0, -32768);  // and its y
    ASSERT_TRUE(ReadJoystickPosition(index, position));
    EXPECT_EQ(position.x, 65535u);
    EXPECT_EQ(position.y, 0u);
    EXPECT_EQ(position.buttons, 0u);
    SDL_JoystickSetVirtualHat(handle, 0, SDL_HAT_LEFTDOWN);  // mapped as its D-pad
    ASSERT_TRUE(ReadJoystickPosition(index, position));
    EXPECT_EQ(position.x, 0u);
    EXPECT_EQ(position.y, 65535u);
}

// A joystick SDL does not know as a game controller keeps its raw numbering:
// axes 0 and 1, buttons 1 to 4 its first four.
TEST_F(Joystick, PlainJoystickKeepsItsOwnAxesAndButtons) {
    const int index = PlugKind(SDL_JOYSTICK_TYPE_UNKNOWN, 3, 6, 0);
    ASSERT_FALSE(SDL_IsGameController(index));
    for (int raw = 0; raw < 6; ++raw) {
        SCOPED_TRACE(raw);
        for (int i = 0; i < 6; ++i) SDL_JoystickSetVirtualButton(handle, i, i == raw);
        JoystickPosition position;
        ASSERT_TRUE(ReadJoystickPosition(index, position));
        EXPECT_EQ(position.buttons, raw < 4 ? 1u << raw : 0u);
    }
    SDL_JoystickSetVirtualAxis(handle, 0, -32768);
    SDL_JoystickSetVirtualAxis(handle, 1, 32767);
    SDL_JoystickSetVirtualAxis(handle, 2, -32768);  // other axes are ignored
    JoystickPosition position;
    ASSERT_TRUE(ReadJoystickPosition(index, position));
    EXPECT_EQ(position.x, 0u);
    EXPECT_EQ(position.y, 65535u);
}

}  // namespace
