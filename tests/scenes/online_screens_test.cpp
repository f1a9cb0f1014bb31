// The set-up screens of a hosted session: what they show beyond the local
// game's, and that it stays inside the backdrop's plain field.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "el/testing.h"
#include "game/base/scene_state.h"
#include "game/match/match_settings.h"
#include "game/online/online_session.h"
#include "game/online/online_settings.h"
#include "game/online/online_status.h"
#include "platform/keyboard.h"
#include "tests/scenes/scene_run.h"

namespace scenetest {
namespace {

// A session hosted on a free port of this machine (nothing is sent: the
// router is not asked either).
class HostedScreens : public SceneRun {
protected:
    void SetUp() override {
        SceneRun::SetUp();
        OnlineOptions options;
        options.host = true;
        options.portMapping = false;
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

// The seats' colours as the figures have them (assets/sprites/players.txt).
constexpr std::uint32_t seatColour[4] = {0xE69F00, 0x56B4E9, 0xF0E442, 0xCC79A7};

int PixelsOf(std::uint32_t colour, int left, int top, int right, int bottom) {
    const std::uint32_t* screen = elDraw::BackBuffer();
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) count += (screen[y * 640 + x] & 0xFFFFFF) == colour;
    return count;
}

struct SeatCase {
    const char* what;
    int players;
    int kind[4];  // 0 human here, 1 computer, 2 another machine's
    std::uint8_t seats;
};
const SeatCase seatCases[] = {
    {"two players here", 2, {0, 0, 0, 0}, 0x03},
    {"player 2 another machine's", 2, {0, 2, 0, 0}, 0x01},
    {"players 1 and 3 here of four", 4, {0, 1, 0, 2}, 0x05},
    {"only the computer and other machines", 3, {1, 2, 2, 0}, 0x00},
};

// The host's title names the seats it plays in the next match, each in its
// own colour under the items, and no other seat's colour is there.
TEST_F(HostedScreens, TheTitleShowsTheHostsOwnSeatsInTheirColours) {
    for (const SeatCase& c : seatCases) {
        SCOPED_TRACE(c.what);
        ClearOnlineMessage();
        Enter(SceneTitle);
        playerCount = c.players;
        for (int s = 0; s < 4; ++s) {
            playerIsCom[s] = c.kind[s] == 1;
            seatIsRemote[s] = c.kind[s] == 2;
        }
        Frames(1);
        for (int s = 0; s < 4; ++s) {
            const int shown = PixelsOf(seatColour[s], 40, 388, FieldRight, FieldBottom);
            if ((c.seats & 1u << s) != 0)
                EXPECT_GT(shown, 100) << "seat " << s;
            else
                EXPECT_EQ(shown, 0) << "seat " << s;
        }
        // Nothing of the title's text leaves the plain field.
        EXPECT_EQ(Differing(0, FieldBottom, 640, 480, Backdrop), 0);
        EXPECT_EQ(Differing(FieldRight, 100, 640, 480, Backdrop), 0);
    }
}

struct SeatTextCase {
    std::uint8_t seats;
    std::vector<std::pair<std::string, int>> lines;  // text and the seat whose colour it has
};

// The waiting screens' words for a set of seats: one line a seat in its
// colour, or that the machine watches.
TEST(SeatLines, EachSeatIsALineInItsColourAndNoneIsWatching) {
    const SeatTextCase cases[] = {
        {0x02, {{"you play sky blue", 1}}},
        {0x09, {{"you play orange", 0}, {"you play reddish purple", 3}}},
        {0x04, {{"you play yellow", 2}}},
        {0x00, {{"you watch", -1}}},
    };
    for (const SeatTextCase& c : cases) {
        SCOPED_TRACE(int(c.seats));
        OnlineSeatLine lines[4];
        const int count = OnlineSeatLines(c.seats, lines, 4);
        std::vector<std::pair<std::string, int>> got;
        for (int i = 0; i < count; ++i) got.emplace_back(lines[i].text, lines[i].seat);
        EXPECT_EQ(got, c.lines);
    }
    OnlineSeatLine one[1];
    EXPECT_EQ(OnlineSeatLines(0x0F, one, 1), 1) << "no more lines than room";
    EXPECT_STREQ(one[0].text, "you play orange");
}

}  // namespace
}  // namespace scenetest
