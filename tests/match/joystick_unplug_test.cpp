// A player's joystick pulled out and plugged back in mid-match: SDL's virtual
// joystick read through the platform's joystick service, as the game does.
#include <SDL.h>

#include "common/input/joystick_source.h"
#include "platform/joystick.h"
#include "platform/window.h"
#include "tests/match/match_fixture.h"

namespace matchtest {
namespace {

class JoystickMidMatch : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        UseRealJoysticks();
        platform::JoystickPosition position;
        platform::ReadJoystickPosition(0, position);  // starts the joystick service
        // Joysticks of the machine come first; the virtual one takes the next index.
    }
    void TearDown() override {
        if (handle != nullptr) SDL_JoystickClose(handle);
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
        MatchTest::TearDown();
    }
    void Plug(Sint16 x, Sint16 y) {
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        handle = SDL_JoystickOpen(index);
        ASSERT_NE(handle, nullptr) << SDL_GetError();
        SDL_JoystickSetVirtualAxis(handle, 0, x);
        SDL_JoystickSetVirtualAxis(handle, 1, y);
    }
    void Unplug() {
        SDL_JoystickClose(handle);
        handle = nullptr;
        SDL_JoystickDetachVirtual(index);
    }
    // A frame as the game runs it: waiting messages first (device events among them).
    void GameFrame() {
        platform::Message message;
        while (platform::PeekMessage(message, true)) platform::DispatchMessage(message);
        Frame();
    }

    SDL_Joystick* handle = nullptr;
    int index = -1;
};

TEST_F(JoystickMidMatch, FigureRunsOnWhileUnpluggedAndSteersAgainAfterTheReplug) {
    Plug(0, 32767);  // stick down
    playerDevice[0] = 1;
    playerJoystick[0] = index;
    EnterMatch(2, false, 0);
    for (int frame = 0; frame < 8; ++frame) GameFrame();
    ASSERT_EQ(matchState, 1);
    ASSERT_EQ(spriteTable[0].direction, 2) << "the joystick steers down";
    ASSERT_EQ(playerOut[0], 0);

    Unplug();
    GameFrame();
    EXPECT_EQ(playerPad[0].now, 0);
    EXPECT_EQ(playerPad[0].released, PadDown) << "one release of what was held";
    for (int frame = 0; frame < 10; ++frame) {
        const std::int32_t y = spriteTable[0].y;
        GameFrame();
        EXPECT_EQ(playerPad[0].now, 0);
        EXPECT_EQ(playerPad[0].released, 0);
        EXPECT_EQ(spriteTable[0].direction, 2) << "runs on as with nothing held";
        EXPECT_EQ(spriteTable[0].y, y + 3);
    }
    EXPECT_EQ(playerOut[0], 0);

    const int before = index;
    Plug(32767, 0);  // back in, stick right
    ASSERT_EQ(index, before) << "plugged back in at the same index";
    GameFrame();
    EXPECT_EQ(playerPad[0].now, PadRight);
    const std::int32_t x = spriteTable[0].x;
    for (int frame = 0; frame < 4; ++frame) GameFrame();
    EXPECT_EQ(spriteTable[0].direction, 0) << "steers again after the replug";
    EXPECT_EQ(spriteTable[0].x, x + 12);
    EXPECT_EQ(playerOut[0], 0);
}

}  // namespace
}  // namespace matchtest
