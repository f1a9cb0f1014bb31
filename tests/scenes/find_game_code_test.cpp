// The find-a-game screen's code field, over a real private session on this
// machine's loopback: a typed address whose host wants a code brings the
// screen back with the field, and what is typed there shows as one dot a
// letter, never as the letters themselves.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "el/el.h"
#include "game/online/online_find.h"
#include "game/online/online_session.h"
#include "game/online/online_status.h"
#include "game/online/program_identity.h"
#include "game/scenes/find_game_screen.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "tests/scenes/scene_run.h"

namespace scenetest {
namespace {

namespace vk = platform::vk;

// The code field's line, where the dots go.
constexpr int CodeTop = 216, CodeBottom = 240, CodeLeft = 64, CodeRight = 592;

class FindGameCode : public SceneRun {
protected:
    void SetUp() override {
        SceneRun::SetUp();
        char error[160];
        host.SetCode("abc-Secret");
        for (int p = 47910; p < 47950 && port == 0; ++p)
            if (host.Host(static_cast<std::uint16_t>(p), ThisProgramIdentity(), error, sizeof error))
                port = static_cast<std::uint16_t>(p);
        ASSERT_NE(port, 0) << error;
        // A joined machine without an address, asking on loopback only.
        SetFindingBroadcast(false);
        OnlineOptions options;
        options.join = true;
        std::FILE* quiet = std::fopen("/dev/null", "w");
        ASSERT_TRUE(OpenOnline(options, quiet));
        std::fclose(quiet);
        ASSERT_EQ(OnlineStateNow(), OnlineState::Finding);
    }
    void TearDown() override {
        CloseOnline();
        host.Close();
        SetFindingBroadcast(true);
        SceneRun::TearDown();
    }
    // One frame of the screen as the game runs it, the host served too.
    void Frame() {
        PumpOnline();
        FindGameScreen();
        net::SessionEvent event;
        for (int n = 0; n < 64 && host.Poll(platform::Milliseconds(), event); ++n) {}
    }
    void Key(int code) {
        Press(code);
        Frame();
        Release(code);
        Frame();
    }
    void Type(const char* text) {
        for (const char* c = text; *c != '\0'; ++c)
            Key(*c == '.'   ? vk::Decimal
                : *c == ':' ? 186
                : *c == '-' ? 189
                : *c >= 'a' ? *c - 'a' + 'A'
                            : *c);
    }
    std::vector<std::uint32_t> CodeLine() {
        std::vector<std::uint32_t> pixels;
        for (int y = CodeTop; y < CodeBottom; ++y)
            for (int x = CodeLeft; x < CodeRight; ++x) pixels.push_back(elDraw::ReadPixel(x, y) & 0xFFFFFF);
        return pixels;
    }
    net::Session host;
    std::uint16_t port = 0;
};

TEST_F(FindGameCode, TheHostsWantBringsTheFieldWhereTheCodeShowsAsDotsOnly) {
    Frame();  // the keys held as the screen comes up
    char address[32];
    std::snprintf(address, sizeof address, "127.0.0.1:%u", static_cast<unsigned>(port));
    Type(address);
    Key(vk::Return);
    ASSERT_EQ(OnlineStateNow(), OnlineState::Joining);
    // The host asks for the code; none was given: back on the screen.
    const std::uint32_t until = platform::Milliseconds() + 5000;
    while (OnlineStateNow() == OnlineState::Joining &&
           static_cast<std::int32_t>(until - platform::Milliseconds()) > 0)
        Frame();
    ASSERT_EQ(OnlineStateNow(), OnlineState::Finding);
    EXPECT_STREQ(OnlineMessage(), "the host wants a code: this session is private (--code WORD)");
    Frame();
    const std::vector<std::uint32_t> empty = CodeLine();
    Type("abc");
    const std::vector<std::uint32_t> abc = CodeLine();
    EXPECT_NE(abc, empty) << "the field shows nothing typed";
    Key(vk::Back);
    EXPECT_NE(CodeLine(), abc) << "Backspace took no letter";
    Key(vk::Back);
    Key(vk::Back);
    EXPECT_EQ(CodeLine(), empty);
    Type("xyz");
    EXPECT_EQ(CodeLine(), abc) << "other letters of the same count look otherwise: the code shows";
    // Escape: back to the list, the field gone, the game still on.
    Key(vk::Escape);
    EXPECT_NE(CodeLine(), abc);
    EXPECT_FALSE(elSystem::HasShutDown());
    EXPECT_EQ(OnlineStateNow(), OnlineState::Finding);
}

}  // namespace
}  // namespace scenetest
