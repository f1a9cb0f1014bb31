// The rollback engine over real sessions on the session tests' fake network
// (virtual clock): four machines, two of them unable to reach each other,
// whose inputs go through the host. The match runs, confirmed frames equal
// the straight run, rollbacks stay shallow, and a relayed machine leaving
// hands its seat to the computer everywhere without ending the match.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "game/online/rollback.h"
#include "game/online/session_transport.h"
#include "net/session.h"
#include "tests/net/fake_link.h"
#include "tests/online/fake_network.h"
#include "tests/online/toy_simulation.h"

namespace {

constexpr int Machines = 4;

struct Machine {
    Machine(fake::Network& network, int n, std::uint32_t frames)
        : endpoint(network, fake::Network::Ip(n + 1)), session(endpoint), port(session), simulation(frames) {}
    fake::Endpoint endpoint;
    net::Session session;
    SessionTransport port;
    ToySimulation simulation;
    RollbackEngine engine;
    bool running = true;
    bool inMatch = false;
    double nextTick = 0;
};

class RelayedMatch {
public:
    explicit RelayedMatch(std::uint32_t frames, bool blockPair) : frames_(frames) {
        network.conditions = {40, 8, 0.02, 0.01};
        for (int m = 0; m < Machines; ++m)
            machines.push_back(std::make_unique<Machine>(network, m, frames + 200));
        if (blockPair) {
            // A firewall between machines 2 and 3 (indices 1 and 2).
            const std::uint32_t a = fake::Network::Ip(2), b = fake::Network::Ip(3);
            network.block = [a, b](const fake::Datagram& d) {
                return (d.from.ip == a && d.to.ip == b) || (d.from.ip == b && d.to.ip == a);
            };
        }
    }

    // The session: the host, then three machines joining; true once all are
    // in and every pair has its way (straight or through the host).
    bool Gather() {
        char error[128];
        net::ProgramIdentity self;
        net::SetVersionText(self, "1.0.0");
        self.messages = GameMessagesVersion;
        if (!machines[0]->session.Host(net::DefaultPort, self, error, sizeof error)) return false;
        for (int m = 1; m < Machines; ++m) {
            const net::Address host{fake::Network::Ip(1), net::DefaultPort};
            if (!machines[m]->session.Join(host, 0, self, error, sizeof error)) return false;
            if (!Until([&] { return machines[m]->session.InSession(); }, 5000)) return false;
        }
        return Until(
            [&] {
                for (int m = 1; m < Machines; ++m)
                    for (int o = 0; o < Machines; ++o)
                        if (o != m && !machines[m]->session.Linked(o) &&
                            !machines[0]->session.RelayedPair(m, o))
                            return false;
                return true;
            },
            8000);
    }

    void Start() {
        for (int m = 0; m < Machines; ++m) {
            OnlineMatch match;
            match.self = machines[m]->session.SelfIndex();
            match.playerCount = Machines;
            for (int s = 0; s < Machines; ++s) {
                match.seatOwner[s] = static_cast<std::uint8_t>(s);
                match.machineIn[s] = true;
            }
            match.inputDelay = DefaultInputDelay;
            match.match = 5;
            machines[m]->engine.Start(match, machines[m]->simulation, machines[m]->port, network.now);
            machines[m]->inMatch = true;
            // The others start when the host's start message would reach them.
            machines[m]->nextTick = network.now + (m == 0 ? 0 : network.conditions.delayMs);
        }
    }

    bool Until(const std::function<bool()>& done, std::uint32_t limitMs) {
        for (std::uint32_t t = 0; t < limitMs; ++t) {
            Step();
            if (done()) return true;
        }
        return false;
    }

    // Runs until every running machine ran frames frames (or stopped).
    void RunUntil(std::uint32_t frames, std::uint32_t limitMs) {
        Until(
            [&] {
                for (auto& m : machines)
                    if (m->running && m->inMatch && !m->engine.Stopped() && m->engine.Frame() < frames)
                        return false;
                return true;
            },
            limitMs);
    }

    void Leave(int m) {
        machines[m]->session.Close();
        machines[m]->running = false;
    }

    fake::Network network;  // outlives the machines' endpoints
    std::vector<std::unique_ptr<Machine>> machines;

private:
    void Step() {
        ++network.now;
        for (int i = 0; i < Machines; ++i) {
            Machine& m = *machines[i];
            if (!m.running) continue;
            net::SessionEvent e;
            for (int n = 0; n < 64 && m.session.Poll(network.now, e); ++n) {
                if (!m.inMatch) continue;
                if (e.kind == net::SessionEventKind::Received) {
                    GameMessage message;
                    if (ReadGameMessage(e.machine, e.payload, message))
                        m.engine.Receive(e.machine, message, network.now);
                } else if (e.kind == net::SessionEventKind::MachineLeft) {
                    m.engine.Closed(e.machine);
                }
            }
            if (m.inMatch && !m.engine.Stopped() && network.now >= m.nextTick && m.engine.Frame() < frames_) {
                m.nextTick += 1000.0 / 60.0;
                const std::uint32_t at = m.engine.Frame() + static_cast<std::uint32_t>(DefaultInputDelay);
                m.engine.Tick(FakeNetwork::Script(i, at, Machines), network.now);
            }
            m.session.Flush();
        }
    }

    std::uint32_t frames_;
};

std::vector<std::uint64_t> Straight(std::uint32_t frames) {
    FakeNetwork reference(Machines, Machines, DefaultInputDelay, frames + 100);
    return reference.StraightRun(frames);
}

void ExpectStraight(const RelayedMatch& run, std::uint32_t frames, const char* what) {
    const std::vector<std::uint64_t> straight = Straight(frames);
    for (int m = 0; m < Machines; ++m) {
        const Machine& machine = *run.machines[m];
        if (!machine.running) continue;
        EXPECT_FALSE(machine.engine.Stopped())
            << what << " machine " << m << ": " << machine.engine.StopMessage();
        ExpectMachineConfirmedStraight(machine, straight, frames, what, m);
    }
}

// At 40 ms one way (80 through the host) with jitter, loss and duplicates:
// the relayed machines' rollbacks stay at most 6 frames deep at the 99th
// percentile. The figures go to standard error, beside the direct run's.
TEST(RelayedMatch, InputsGoThroughTheHostAndTheMatchRunsStraight) {
    constexpr std::uint32_t Frames = 1800;
    struct Case {
        const char* what;
        bool blocked;
    };
    const Case cases[] = {{"every pair linked", false}, {"machines 2 and 3 blocked", true}};
    for (const Case& c : cases) {
        RelayedMatch run(Frames, c.blocked);
        ASSERT_TRUE(run.Gather()) << c.what;
        EXPECT_EQ(run.machines[0]->session.RelayedPair(1, 2), c.blocked) << c.what;
        EXPECT_FALSE(run.machines[0]->session.RelayedPair(1, 3)) << c.what;
        run.Start();
        run.RunUntil(Frames, 120000);
        ExpectStraight(run, Frames, c.what);
        for (int m = 0; m < Machines; ++m) {
            const OnlineStats& stats = run.machines[m]->engine.Stats();
            std::fprintf(stderr, "%s, machine %d: ", c.what, m + 1);
            stats.Write(stderr);
            EXPECT_LE(stats.DepthPercentile(0.99), 6u) << c.what << " machine " << m + 1;
        }
    }
}

// A relayed machine leaving: the host announces it; the machine it could
// not reach holds its inputs through the host, so it takes the host's frame
// and plays on, instead of stopping for inputs of a machine that left.
TEST(RelayedMatch, ARelayedMachineLeavingEndsNothingElsewhere) {
    constexpr std::uint32_t Frames = 1200;
    RelayedMatch run(Frames, true);
    ASSERT_TRUE(run.Gather());
    run.Start();
    run.RunUntil(500, 60000);
    for (int m = 0; m < Machines; ++m)
        ASSERT_GE(run.machines[m]->engine.Frame(), 500u) << "machine " << m + 1;
    run.Leave(1);
    run.RunUntil(Frames, 60000);
    const std::uint32_t from = run.machines[0]->engine.LeftAt(1);
    ASSERT_GT(from, 0u) << "the host handed machine 2's seat to the computer";
    for (int m : {0, 2, 3}) {
        const Machine& machine = *run.machines[m];
        EXPECT_FALSE(machine.engine.Stopped()) << "machine " << m + 1 << ": " << machine.engine.StopMessage();
        EXPECT_EQ(machine.engine.LeftAt(1), from) << "machine " << m + 1;
        EXPECT_GE(machine.engine.Frame(), Frames) << "machine " << m + 1;
    }
    // The confirmed frames agree everywhere.
    const std::uint32_t upTo = run.machines[2]->engine.Confirmed();
    for (int m : {0, 3})
        for (std::uint32_t f = 1; f <= upTo && f < run.machines[m]->engine.Confirmed(); ++f)
            ASSERT_EQ(run.machines[m]->simulation.after[f], run.machines[2]->simulation.after[f])
                << "frame " << f << " machine " << m + 1;
}

}  // namespace
