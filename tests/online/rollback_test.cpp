// The rollback engine over a scripted network: whatever the delay, jitter,
// reordering and loss, every frame that all inputs confirm equals the
// straight local run of the same inputs, on every machine; the present is
// always shown; guessing stops at eight frames; a differing machine stops
// the match everywhere; a silent machine's seat goes to the computer.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/online/fake_network.h"

namespace {

// One row of the table below. `what` goes into the failure messages, and `machines` is used both
// as the machine count and as the seat count, so each machine plays one seat.
struct NetCase {
    const char* what;
    int machines;
    int inputDelay;
    LinkConditions link;
};

// With a frame of about 16 ms, an input delay of 2 hides some 32 ms. The 40 ms rows therefore have
// to guess a little, and the 100 ms row about four frames, still below the limit of eight. An
// input delay of 4 hides about 64 ms, more than 30 + 25, so that row is about order rather than
// lateness.
const NetCase cases[] = {
    {"two machines, 40 ms +- 10, 2 % loss", 2, 2, {40, 10, 0.02}},
    {"four machines, 40 ms +- 10, 2 % loss", 4, 2, {40, 10, 0.02}},
    {"four machines, 100 ms", 4, 2, {100, 5, 0.0}},
    {"three machines, no delay, no input delay", 3, 0, {0, 0, 0.0}},
    {"two machines, input delay 4, much reordering", 2, 4, {30, 25, 0.0}},
    {"four machines, a fifth of all datagrams lost", 4, 1, {20, 5, 0.2}},
};

TEST(Rollback, ConfirmedFramesEqualTheStraightRunOnEveryMachine) {
    constexpr std::uint32_t Frames = 1200;
    for (const NetCase& c : cases) {
        FakeNetwork network(c.machines, c.machines, c.inputDelay, Frames + 100);
        SetAllLinks(network, c.link);
        network.Start();
        // The second argument bounds the run, so a match that stalls ends here and fails the frame
        // check below instead of hanging the test.
        network.RunUntil(Frames, 120000);
        for (auto& m : network.machines) {
            EXPECT_FALSE(m->engine.Stopped()) << c.what << ": " << m->engine.StopMessage();
            EXPECT_GE(m->engine.Frame(), Frames) << c.what;
        }
        ExpectConfirmedFramesStraight(network, Frames, c.what);
    }
}

TEST(Rollback, ThePresentIsShownOnceAFrameInOrder) {
    FakeNetwork network(3, 3, 2, 700);
    SetAllLinks(network, {40, 10, 0.02});
    network.Start();
    network.RunUntil(600, 60000);
    for (auto& m : network.machines) {
        const auto& shown = m->simulation.shownFrames;
        ASSERT_GE(shown.size(), 600u);
        // The toy simulation counts a frame before it records it, so the first entry is frame 1. A
        // frame shown again after a rewind, or one skipped, would shift every later entry and fail
        // here.
        for (std::size_t i = 0; i < shown.size(); ++i) ASSERT_EQ(shown[i].frame, i + 1);
    }
}

TEST(Rollback, WithoutAGuessToMakeEveryShownFrameIsTheStraightRun) {
    // Inputs arrive before their frame: nothing is ever guessed, nothing rewound.
    FakeNetwork network(2, 2, 2, 700);
    SetAllLinks(network, {4, 1, 0.0});
    network.Start();
    network.RunUntil(600, 60000);
    const std::vector<std::uint64_t> straight = network.StraightRun(600);
    for (auto& m : network.machines) {
        // The shown list keeps the hash each frame had when it was presented, while `after` is
        // overwritten when a frame is run again. Only this list can reveal a wrong guess that was
        // corrected later.
        for (const auto& s : m->simulation.shownFrames) {
            // The engine may have run past frame 600, but the straight run was only asked for that
            // far.
            if (s.frame < 600) { ASSERT_EQ(s.hash, straight[s.frame]) << "frame " << s.frame; }
        }
        EXPECT_EQ(m->engine.Stats().rollbacks, 0u);
    }
}

TEST(Rollback, LateInputsAreGuessedAndCorrected) {
    FakeNetwork network(2, 2, 1, 700);
    // One frame of input delay hides about 16 ms of the 60, so inputs come in nearly three frames
    // after they are needed.
    SetAllLinks(network, {60, 0, 0.0});
    network.Start();
    network.RunUntil(600, 60000);
    for (auto& m : network.machines) {
        EXPECT_GT(m->engine.Stats().rollbacks, 10u);
        // Loading a snapshot restores the state but not `runs`, so the count keeps growing through
        // rewinds while the frame number goes back. Without reruns the two would be equal.
        EXPECT_GT(m->simulation.runs, m->engine.Frame());  // frames were run again
    }
    ExpectConfirmedFramesStraight(network, 600, "60 ms");
}

TEST(Rollback, AtMostEightFramesAreGuessedThenTheMachineWaits) {
    FakeNetwork network(2, 2, 0, 500);
    // 400 ms is about 25 frames and no input delay hides any of it. Guessing eight frames cannot
    // bridge that, so both machines must spend many ticks waiting.
    SetAllLinks(network, {400, 0, 0.0});
    network.Start();
    network.RunUntil(300, 120000);
    for (auto& m : network.machines) {
        EXPECT_LE(m->engine.Stats().longestPrediction, MaxPrediction);
        EXPECT_GT(m->engine.Stats().waitedForInput, 100u);
        EXPECT_LE(m->engine.Stats().DepthMax(), MaxPrediction);
    }
    ExpectConfirmedFramesStraight(network, 300, "400 ms");
}

TEST(Rollback, AMachineThatRunsFastWaitsAFrameNowAndThenNeverTwoInARow) {
    FakeNetwork network(2, 2, 2, 2500);
    SetAllLinks(network, {40, 5, 0.0});
    network.machines[0]->periodMs = 15.0;  // a clock 6 % fast
    network.Start();
    network.RunUntil(2000, 200000);
    const auto& results = network.machines[0]->results;
    int waits = 0;
    // Starts at 1 because each tick is compared with the one before it.
    for (std::size_t i = 1; i < results.size(); ++i) {
        ASSERT_FALSE(results[i] == TickResult::WaitedForTime && results[i - 1] == TickResult::WaitedForTime)
            << i;
        if (results[i] == TickResult::WaitedForTime) ++waits;
    }
    // Gaining one frame in sixteen over 2000 frames makes about 125 waits if all of the gain is
    // given back, so 50 leaves ample room.
    EXPECT_GT(waits, 50);  // about one frame in sixteen
    const std::uint32_t a = network.machines[0]->engine.Frame(), b = network.machines[1]->engine.Frame();
    // The frame numbers are unsigned, so the smaller is taken from the larger: 2001 - 2003 would
    // wrap to about four billion instead of giving 2.
    EXPECT_LE(a > b ? a - b : b - a, 6u);
    // Rollbacks stay shallow instead of growing as the clocks drift apart.
    EXPECT_LE(network.machines[1]->engine.Stats().DepthPercentile(0.99), 4u);
    ExpectConfirmedFramesStraight(network, 2000, "fast clock");
}

TEST(Rollback, AMachineWhoseRulesDifferStopsTheMatchEverywhere) {
    FakeNetwork network(3, 3, 2, 700);
    SetAllLinks(network, {40, 10, 0.0});
    // One bit of the state flips at frame 100. Each hash is built on the one before, so the
    // difference stays in every later state and is still there at frame 120, the one the message
    // names. The default of 0 never matches in these runs, as the frame is counted up before the
    // comparison.
    network.machines[2]->simulation.corruptAt = 100;
    network.Start();
    network.RunUntil(600, 60000);
    for (auto& m : network.machines) {
        EXPECT_TRUE(m->engine.Stopped());
        EXPECT_TRUE(m->engine.StoppedByDesync());
        EXPECT_NE(std::strstr(m->engine.StopMessage(), "out of step at frame 120"), nullptr)
            << m->engine.StopMessage();
        EXPECT_LT(m->engine.Frame(), 200u);
    }
}

TEST(Rollback, ASilentMachineIsPlayedByTheComputerFromTheAnnouncedFrame) {
    constexpr std::uint32_t Frames = 1200;
    FakeNetwork network(3, 3, 2, Frames + 400);
    SetAllLinks(network, {40, 10, 0.02});
    // The result is the first frame the computer plays for the silent machine; 0 means that no
    // such frame was announced.
    const std::uint32_t left = SilenceMachineTwo(network, Frames);
    ASSERT_NE(left, 0u);
    RollbackEngine& host = network.machines[0]->engine;
    RollbackEngine& other = network.machines[1]->engine;
    // The mask has one bit per seat, so seat 2 alone gives 4. The frame before must still have an
    // empty mask, which pins the handover to exactly one frame.
    EXPECT_EQ(host.InputOf(left).computerSeats, 1u << 2);
    EXPECT_EQ(host.InputOf(left - 1).computerSeats, 0u);
    EXPECT_GE(host.Frame(), Frames);
    // Both machines ran the same match, and it is the straight one before the machine fell silent.
    const std::uint32_t confirmed = std::min(host.Confirmed(), other.Confirmed());
    const std::vector<std::uint64_t> straight = network.StraightRun(400);
    // Stops at the lower of the two confirmed counts: beyond it, one machine's `after` may still
    // hold a state that was run on a guess. This range goes past the handover, where both machines
    // must let the computer play from the same frame.
    for (std::uint32_t f = 1; f < confirmed; ++f)
        ASSERT_EQ(network.machines[0]->simulation.after[f], network.machines[1]->simulation.after[f]) << f;
    for (std::uint32_t f = 1; f < 380; ++f)
        ASSERT_EQ(network.machines[0]->simulation.after[f], straight[f]) << f;
}

TEST(Rollback, TheHostFallingSilentEndsTheMatchForTheOthers) {
    FakeNetwork network(3, 3, 2, 1000);
    SetAllLinks(network, {40, 10, 0.0});
    network.Start();
    network.RunUntil(300, 60000);
    // The host just stops taking part and announces nothing, so the others can learn of it only
    // from the silence. That is why they must report "host left" and not "host ended".
    network.machines[0]->running = false;
    // Stopped machines never reach frame 900, so it is the time limit that ends this run. It has
    // to be longer than the silence the engine tolerates.
    network.RunUntil(900, 10000);
    for (int m = 1; m < 3; ++m) {
        EXPECT_TRUE(network.machines[m]->engine.Stopped());
        EXPECT_NE(std::strstr(network.machines[m]->engine.StopMessage(), "host left"), nullptr);
    }
}

TEST(Rollback, TheHostEndingTheMatchEndsItForAll) {
    FakeNetwork network(3, 3, 2, 500);
    SetAllLinks(network, {40, 10, 0.0});
    network.Start();
    network.RunUntil(200, 60000);
    network.machines[0]->engine.EndByHost();
    // Leaves the host's message far more time than the 40 ms line needs, while frame 400 stays out
    // of reach of a stopped match.
    network.RunUntil(400, 2000);
    for (auto& m : network.machines) EXPECT_TRUE(m->engine.Stopped());
    EXPECT_NE(std::strstr(network.machines[1]->engine.StopMessage(), "host ended"), nullptr);
}

TEST(Rollback, TwoOnTheCouchAndTwoOnline) {
    // The host plays seats 0 and 1, two machines one seat each, over a bad line.
    const std::uint8_t owners[MaxPlayers] = {0, 0, 1, 2};
    // Three machines but four seats, so the seat count can no longer stand for the machine count
    // and the owners have to be set before the start.
    FakeNetwork network(3, 4, 2, 1100);
    network.SetOwners(owners);
    SetAllLinks(network, {40, 10, 0.02});
    network.Start();
    network.RunUntil(1000, 100000);
    ExpectConfirmedFramesStraight(network, 1000, "couch and online");
}

// Machine 2 holds no seat: it watches the host's confirmed frames.
void MakeWatcher(FakeNetwork& network) {
    // Indexed by seat, with the owning machine as the value. Machine 2 does not appear, and the
    // two seats left over go to the computer.
    const std::uint8_t owners[MaxPlayers] = {0, 1, ComputerSeat, ComputerSeat};
    network.SetOwners(owners);
    network.match.machineIn[2] = false;
    network.match.watching[2] = true;
}

TEST(Rollback, AMachineWithoutASeatWatchesTheConfirmedMatchAndIsNeverDropped) {
    constexpr std::uint32_t Frames = 1500;  // 25 s: far past the silence limit
    const LinkConditions links[] = {{40, 10, 0.02}, {0, 0, 0.0}, {100, 5, 0.1}};
    for (const LinkConditions& link : links) {
        FakeNetwork network(3, 2, 2, Frames + 200);
        MakeWatcher(network);
        SetAllLinks(network, link);
        network.Start();
        network.RunUntil(Frames, 200000);
        for (auto& m : network.machines) ASSERT_FALSE(m->engine.Stopped()) << m->engine.StopMessage();
        RollbackEngine& watcher = network.machines[2]->engine;
        // A watcher runs only frames that are already confirmed, so it has nothing to guess and
        // nothing to take back.
        EXPECT_EQ(watcher.Stats().rollbacks, 0u);
        ExpectConfirmedFramesStraight(network, Frames, "watching");
        // It shows every frame once, in order, each the confirmed one.
        const std::vector<std::uint64_t> straight = network.StraightRun(Frames + 100);
        const auto& shown = network.machines[2]->simulation.shownFrames;
        ASSERT_GE(shown.size(), Frames);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            ASSERT_EQ(shown[i].frame, i + 1);
            // Entry i is the state after i + 1 frames, hence the shifted index. The straight run
            // is 100 frames longer because the watcher may have shown more than `Frames`.
            ASSERT_EQ(shown[i].hash, straight[i + 1]) << i;
        }
        // The players never wait for it.
        EXPECT_EQ(network.machines[0]->engine.KnownFrames(2), 0u);
    }
}

TEST(Rollback, AWatchingMachineStopsWithTheHost) {
    // Covers both ways to lose the host, an announced end and plain silence. The watcher must stop
    // in both and name the right one.
    for (const bool hostEnds : {true, false}) {
        FakeNetwork network(3, 2, 2, 1000);
        MakeWatcher(network);
        SetAllLinks(network, {40, 10, 0.0});
        network.Start();
        network.RunUntil(300, 60000);
        if (hostEnds)
            network.machines[0]->engine.EndByHost();
        else
            network.machines[0]->running = false;
        network.RunUntil(900, 10000);
        RollbackEngine& watcher = network.machines[2]->engine;
        EXPECT_TRUE(watcher.Stopped());
        EXPECT_NE(std::strstr(watcher.StopMessage(), hostEnds ? "host ended" : "host left"), nullptr)
            << watcher.StopMessage();
    }
}

TEST(TimeKeeping, NeverTwoWaitsInARow) {
    TimeSync sync;
    bool playing[net::MaxMachines] = {false, true, false, false};
    bool last = false;
    int waits = 0;
    for (std::uint32_t frame = 0; frame < 400; ++frame) {
        // The loop goes on to the next frame even when told to wait, so the lead only grows: 50
        // frames at frame 100, 100 at frame 200. The wish to wait never fades, and only the rule
        // against two in a row can hold it back.
        sync.Heard(1, frame / 2, -100);  // far behind us, and says so
        const bool wait = sync.ShouldWait(frame, playing);
        ASSERT_FALSE(wait && last) << frame;
        waits += wait;
        last = wait;
    }
    EXPECT_GT(waits, 20);
}

TEST(TimeKeeping, MachinesInStepDoNotWait) {
    TimeSync sync;
    bool playing[net::MaxMachines] = {false, true, false, false};
    // Starts at 10 so that `frame - 3` cannot wrap below zero.
    for (std::uint32_t frame = 10; frame < 400; ++frame) {
        // Each side sees itself three frames ahead, as at frame 10 when frame 7 was last heard.
        // Equal leads on both sides are only travel time, so neither has to wait.
        sync.Heard(1, frame - 3, 3);  // three frames on the way each direction
        ASSERT_FALSE(sync.ShouldWait(frame, playing)) << frame;
    }
}

TEST(InputLogRing, FramesComeInWithoutGaps) {
    InputLog log;
    MachineInput a;
    a.pad[0] = 3;
    // An empty log takes frame 0 first. Accepting frame 1 here would leave a hole that `Known`, a
    // plain count, could not express.
    EXPECT_FALSE(log.Add(1, a));  // a gap
    EXPECT_TRUE(log.Add(0, a));
    EXPECT_FALSE(log.Add(0, a));  // seen before
    EXPECT_EQ(log.Known(), 1u);
    // Frame 50 is far beyond the single known frame, and the guess still repeats that frame's
    // input. With nothing known, as in the empty log below, it is a default input.
    EXPECT_EQ(log.Guess(50).pad[0], 3);  // the last one known
    InputLog empty;
    EXPECT_EQ(empty.Guess(5), MachineInput{});
}

}  // namespace
