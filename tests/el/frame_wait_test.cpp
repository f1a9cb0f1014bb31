// Frame pacing with an injected millisecond clock.
#include <SDL.h>
#include <vector>
#include "el/testing.h"
#include "tests/el/fixture.h"
#include "tests/support/scoped_substitute.h"

namespace eltest {
namespace {

std::uint32_t now = 0;
std::vector<std::uint32_t> sleeps;
int polls = 0;

std::uint32_t Now() { return now; }
void Sleep(std::uint32_t ms) {
    sleeps.push_back(ms);
    now += ms;
}
void Yield() {
    ++polls;
    ++now;  // each poll step lets one millisecond pass
}

class FrameWait : public ElTest {
protected:
    void SetUp() override {
        ElTest::SetUp();
        now = 1000;
        sleeps.clear();
        polls = 0;
        elSystem::SetFramePeriod(16);
        elSystem::SetClock({Now, Sleep, Yield});  // the period starts now
    }
    testsupport::ScopedSubstitute clock{elSystem::UseRealClock};
    // Runs a frame of `work` ms and the wait after it; gives the frame's length.
    std::uint32_t Frame(std::uint32_t work) {
        std::uint32_t start = now;
        sleeps.clear();
        polls = 0;
        now += work;
        elSystem::FrameWait();
        return now - start;
    }
};

TEST_F(FrameWait, ShortFrameSleepsTheRestLessThreeThenPolls) {
    EXPECT_EQ(Frame(5), 16u);
    EXPECT_EQ(sleeps, std::vector<std::uint32_t>{8});
    EXPECT_EQ(polls, 3);
}

TEST_F(FrameWait, FrameOfSixteenOrMoreDoesNotWait) {
    for (std::uint32_t work : {16u, 17u, 40u}) {
        EXPECT_EQ(Frame(work), work);
        EXPECT_TRUE(sleeps.empty());
        EXPECT_EQ(polls, 0);
    }
}

TEST_F(FrameWait, RestOfThreeOrLessIsPolledOnly) {
    EXPECT_EQ(Frame(13), 16u);
    EXPECT_TRUE(sleeps.empty());
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(Frame(15), 16u);
    EXPECT_TRUE(sleeps.empty());
}

TEST_F(FrameWait, PeriodIsMeasuredFromTheEndOfThePreviousWait) {
    Frame(30);  // long frame: ends at its own end, no catching up later
    EXPECT_EQ(Frame(2), 16u);
    EXPECT_EQ(sleeps, std::vector<std::uint32_t>{11});
    // Time spent outside FrameWait counts toward the next frame.
    EXPECT_EQ(Frame(10), 16u);
    EXPECT_EQ(sleeps, std::vector<std::uint32_t>{3});
}

TEST_F(FrameWait, PeriodCanBeChanged) {
    elSystem::SetFramePeriod(30);
    EXPECT_EQ(Frame(5), 30u);
    EXPECT_EQ(sleeps, std::vector<std::uint32_t>{22});
    elSystem::SetFramePeriod(16);
}

TEST_F(FrameWait, ClockWrapAroundKeepsThePeriod) {
    now = 0xFFFFFFF8u;
    elSystem::SetClock({Now, Sleep, Yield});
    EXPECT_EQ(Frame(4), 16u);
    EXPECT_EQ(sleeps, std::vector<std::uint32_t>{9});
}

TEST(FrameWaitRealClock, WaitsAboutOnePeriod) {
    elSystem::UseRealClock();
    elSystem::SetFramePeriod(16);
    elSystem::FrameWait();
    std::uint32_t start = SDL_GetTicks();
    elSystem::FrameWait();
    elSystem::FrameWait();
    std::uint32_t took = SDL_GetTicks() - start;
    EXPECT_GE(took, 31u);
    EXPECT_LT(took, 500u);
}

}  // namespace
}  // namespace eltest
