// Pads reading joysticks through SDL virtual joysticks: thresholds, buttons, a
// failing read, and unplugging and plugging back in during play.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "common/input/pad.h"
#include "platform/window.h"

namespace {

// Platform axis value (0..65535, centre 32768) as the SDL axis value.
Sint16 Axis(std::uint32_t value) { return static_cast<Sint16>(static_cast<int>(value) - 32768); }

class PadJoystick : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        Attach();
    }
    void TearDown() override {
        Detach();
        Pump();
    }

    void Attach() {
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        device = SDL_JoystickOpen(index);
        ASSERT_NE(device, nullptr) << SDL_GetError();
        Pump();
    }
    void Detach() {
        if (device != nullptr) SDL_JoystickClose(device);
        device = nullptr;
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        index = -1;
    }
    // What a frame's message handling does: take every waiting message.
    static void Pump() {
        SDL_JoystickUpdate();
        platform::Message message;
        while (platform::PeekMessage(message, true)) {
            if (message.message != platform::msg::Quit) platform::DispatchMessage(message);
        }
    }
    void Set(std::uint32_t x, std::uint32_t y, int buttons) {
        SDL_JoystickSetVirtualAxis(device, 0, Axis(x));
        SDL_JoystickSetVirtualAxis(device, 1, Axis(y));
        for (int b = 0; b < 4; ++b) SDL_JoystickSetVirtualButton(device, b, (buttons >> b) & 1);
        Pump();
    }

    int index = -1;
    SDL_Joystick* device = nullptr;
};

}  // namespace

TEST_F(PadJoystick, AxesAndButtons) {
    struct Case {
        std::uint32_t x, y;
        int buttons;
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
        {65535, 65535, 15, 0xF0 | PadRight | PadDown},
    };
    for (const Case& c : cases) {
        Set(c.x, c.y, c.buttons);
        EXPECT_EQ(ReadJoystick(index), c.bits) << "x " << c.x << " y " << c.y << " buttons " << c.buttons;
    }
    EXPECT_EQ(ReadJoystick(index + 1), 0);
    EXPECT_EQ(ReadJoystick(-1), 0);
}

TEST_F(PadJoystick, UnplugReleasesEverythingAndReplugWorksAgain) {
    const std::int32_t keys[8] = {39, 37, 40, 38, 13, -128, -128, -128};
    PadState pad{};
    Set(65535, 32768, 1);
    UpdatePad(pad, keys, index + 1);
    EXPECT_EQ(pad.now, PadRight | PadA);
    EXPECT_EQ(pad.pushed, PadRight | PadA);

    Detach();
    Pump();
    UpdatePad(pad, keys, index + 1);
    EXPECT_EQ(pad.now, 0);
    EXPECT_EQ(pad.released, PadRight | PadA);
    UpdatePad(pad, keys, 1);
    EXPECT_EQ(pad.released, 0);

    Attach();
    Set(32768, 0, 2);
    UpdatePad(pad, keys, index + 1);
    EXPECT_EQ(pad.now, PadUp | PadB);
    EXPECT_EQ(pad.pushed, PadUp | PadB);
}
