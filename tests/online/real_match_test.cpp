// The rollback engine over the fake network with the real match on every
// machine: each machine's match state is swapped into the globals around its
// turn, so several machines play real matches in one process. Whatever the
// link does, every frame a machine confirmed is the straight run's frame; a
// machine whose match goes its own way stops the match everywhere; a machine
// that falls silent is played by the computer from the announced frame.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "tests/match/match_fixture.h"
#include "tests/online/fake_network.h"
#include "tests/online/real_simulation.h"

namespace {

using RealNetwork = BasicFakeNetwork<RealSimulation>;

class RealMatch : public matchtest::MatchTest {
protected:
    // The match of machines machines: seat s is played by owner[s] (a
    // machine, or the computer), on map, from a fixed seed.
    void Prepare(int seats, const std::uint8_t owner[MaxPlayers], std::uint8_t map) {
        StartMessage& start = RealSimulation::start;
        start = StartMessage{};
        start.match = 5;
        start.seed = 0x1234567u;
        start.playerCount = static_cast<std::uint8_t>(seats);
        start.mapChoice = map;
        for (int s = 0; s < MaxPlayers; ++s) start.seatOwner[s] = owner[s];
    }
};

struct RealCase {
    const char* what;
    int machines;
    int seats;
    std::uint8_t owner[MaxPlayers];
    std::uint8_t map;
    LinkConditions link;
};

const RealCase realCases[] = {
    {"two machines and two computers, 40 ms +- 10, 2 % loss",
     2,
     4,
     {0, 1, ComputerSeat, ComputerSeat},
     0,
     {40, 10, 0.02}},
    {"four machines, 100 ms", 4, 4, {0, 1, 2, 3}, 2, {100, 5, 0.0}},
    {"three machines, much reordering, random map", 3, 3, {0, 1, 2, 0}, MapRandom, {30, 25, 0.0}},
    {"four machines, a fifth of all datagrams lost", 4, 4, {2, 0, 3, 1}, 4, {20, 5, 0.2}},
};

TEST_F(RealMatch, ConfirmedFramesEqualTheStraightRunOnEveryMachine) {
    constexpr std::uint32_t Frames = 900;
    for (const RealCase& c : realCases) {
        SCOPED_TRACE(c.what);
        Prepare(c.seats, c.owner, c.map);
        RealNetwork network(c.machines, c.seats, 2, Frames + 100);
        network.SetOwners(c.owner);
        SetAllLinks(network, c.link);
        network.Start();
        network.RunUntil(Frames, 120000);
        for (auto& m : network.machines) {
            EXPECT_FALSE(m->engine.Stopped()) << m->engine.StopMessage();
            EXPECT_GE(m->engine.Frame(), Frames);
            EXPECT_GT(m->engine.Stats().rollbacks + (c.link.delayMs == 0 ? 1u : 0u), 0u);
        }
        ExpectConfirmedFramesStraight(network, Frames, c.what);
        // A real match went on: its state moved on nearly every frame.
        const std::vector<std::uint64_t> straight = network.StraightRun(Frames);
        EXPECT_GT(std::set<std::uint64_t>(straight.begin() + 1, straight.begin() + Frames).size(),
                  Frames - 60);
    }
}

TEST_F(RealMatch, AMachineWhoseMatchGoesItsOwnWayStopsItEverywhere) {
    const std::uint8_t owner[MaxPlayers] = {0, 1, 2, ComputerSeat};
    Prepare(4, owner, 1);
    RealNetwork network(3, 4, 2, 700);
    network.SetOwners(owner);
    SetAllLinks(network, {40, 10, 0.0});
    network.machines[2]->simulation.corruptAt = 100;
    network.Start();
    network.RunUntil(600, 60000);
    for (auto& m : network.machines) {
        EXPECT_TRUE(m->engine.StoppedByDesync()) << m->engine.StopMessage();
        EXPECT_NE(std::strstr(m->engine.StopMessage(), "out of step at frame 120"), nullptr)
            << m->engine.StopMessage();
    }
}

TEST_F(RealMatch, ASilentMachineIsPlayedByTheComputerFromTheAnnouncedFrame) {
    const std::uint8_t owner[MaxPlayers] = {0, 1, 2, ComputerSeat};
    Prepare(4, owner, 3);
    constexpr std::uint32_t Frames = 1000;
    RealNetwork network(3, 4, 2, Frames + 400);
    network.SetOwners(owner);
    SetAllLinks(network, {40, 10, 0.02});
    const std::uint32_t left = SilenceMachineTwo(network, Frames);
    ASSERT_NE(left, 0u);
    RollbackEngine& host = network.machines[0]->engine;
    RollbackEngine& other = network.machines[1]->engine;
    // The two that stayed played one match, the straight one before the silence.
    const std::uint32_t confirmed = std::min(host.Confirmed(), other.Confirmed());
    ASSERT_GT(confirmed, left + 100);
    const std::vector<std::uint64_t> straight = network.StraightRun(400);
    for (std::uint32_t f = 1; f < confirmed; ++f)
        ASSERT_EQ(network.machines[0]->simulation.after[f], network.machines[1]->simulation.after[f]) << f;
    for (std::uint32_t f = 1; f < 380; ++f)
        ASSERT_EQ(network.machines[0]->simulation.after[f], straight[f]) << f;
}

}  // namespace
