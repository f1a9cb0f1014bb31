// Sessions of real endpoints on loopback: the handshake and its refusals,
// the mesh between joined machines, machines leaving and the host leaving.
#include "net/session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

std::uint32_t NowMs() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

net::ProgramIdentity Identity(const char* version, std::uint64_t hash) {
    net::ProgramIdentity id;
    net::SetVersionText(id, version);
    id.dataHash = hash;
    return id;
}

// Several sessions in one process, polled in turn; every event is kept.
struct Machines {
    struct Seen {
        int who;
        net::SessionEvent event;
    };
    std::vector<net::Session*> sessions;
    std::vector<Seen> seen;

    void PollAll() {
        for (std::size_t i = 0; i < sessions.size(); ++i) {
            net::SessionEvent e;
            for (int n = 0; n < 64 && sessions[i]->Poll(NowMs(), e); ++n) seen.push_back({int(i), e});
            sessions[i]->Flush();
        }
    }
    // Polls until done() holds or the deadline passes; the bounded wait of a test.
    bool Until(const std::function<bool()>& done, int deadlineMs = 8000) {
        const std::uint32_t start = NowMs();
        while (NowMs() - start < static_cast<std::uint32_t>(deadlineMs)) {
            PollAll();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    const net::SessionEvent* Find(int who, net::SessionEventKind kind) const {
        for (const Seen& s : seen)
            if (s.who == who && s.event.kind == kind) return &s.event;
        return nullptr;
    }
};

net::Address Loopback(std::uint16_t port) {
    net::Address a;
    EXPECT_TRUE(net::ParseAddress("127.0.0.1", port, a));
    return a;
}

class SessionOnLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        char error[128];
        ASSERT_TRUE(host.Host(0, self, error, sizeof error)) << error;
        port = hostLink();
        machines.sessions.push_back(&host);
    }
    std::uint16_t hostLink() { return host.LocalPort(); }
    bool Join(net::Session& s, const net::ProgramIdentity& id) {
        char error[128];
        if (!s.Join(Loopback(port), 0, id, error, sizeof error)) return false;
        machines.sessions.push_back(&s);
        return true;
    }
    net::ProgramIdentity self = Identity("1.0.0", 42);
    net::Session host;
    std::uint16_t port = 0;
    Machines machines;
};

TEST_F(SessionOnLoopback, ThreeMachinesJoinInOrderAndLinkWithEachOther) {
    net::Session a, b, c;
    ASSERT_TRUE(Join(a, self));
    ASSERT_TRUE(machines.Until([&] { return a.InSession(); }));
    ASSERT_TRUE(Join(b, self));
    ASSERT_TRUE(machines.Until([&] { return b.InSession(); }));
    ASSERT_TRUE(Join(c, self));
    net::Session* joined[] = {&a, &b, &c};
    ASSERT_TRUE(machines.Until([&] {
        for (net::Session* s : joined)
            for (int m = 0; m < net::MaxMachines; ++m)
                if (!s->Linked(m)) return false;
        return true;
    })) << "every joined machine linked to every other";
    EXPECT_EQ(a.SelfIndex(), 1);
    EXPECT_EQ(b.SelfIndex(), 2);
    EXPECT_EQ(c.SelfIndex(), 3);
    int order[3];
    ASSERT_EQ(host.JoinOrder(order), 3);
    EXPECT_EQ(order[0], 1);
    EXPECT_EQ(order[2], 3);

    // Inputs go straight from machine 2 to machine 3, not through the host.
    const std::uint8_t inputs[] = {2, 77, 0, 0};
    b.Send(3, inputs, sizeof inputs, false);
    b.Flush();
    ASSERT_TRUE(machines.Until([&] {
        for (const auto& s : machines.seen)
            if (s.who == 3 && s.event.kind == net::SessionEventKind::Received && s.event.machine == 2 &&
                s.event.payload.size == sizeof inputs && s.event.payload.bytes[1] == 77)
                return true;
        return false;
    }));
}

struct RefusalCase {
    const char* what;
    const char* version;
    std::uint64_t hash;
    const char* reason;
};
const RefusalCase refusals[] = {
    {"another version", "1.0.1", 42, "another version"},
    {"other data", "1.0.0", 43, "data files differ"},
};

TEST_F(SessionOnLoopback, AMismatchIsRefusedWithAMessageOnBothSides) {
    for (const RefusalCase& c : refusals) {
        net::Session other;
        ASSERT_TRUE(Join(other, Identity(c.version, c.hash)));
        ASSERT_TRUE(machines.Until([&] {
            return machines.Find(1, net::SessionEventKind::Refused) != nullptr;
        })) << c.what;
        const std::string theirs = machines.Find(1, net::SessionEventKind::Refused)->message;
        const net::SessionEvent* notice = machines.Find(0, net::SessionEventKind::Notice);
        ASSERT_NE(notice, nullptr) << c.what;
        const std::string ours = notice->message;
        EXPECT_NE(theirs.find(c.reason), std::string::npos) << theirs;
        EXPECT_NE(ours.find(c.reason), std::string::npos) << ours;
        EXPECT_NE(theirs.find(c.version), std::string::npos) << theirs;
        EXPECT_NE(ours.find("1.0.0"), std::string::npos) << ours;
        EXPECT_FALSE(other.InSession());
        EXPECT_FALSE(host.Present(1));
        machines.sessions.pop_back();
        machines.seen.clear();
    }
}

TEST_F(SessionOnLoopback, AFifthMachineIsRefused) {
    net::Session joined[4];
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Join(joined[i], self));
        ASSERT_TRUE(machines.Until([&] { return joined[i].InSession(); }));
    }
    ASSERT_TRUE(Join(joined[3], self));
    ASSERT_TRUE(machines.Until([&] { return machines.Find(4, net::SessionEventKind::Refused) != nullptr; }));
    EXPECT_NE(std::strstr(machines.Find(4, net::SessionEventKind::Refused)->message, "full"), nullptr);
    EXPECT_FALSE(joined[3].InSession());
}

TEST_F(SessionOnLoopback, NoNewcomerDuringAMatch) {
    host.SetInMatch(true);
    net::Session late;
    ASSERT_TRUE(Join(late, self));
    ASSERT_TRUE(machines.Until([&] { return machines.Find(1, net::SessionEventKind::Refused) != nullptr; }));
    EXPECT_NE(std::strstr(machines.Find(1, net::SessionEventKind::Refused)->message, "match"), nullptr);
}

TEST_F(SessionOnLoopback, AMachineThatLeavesIsGoneFromEveryRoster) {
    net::Session a, b;
    ASSERT_TRUE(Join(a, self));
    ASSERT_TRUE(machines.Until([&] { return a.InSession(); }));
    ASSERT_TRUE(Join(b, self));
    ASSERT_TRUE(machines.Until([&] { return b.Linked(1) && a.Linked(2); }));
    a.Close();
    ASSERT_TRUE(machines.Until([&] { return !host.Present(1) && !b.Present(1); }));
    const net::SessionEvent* left = machines.Find(0, net::SessionEventKind::MachineLeft);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->machine, 1);
}

TEST_F(SessionOnLoopback, TheHostLeavingEndsTheSessionForTheOthers) {
    net::Session a;
    ASSERT_TRUE(Join(a, self));
    ASSERT_TRUE(machines.Until([&] { return a.InSession(); }));
    host.Close();
    ASSERT_TRUE(machines.Until([&] { return machines.Find(1, net::SessionEventKind::HostLeft) != nullptr; }));
    EXPECT_NE(std::strstr(machines.Find(1, net::SessionEventKind::HostLeft)->message, "host left"), nullptr);
}

TEST_F(SessionOnLoopback, NoHostThereIsSaidWithinTheDeadline) {
    host.Close();
    net::Session lonely;
    ASSERT_TRUE(Join(lonely, self));
    ASSERT_TRUE(machines.Until([&] { return machines.Find(1, net::SessionEventKind::HostLeft) != nullptr; }));
    EXPECT_NE(std::strstr(machines.Find(1, net::SessionEventKind::HostLeft)->message, "no answer"), nullptr);
}

// A link that never says hello, or says something else first, is no machine.
TEST_F(SessionOnLoopback, ALinkWithoutAHelloIsDropped) {
    net::Link stranger;
    char error[128];
    ASSERT_TRUE(stranger.Open(0, error, sizeof error)) << error;
    const int peer = stranger.Connect(Loopback(port));
    ASSERT_GE(peer, 0);
    bool connected = false, closed = false;
    ASSERT_TRUE(machines.Until(
        [&] {
            net::LinkEvent e;
            while (stranger.Poll(e)) {
                if (e.kind == net::LinkEventKind::Connected) {
                    connected = true;
                    net::Packet game;
                    game.type = net::PacketType::Game;
                    game.game.size = 1;
                    stranger.SendPacket(peer, game, true);  // a game packet before any hello
                    const std::uint8_t junk[] = {1, 2, 3, 4, 5};
                    stranger.Send(peer, junk, sizeof junk, false);
                }
                if (e.kind == net::LinkEventKind::Closed) closed = true;
            }
            stranger.Flush();
            return closed;
        },
        10000));
    EXPECT_TRUE(connected);
    for (const auto& s : machines.seen) EXPECT_NE(s.event.kind, net::SessionEventKind::Received);
    EXPECT_FALSE(host.Present(1));
}

// The answer to a machine's hello can be lost like any datagram; the machine
// says hello again, and must be answered again, or it never links and the
// two machines wait for each other's inputs for ever. Here a bare endpoint
// plays the newest machine and throws the first answer away.
TEST_F(SessionOnLoopback, AHelloIsAnsweredAgainWhenTheAnswerWasLost) {
    net::Session older;
    ASSERT_TRUE(Join(older, self));
    ASSERT_TRUE(machines.Until([&] { return older.InSession(); }));

    net::Link newer;
    char error[128];
    ASSERT_TRUE(newer.Open(0, error, sizeof error)) << error;
    const int toHost = newer.Connect(Loopback(port));
    ASSERT_GE(toHost, 0);
    int toOlder = -1;
    bool olderLinked = false;
    std::uint32_t session = 0, lastHello = 0;
    int index = -1, answers = 0;
    net::Address olderAddress;
    auto sayHello = [&] {
        net::Packet hello;
        hello.type = net::PacketType::PeerHello;
        hello.peerHello.session = session;
        hello.peerHello.fromIndex = static_cast<std::uint8_t>(index);
        hello.peerHello.program = self;
        newer.SendPacket(toOlder, hello, false);
        lastHello = NowMs();
    };
    ASSERT_TRUE(machines.Until([&] {
        net::LinkEvent e;
        net::Packet p;
        while (newer.Poll(e)) {
            if (e.kind == net::LinkEventKind::Connected && e.peer == toHost) {
                net::Packet hello;
                hello.type = net::PacketType::Hello;
                hello.hello.program = self;
                newer.SendPacket(toHost, hello, true);
            } else if (e.kind == net::LinkEventKind::Connected && e.peer == toOlder) {
                olderLinked = true;
                sayHello();
            } else if (e.kind == net::LinkEventKind::Received && net::DecodePacket(e.data, e.size, p)) {
                if (p.type == net::PacketType::Welcome) {
                    session = p.welcome.session;
                    index = p.welcome.yourIndex;
                } else if (p.type == net::PacketType::Roster && p.roster.machine[1].present) {
                    olderAddress = {p.roster.machine[1].ip, p.roster.machine[1].port};
                } else if (p.type == net::PacketType::PeerHello && e.peer == toOlder) {
                    ++answers;  // the first is "lost": nothing is done with it
                }
            }
        }
        if (toOlder < 0 && index == 2 && olderAddress.port != 0) toOlder = newer.Connect(olderAddress);
        // Said again until answered twice, as a machine does until it hears back.
        if (olderLinked && answers < 2 && NowMs() - lastHello >= 100) sayHello();
        newer.Flush();
        return answers >= 2;
    })) << "answers to the hellos: "
        << answers;
    EXPECT_TRUE(older.Linked(2));
}

struct AddressCase {
    const char* text;
    bool good;
    std::uint16_t port;
};
const AddressCase addresses[] = {
    {"127.0.0.1", true, net::DefaultPort},
    {"127.0.0.1:5000", true, 5000},
    {"127.0.0.1:65535", true, 65535},
    {"127.0.0.1:0", false, 0},
    {"127.0.0.1:65536", false, 0},
    {"127.0.0.1:", false, 0},
    {":5000", false, 0},
    {"127.0.0.1:50x0", false, 0},
    {"", false, 0},
    {"127.0.0.1:123456", false, 0},
};

TEST(Address, ParsesHostAndPort) {
    for (const AddressCase& c : addresses) {
        net::Address a;
        EXPECT_EQ(net::ParseAddress(c.text, net::DefaultPort, a), c.good) << c.text;
        if (c.good) {
            EXPECT_EQ(a.port, c.port) << c.text;
            char text[32];
            net::FormatAddress(a, text, sizeof text);
            EXPECT_EQ(std::strncmp(text, "127.0.0.1:", 10), 0) << text;
        }
    }
}

}  // namespace
