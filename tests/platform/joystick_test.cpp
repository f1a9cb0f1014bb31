// Joystick positions read from SDL's virtual joysticks, with unplugging and
// plugging back in. Real joysticks attached to the machine may come first:
// the virtual ones are used by the index they get.
#include <gtest/gtest.h>

#include <SDL.h>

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

}  // namespace
