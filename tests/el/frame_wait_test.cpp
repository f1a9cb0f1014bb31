// Frame pacing: the schedule's arithmetic, and the wait on an injected clock.
#include <SDL.h>
#include <cstdint>
#include <random>
#include <string>
#include <vector>
#include "el/frame_schedule.h"
#include "el/testing.h"
#include "tests/el/fixture.h"
#include "tests/support/scoped_substitute.h"

namespace eltest {
namespace {

constexpr std::uint64_t Ms = 1000000;  // ns
constexpr std::uint64_t Us = 1000;     // ns
constexpr std::uint64_t Period = 16 * Ms;
constexpr std::uint64_t Ahead = el::FrameWakeAhead;

TEST(FrameSchedule, WhereEachFrameEndsAndWhereTheNextDeadlineGoes) {
    struct Case {
        const char* what;
        std::uint64_t now;  // when the frame's work is done; the deadline is 100 ms
        std::uint64_t end;
        std::uint64_t next;
    } cases[] = {
        {"early: waits for the deadline", 90 * Ms, 100 * Ms, 116 * Ms},
        {"a period early", 84 * Ms, 100 * Ms, 116 * Ms},
        {"on the deadline", 100 * Ms, 100 * Ms, 116 * Ms},
        {"late: the next frame makes up for it", 105 * Ms, 100 * Ms, 116 * Ms},
        {"late by less than a period", 116 * Ms - 1, 100 * Ms, 116 * Ms},
        {"late by a period: new schedule", 116 * Ms, 116 * Ms, 132 * Ms},
        {"late by more: new schedule", 140 * Ms, 140 * Ms, 156 * Ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        el::FrameSchedule schedule;
        schedule.Start(84 * Ms, Period);
        EXPECT_EQ(schedule.End(c.now, Period), c.end);
        EXPECT_EQ(schedule.deadline, c.next);
    }
}

TEST(FrameSchedule, DeadlinesAdvanceByThePeriodWhateverTheFramesTook) {
    el::FrameSchedule schedule;
    schedule.Start(0, Period);
    const std::uint64_t done[] = {1 * Ms, 31 * Ms, 0, 15 * Ms, 10 * Ms};  // after each deadline
    std::uint64_t deadline = Period;
    for (std::uint64_t after : done) {
        EXPECT_EQ(schedule.End(deadline - Period + after, Period), deadline);
        deadline += Period;
    }
}

TEST(FrameSchedule, ClockThatWrapsKeepsTheSchedule) {
    el::FrameSchedule schedule;
    schedule.Start(~std::uint64_t{0} - 10 * Ms, Period);
    EXPECT_EQ(schedule.End(~std::uint64_t{0}, Period), 6 * Ms - 1);  // 16 ms after the start
    EXPECT_EQ(schedule.End(24 * Ms, Period), 22 * Ms - 1);           // late by 2 ms: kept
}

// The injected clock: reading it lets `readStep` pass, a yield `yieldStep`,
// and a sleep wakes `wakeLate` after its target (before it, when negative).
std::uint64_t now = 0;
std::uint64_t readStep = 0;
std::uint64_t yieldStep = 10 * Us;
std::int64_t wakeLate = 0;
std::vector<std::uint64_t> sleeps;
int yields = 0;

std::uint64_t Now() {
    const std::uint64_t read = now;
    now += readStep;
    return read;
}
void SleepUntil(std::uint64_t ns) {
    sleeps.push_back(ns);
    const std::uint64_t wake = ns + static_cast<std::uint64_t>(wakeLate);
    if (el::FrameSchedule::Before(now, wake)) now = wake;
}
void Yield() {
    ++yields;
    now += yieldStep;
}

class FrameWait : public ElTest {
protected:
    void SetUp() override {
        ElTest::SetUp();
        now = 1000 * Ms;
        readStep = 0;
        yieldStep = 10 * Us;
        wakeLate = 0;
        elSystem::SetFramePeriod(16);
        elSystem::SetClock({Now, SleepUntil, Yield});  // the first frame ends 16 ms from now
        start = now;
    }
    void TearDown() override {
        elSystem::SetFramePeriod(16);
        ElTest::TearDown();
    }
    testsupport::ScopedSubstitute clock{elSystem::UseRealClock};
    // Runs a frame of `work` ns and the wait after it; gives the frame's length.
    std::uint64_t Frame(std::uint64_t work) {
        const std::uint64_t begin = now;
        sleeps.clear();
        yields = 0;
        now += work;
        elSystem::FrameWait();
        return now - begin;
    }
    std::uint64_t start = 0;
};

TEST_F(FrameWait, ShortFrameSleepsToJustBeforeTheDeadlineThenYieldsUntilIt) {
    EXPECT_EQ(Frame(5 * Ms), Period);
    EXPECT_EQ(sleeps, std::vector<std::uint64_t>{start + Period - Ahead});
    EXPECT_EQ(yields, static_cast<int>(Ahead / yieldStep));
}

TEST_F(FrameWait, RestShorterThanTheWakeAheadIsYieldedOnly) {
    EXPECT_EQ(Frame(Period - Ahead + 10 * Us), Period);
    EXPECT_TRUE(sleeps.empty());
    EXPECT_EQ(yields, static_cast<int>(Ahead / yieldStep) - 1);
}

TEST_F(FrameWait, WithoutAYieldStepTheClockIsOnlyRead) {
    elSystem::SetClock({Now, SleepUntil, nullptr});
    readStep = 1 * Us;
    const std::uint64_t begin = now;
    now += 3 * Ms;
    elSystem::FrameWait();
    EXPECT_GE(now - begin, Period);
    EXPECT_LT(now - begin, Period + 3 * Us);
}

TEST_F(FrameWait, FramesEndOnTheScheduleWhereverTheSleepWakes) {
    // The k-th frame ends on start + k periods, however long its work took
    // and however late within the wake-ahead the sleep woke; a sleep that
    // wakes past the deadline makes that frame late, not the ones after it.
    struct Case {
        std::uint64_t work;
        std::int64_t wakeLate;
        bool late;
    } cases[] = {
        {1 * Ms, 0, false},
        {15 * Ms, 0, false},
        {8 * Ms, 100 * Us, false},
        {0, static_cast<std::int64_t>(Ahead), false},
        {8 * Ms, static_cast<std::int64_t>(Ahead + 2 * Ms), true},  // 2 ms late
        {2 * Ms, 0, false},                                         // 14 ms: catches up
        {3 * Ms, -static_cast<std::int64_t>(Ms), false},            // woke early: still waits
        {Period - 1, 0, false},
    };
    std::uint64_t deadline = start;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.work) + " ns of work, sleep late by " + std::to_string(c.wakeLate));
        deadline += Period;
        wakeLate = c.wakeLate;
        Frame(c.work);
        EXPECT_GE(now, deadline + (c.late ? 2 * Ms : 0));
        EXPECT_LT(now, deadline + (c.late ? 2 * Ms + 1 : yieldStep));
    }
}

TEST_F(FrameWait, FrameLateByLessThanAPeriodIsMadeUpByTheNext) {
    EXPECT_EQ(Frame(20 * Ms), 20 * Ms);
    EXPECT_TRUE(sleeps.empty());
    EXPECT_EQ(yields, 0);
    EXPECT_EQ(Frame(2 * Ms), 12 * Ms);  // ends 32 ms after the start
    EXPECT_EQ(Frame(2 * Ms), Period);
}

TEST_F(FrameWait, FrameLateByAPeriodOrMoreStartsANewScheduleInsteadOfRushing) {
    for (std::uint64_t work : {32 * Ms, 40 * Ms, 1000 * Ms}) {
        SCOPED_TRACE(work);
        EXPECT_EQ(Frame(work), work);
        EXPECT_EQ(yields, 0);
        // A full period from the late frame's end, every one after it too.
        for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(Frame(1 * Ms), Period);
    }
}

TEST_F(FrameWait, NoFrameEndsBeforeItsDeadline) {
    // Random work and wake-ups: no frame ends before its deadline, a whole
    // number of periods from its schedule's start, and a frame is shorter
    // than the period only by as much as the one before it ended late.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint64_t> work(0, 40 * Ms);
    std::uniform_int_distribution<std::int64_t> late(-2 * static_cast<std::int64_t>(Ms), 2 * Ms);
    std::uint64_t deadline = start + Period;  // of the schedule as the test follows it
    std::uint64_t previousLateness = 0;
    for (int frame = 0; frame < 2000; ++frame) {
        wakeLate = late(random);
        const std::uint64_t length = Frame(work(random));
        // Work that overran by a period or more started a new schedule.
        if (now >= deadline + Period) deadline = now;
        ASSERT_GE(now, deadline) << "frame " << frame;
        ASSERT_GE(length + previousLateness, Period) << "frame " << frame;
        previousLateness = now - deadline;
        deadline += Period;
    }
}

TEST_F(FrameWait, PeriodCanBeChanged) {
    elSystem::SetFramePeriod(30);
    elSystem::SetClock({Now, SleepUntil, Yield});
    EXPECT_EQ(Frame(5 * Ms), 30 * Ms);
    EXPECT_EQ(Frame(5 * Ms), 30 * Ms);
}

TEST_F(FrameWait, ClockWrapAroundKeepsThePeriod) {
    now = ~std::uint64_t{0} - 8 * Ms;
    elSystem::SetClock({Now, SleepUntil, Yield});
    EXPECT_EQ(Frame(4 * Ms), Period);
    EXPECT_EQ(Frame(4 * Ms), Period);
}

TEST(FrameWaitRealClock, WaitsAboutOnePeriod) {
    // The schedule starts after begin, so two waits end at least two periods
    // after it however late this process is scheduled in between.
    elSystem::SetFramePeriod(16);
    std::uint32_t begin = SDL_GetTicks();
    elSystem::UseRealClock();
    elSystem::FrameWait();
    elSystem::FrameWait();
    std::uint32_t took = SDL_GetTicks() - begin;
    EXPECT_GE(took, 31u);
    EXPECT_LT(took, 500u);
}

}  // namespace
}  // namespace eltest
