// Machines running the rollback engine over a scripted network on a
// virtual millisecond clock: per-link delay with jitter (so datagrams come
// out of order), loss of unreliable datagrams, reliable ones late but in
// order. Every message goes through the real encoder and checked decoder.
// Each machine runs a Sim: the small stand-in match (ToySimulation) or the
// real match (RealSimulation, which swaps the machine's match state into the
// globals around its turn: Enter before, Leave after). A Sim is made with
// the frames it keeps and has `after`, the print of its state after each
// frame it ran (the last run of a frame wins).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "game/online/rollback.h"
#include "tests/online/toy_simulation.h"

struct LinkConditions {
    std::uint32_t delayMs = 0;   // one way
    std::uint32_t jitterMs = 0;  // plus or minus
    double loss = 0.0;           // share of unreliable datagrams lost
};

template <class Sim>
class BasicFakeNetwork {
public:
    struct Machine;
    class Port : public Transport {
    public:
        Port(BasicFakeNetwork& network, int self) : network_(network), self_(self) {}
        void Send(int machine, const GameMessage& message, bool reliable) override;

    private:
        BasicFakeNetwork& network_;
        int self_;
    };
    struct Machine {
        Machine(BasicFakeNetwork& network, int index, std::uint32_t frames)
            : port(network, index), simulation(frames) {}
        Port port;
        Sim simulation;
        RollbackEngine engine;
        double periodMs = 16.0;
        double nextTick = 0.0;
        bool running = true;  // ticks and answers
        std::vector<TickResult> results;
    };

    BasicFakeNetwork(int machines, int seats, int inputDelay, std::uint32_t frames, std::uint32_t seed = 1);
    // The seats' owners: seat s belongs to machine owner[s] (all machines by default).
    void SetOwners(const std::uint8_t owner[MaxPlayers]);
    void Start();
    // Runs the virtual clock until every running machine ran frames frames
    // (or stopped), at most limitMs of virtual time.
    void RunUntil(std::uint32_t frames, std::uint32_t limitMs);
    // The input a machine's seat gets at frame, as its script says.
    static MachineInput Script(int machine, std::uint32_t frame, int seats);
    // The straight local run of the same inputs for frames 0 .. frames - 1.
    std::vector<std::uint64_t> StraightRun(std::uint32_t frames) const;

    std::vector<std::unique_ptr<Machine>> machines;
    LinkConditions link[net::MaxMachines][net::MaxMachines];
    std::uint32_t now = 0;
    OnlineMatch match;

private:
    struct InFlight {
        std::uint32_t at;
        int from, to;
        net::Payload payload;
    };
    void Deliver();
    std::vector<InFlight> flight_;
    std::uint32_t lastReliable_[net::MaxMachines][net::MaxMachines] = {};
    std::mt19937 random_;
};

using FakeNetwork = BasicFakeNetwork<ToySimulation>;

template <class Sim>
void SetAllLinks(BasicFakeNetwork<Sim>& network, const LinkConditions& link) {
    for (auto& row : network.link)
        for (auto& l : row) l = link;
}

// One machine confirmed nearly all frames, each the straight run's.
template <class Machine>
void ExpectMachineConfirmedStraight(const Machine& machine, const std::vector<std::uint64_t>& straight,
                                    std::uint32_t frames, const char* what, int m) {
    const std::uint32_t confirmed = machine.engine.Confirmed();
    EXPECT_GE(confirmed, frames - 16) << what << " machine " << m;
    int wrong = 0;
    for (std::uint32_t f = 1; f <= confirmed && f < frames; ++f)
        if (machine.simulation.after[f] != straight[f]) ++wrong;
    EXPECT_EQ(wrong, 0) << what << " machine " << m;
}

// Every frame that every machine confirmed is the straight run's frame, and
// each confirmed nearly all of them.
template <class Sim>
void ExpectConfirmedFramesStraight(const BasicFakeNetwork<Sim>& network, std::uint32_t frames,
                                   const char* what) {
    const std::vector<std::uint64_t> straight = network.StraightRun(frames);
    for (std::size_t m = 0; m < network.machines.size(); ++m)
        ExpectMachineConfirmedStraight(*network.machines[m], straight, frames, what, static_cast<int>(m));
}

// Runs to frame 400, silences machine 2 (of three) and runs on to frames;
// the host and machine 1 must have gone on and agree on the frame from
// which the computer plays machine 2's seats. Returns that frame (0 after a
// failure).
template <class Sim>
std::uint32_t SilenceMachineTwo(BasicFakeNetwork<Sim>& network, std::uint32_t frames) {
    network.Start();
    network.RunUntil(400, 60000);
    network.machines[2]->running = false;  // killed
    network.RunUntil(frames, 120000);
    RollbackEngine& host = network.machines[0]->engine;
    RollbackEngine& other = network.machines[1]->engine;
    EXPECT_FALSE(host.Stopped()) << host.StopMessage();
    EXPECT_FALSE(other.Stopped()) << other.StopMessage();
    const std::uint32_t left = host.LeftAt(2);
    EXPECT_GT(left, 400u);
    EXPECT_EQ(other.LeftAt(2), left);
    return host.Stopped() || other.Stopped() || left <= 400 ? 0 : left;
}
