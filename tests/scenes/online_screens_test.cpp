// The set-up screens of a hosted session: what they show beyond the local
// game's, and that it stays inside the backdrop's plain field.
#include <gtest/gtest.h>

#include <cstdio>

#include "game/base/scene_state.h"
#include "game/match/match_settings.h"
#include "game/online/online_session.h"
#include "game/online/online_status.h"
#include "platform/keyboard.h"
#include "tests/scenes/scene_run.h"

namespace scenetest {
namespace {

// A session hosted on a free port of this machine (nothing is sent).
class HostedScreens : public SceneRun {
protected:
    void SetUp() override {
        SceneRun::SetUp();
        OnlineOptions options;
        options.host = true;
        for (int port = 47950; port < 47990 && !hosting; ++port) {
            options.port = static_cast<std::uint16_t>(port);
            std::FILE* quiet = std::fopen("/dev/null", "w");
            hosting = OpenOnline(options, quiet);
            std::fclose(quiet);
        }
        ASSERT_TRUE(hosting);
    }
    void TearDown() override {
        CloseOnline();
        SceneRun::TearDown();
    }
    bool hosting = false;
};

// The backdrop's plain field ends at x 608: the trails round its edge start there.
constexpr int FieldRight = 608;
constexpr int FieldBottom = 448;

TEST_F(HostedScreens, EveryRowOfThePlayerKindsFitsThePlainField) {
    Enter(ScenePlayerKinds);
    playerCount = 4;
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        Frames(1);
        EXPECT_EQ(Differing(FieldRight, 120 + 64 * row, 640, 168 + 64 * row, Backdrop), 0);
        // The NET box is there, left of the edge.
        EXPECT_GT(Differing(FieldRight - 120, 120 + 64 * row, FieldRight, 168 + 64 * row, Backdrop), 0);
        Tap(platform::vk::Down);
    }
}

TEST_F(HostedScreens, TheSessionTextUnderTheRowsStaysInThePlainField) {
    SetOnlineMessage("refused the machine at 192.0.2.33:45377: its data files differ, and more words after");
    for (const int players : {2, 4}) {
        SCOPED_TRACE(players);
        Enter(ScenePlayerKinds);
        playerCount = players;
        Frames(2);
        // Text under the rows (the addresses at least), nothing below the field or right of it.
        EXPECT_GT(Differing(40, 124 + 64 * players, FieldRight, 124 + 64 * players + 16, Backdrop), 0);
        EXPECT_EQ(Differing(0, FieldBottom, 640, 480, Backdrop), 0);
        EXPECT_EQ(Differing(FieldRight, 100, 640, 480, Backdrop), 0);
    }
}

}  // namespace
}  // namespace scenetest
