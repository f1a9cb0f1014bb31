// Sessions on a fake network with a virtual clock: the handshake and its
// refusals, the mesh between joined machines under delay, loss, duplicates
// and reordering, machines leaving, falling silent, the host leaving. Two
// tests run real endpoints on loopback for the real path.
#include "net/session.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/net/fake_link.h"

namespace {

net::ProgramIdentity Identity(const char* version, std::uint64_t hash, std::uint16_t messages = 1) {
    net::ProgramIdentity id;
    net::SetVersionText(id, version);
    id.dataHash = hash;
    id.messages = messages;
    return id;
}

struct Seen {
    int who;
    std::uint32_t at;
    net::SessionEvent event;
};

// Machines 0 (the host) to n on the fake network, each its own address,
// polled in turn every virtual millisecond; every event is kept.
class Virtual : public ::testing::Test {
protected:
    void SetUp() override {
        char error[128];
        Add();
        ASSERT_TRUE(sessions[0]->Host(net::DefaultPort, self, error, sizeof error)) << error;
    }
    int Add() {
        endpoints.push_back(
            std::make_unique<fake::Endpoint>(network, fake::Network::Ip(int(endpoints.size()) + 1)));
        sessions.push_back(std::make_unique<net::Session>(*endpoints.back()));
        polled.push_back(true);
        return int(sessions.size()) - 1;
    }
    // A new machine that asks the host to take it in; its index here.
    int Join(const net::ProgramIdentity& id) {
        const int who = Add();
        char error[128];
        EXPECT_TRUE(sessions[who]->Join(HostAddress(), 0, id, error, sizeof error)) << error;
        return who;
    }
    net::Address HostAddress() const { return {fake::Network::Ip(1), net::DefaultPort}; }
    void PollAll() {
        for (std::size_t i = 0; i < sessions.size(); ++i) {
            if (!polled[i]) continue;
            net::SessionEvent e;
            for (int n = 0; n < 64 && sessions[i]->Poll(network.now, e); ++n)
                seen.push_back({int(i), network.now, e});
            sessions[i]->Flush();
        }
    }
    // Runs the virtual clock until done() holds, at most limitMs.
    bool Until(const std::function<bool()>& done, std::uint32_t limitMs = 10000) {
        for (std::uint32_t t = 0; t < limitMs; ++t) {
            ++network.now;
            PollAll();
            if (done()) return true;
        }
        return false;
    }
    void Run(std::uint32_t ms) {
        Until([] { return false; }, ms);
    }
    const Seen* Find(int who, net::SessionEventKind kind, int machine = -2) const {
        for (const Seen& s : seen)
            if (s.who == who && s.event.kind == kind && (machine == -2 || s.event.machine == machine))
                return &s;
        return nullptr;
    }
    bool AllLinked(const std::vector<int>& who) const {
        for (int w : who)
            for (int m = 0; m < int(who.size()) + 1; ++m)
                if (!sessions[w]->Linked(m)) return false;
        return true;
    }

    net::ProgramIdentity self = Identity("1.0.0", 42);
    fake::Network network;
    std::vector<std::unique_ptr<fake::Endpoint>> endpoints;
    std::vector<std::unique_ptr<net::Session>> sessions;
    std::vector<bool> polled;
    std::vector<Seen> seen;
};

struct LinkCase {
    const char* what;
    fake::Conditions conditions;
};
const LinkCase links[] = {
    {"a clean link", {1, 0, 0.0, 0.0}},         {"40 ms one way with 20 ms jitter", {40, 20, 0.0, 0.0}},
    {"20 % loss", {10, 5, 0.2, 0.0}},           {"duplicates out of order", {10, 30, 0.0, 0.5}},
    {"all of it at once", {60, 40, 0.15, 0.3}},
};

// Joined machines take the indices 1 to 3 in the order they joined, link with
// each other (the newer connecting to the older) and send straight to each
// other, whatever the links do to the datagrams.
TEST_F(Virtual, ThreeMachinesJoinInOrderAndLinkWithEachOther) {
    for (const LinkCase& c : links) {
        SCOPED_TRACE(c.what);
        network.conditions = c.conditions;
        std::vector<int> joined;
        for (int i = 0; i < 3; ++i) {
            joined.push_back(Join(self));
            ASSERT_TRUE(Until([&] { return sessions[joined.back()]->InSession(); }));
        }
        ASSERT_TRUE(Until([&] { return AllLinked(joined); })) << "every joined machine linked to every other";
        for (int i = 0; i < 3; ++i) EXPECT_EQ(sessions[joined[i]]->SelfIndex(), i + 1);
        int order[3];
        ASSERT_EQ(sessions[0]->JoinOrder(order), 3);
        EXPECT_EQ(order[0], 1);
        EXPECT_EQ(order[2], 3);
        for (int m = 1; m <= 3; ++m) EXPECT_TRUE(sessions[0]->Present(m));
        // The host knows each joined machine by the name its hello gave (here
        // all are this machine); nobody else hears any name.
        char name[net::MachineNameSize + 1];
        net::ThisMachineName(name, sizeof name);
        ASSERT_NE(name[0], '\0');
        for (int m = 1; m <= 3; ++m) EXPECT_STREQ(sessions[0]->MachineName(m), name) << m;
        EXPECT_STREQ(sessions[0]->MachineName(0), "");
        EXPECT_STREQ(sessions[joined[0]]->MachineName(2), "");

        // A game payload from machine 2 to machine 3 comes up as its bytes,
        // from machine 2, straight from it.
        const std::uint8_t payload[] = {2, 77, 0, 9};
        sessions[joined[1]]->Send(3, payload, sizeof payload, true);
        ASSERT_TRUE(Until([&] {
            const Seen* got = Find(joined[2], net::SessionEventKind::Received);
            return got != nullptr && got->event.machine == 2 && got->event.payload.size == sizeof payload &&
                   std::memcmp(got->event.payload.bytes, payload, sizeof payload) == 0;
        }));
        EXPECT_EQ(Find(0, net::SessionEventKind::Received), nullptr) << "nothing went through the host";

        // The next case starts a new session on a clean network.
        sessions.resize(1);
        endpoints.resize(1);
        polled.resize(1);
        seen.clear();
        network.conditions = {};
        sessions[0]->Close();
        char error[128];
        ASSERT_TRUE(sessions[0]->Host(net::DefaultPort, self, error, sizeof error)) << error;
    }
}

struct RefusalCase {
    const char* what;
    net::ProgramIdentity theirs;
    const char* reason;
    const char* named;  // on both sides' lines, when a version is named
};
const RefusalCase refusals[] = {
    {"another version", Identity("1.0.1", 42), "another version", "1.0.1"},
    {"other data", Identity("1.0.0", 43), "data files differ", "1.0.0"},
    {"other game messages", Identity("1.0.0", 42, 2), "another network protocol", nullptr},
};

TEST_F(Virtual, AMismatchIsRefusedWithAMessageOnBothSides) {
    for (const RefusalCase& c : refusals) {
        SCOPED_TRACE(c.what);
        const int other = Join(c.theirs);
        ASSERT_TRUE(Until([&] { return Find(other, net::SessionEventKind::Refused) != nullptr; }));
        const std::string theirs = Find(other, net::SessionEventKind::Refused)->event.message;
        const Seen* notice = Find(0, net::SessionEventKind::Notice);
        ASSERT_NE(notice, nullptr);
        const std::string ours = notice->event.message;
        EXPECT_NE(theirs.find(c.reason), std::string::npos) << theirs;
        EXPECT_NE(ours.find(c.reason), std::string::npos) << ours;
        if (c.named != nullptr) {
            EXPECT_NE(theirs.find(c.named), std::string::npos) << theirs;
            EXPECT_NE(ours.find("1.0.0"), std::string::npos) << ours;
        }
        EXPECT_FALSE(sessions[other]->InSession());
        EXPECT_FALSE(sessions[0]->Present(1));
        Run(100);
        EXPECT_EQ(Find(other, net::SessionEventKind::HostLeft), nullptr) << "one line for the refusal";
        polled[other] = false;
        seen.clear();
    }
}

TEST_F(Virtual, AFifthMachineIsRefused) {
    for (int i = 0; i < 3; ++i) {
        const int who = Join(self);
        ASSERT_TRUE(Until([&] { return sessions[who]->InSession(); }));
    }
    const int fifth = Join(self);
    ASSERT_TRUE(Until([&] { return Find(fifth, net::SessionEventKind::Refused) != nullptr; }));
    EXPECT_NE(std::strstr(Find(fifth, net::SessionEventKind::Refused)->event.message, "full"), nullptr);
    EXPECT_FALSE(sessions[fifth]->InSession());
}

TEST_F(Virtual, NoNewcomerDuringAMatch) {
    sessions[0]->SetInMatch(true);
    const int late = Join(self);
    ASSERT_TRUE(Until([&] { return Find(late, net::SessionEventKind::Refused) != nullptr; }));
    EXPECT_NE(std::strstr(Find(late, net::SessionEventKind::Refused)->event.message, "match"), nullptr);
    sessions[0]->SetInMatch(false);
    const int after = Join(self);
    ASSERT_TRUE(Until([&] { return sessions[after]->InSession(); })) << "taken in once the match is over";
}

// A machine that joins long after the others gets the roster and links with
// every machine already there; the others learn of it.
TEST_F(Virtual, ALateJoinerLinksWithEveryoneThere) {
    network.conditions = {20, 10, 0.05, 0.1};
    std::vector<int> joined = {Join(self), Join(self)};
    ASSERT_TRUE(Until([&] { return AllLinked(joined); }));
    Run(5000);
    joined.push_back(Join(self));
    ASSERT_TRUE(Until([&] { return AllLinked(joined); }));
    EXPECT_EQ(sessions[joined[2]]->SelfIndex(), 3);
    for (int w : joined) EXPECT_TRUE(sessions[w]->Present(3));
}

TEST_F(Virtual, AMachineThatLeavesIsGoneFromEveryRoster) {
    const std::vector<int> joined = {Join(self), Join(self)};
    ASSERT_TRUE(Until([&] { return AllLinked(joined); }));
    sessions[joined[0]]->Close();
    ASSERT_TRUE(Until([&] { return !sessions[0]->Present(1) && !sessions[joined[1]]->Present(1); }));
    const Seen* left = Find(0, net::SessionEventKind::MachineLeft);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->event.machine, 1);
}

// A machine that stops running (not polled: it answers nothing, sends no
// keep-alive) is closed by the host after SilentLimitMs, not much later and
// not sooner; the other machines learn it from the roster.
TEST_F(Virtual, SilenceClosesAMachineAfterTheLimit) {
    const std::vector<int> joined = {Join(self), Join(self)};
    ASSERT_TRUE(Until([&] { return AllLinked(joined); }));
    Run(500);
    polled[joined[0]] = false;
    const std::uint32_t stopped = network.now;
    ASSERT_TRUE(Until([&] { return Find(0, net::SessionEventKind::MachineLeft, 1) != nullptr; }));
    const std::uint32_t after = Find(0, net::SessionEventKind::MachineLeft, 1)->at - stopped;
    EXPECT_GE(after, net::SilentLimitMs - 300);  // counted from its last keep-alive
    EXPECT_LE(after, net::SilentLimitMs + 100);
    EXPECT_FALSE(sessions[0]->Present(1));
    ASSERT_TRUE(Until([&] { return !sessions[joined[1]]->Present(1); }, 200));
    Run(4000);
    EXPECT_TRUE(sessions[joined[1]]->Linked(0)) << "the others stay";
    EXPECT_TRUE(sessions[0]->Present(2));
}

TEST_F(Virtual, TheHostLeavingEndsTheSessionForTheOthers) {
    const int a = Join(self);
    ASSERT_TRUE(Until([&] { return sessions[a]->InSession(); }));
    sessions[0]->Close();
    ASSERT_TRUE(Until([&] { return Find(a, net::SessionEventKind::HostLeft) != nullptr; }));
    EXPECT_NE(std::strstr(Find(a, net::SessionEventKind::HostLeft)->event.message, "host left"), nullptr);
    Run(4000);
    int lines = 0;
    for (const Seen& s : seen) lines += s.who == a && s.event.kind == net::SessionEventKind::HostLeft;
    EXPECT_EQ(lines, 1) << "said once";
}

TEST_F(Virtual, NoHostThereIsSaidWithinTheDeadline) {
    sessions[0]->Close();
    const int lonely = Join(self);
    ASSERT_TRUE(Until([&] { return Find(lonely, net::SessionEventKind::HostLeft) != nullptr; }, 6000));
    EXPECT_NE(std::strstr(Find(lonely, net::SessionEventKind::HostLeft)->event.message, "no answer"),
              nullptr);
}

// A link that never says hello, or says something else first, is no machine:
// nothing it sends comes up, and it is dropped.
TEST_F(Virtual, ALinkWithoutAHelloIsDropped) {
    fake::Endpoint stranger(network, fake::Network::Ip(9));
    char error[128];
    ASSERT_TRUE(stranger.Open(0, error, sizeof error)) << error;
    const int peer = stranger.Connect(HostAddress());
    ASSERT_GE(peer, 0);
    bool connected = false, closed = false;
    std::uint32_t connectedAt = 0;
    ASSERT_TRUE(Until([&] {
        net::LinkEvent e;
        while (stranger.Poll(e)) {
            if (e.kind == net::LinkEventKind::Connected) {
                connected = true;
                connectedAt = network.now;
                net::Packet game;
                game.type = net::PacketType::Game;
                game.game.size = 1;
                stranger.SendPacket(peer, game, true);  // a game packet before any hello
                const std::uint8_t junk[] = {1, 2, 3, 4, 5};
                stranger.Send(peer, junk, sizeof junk, false);
            }
            if (e.kind == net::LinkEventKind::Closed) closed = true;
        }
        return closed;
    }));
    EXPECT_TRUE(connected);
    // The host forgets it at the hello deadline, telling it nothing; it then
    // hears nothing more and closes after its own silence limit.
    EXPECT_GE(network.now - connectedAt, net::ConnectTimeoutMs + net::SilentLimitMs - 300);
    EXPECT_LE(network.now - connectedAt, net::ConnectTimeoutMs + net::SilentLimitMs + 100);
    for (const Seen& s : seen) EXPECT_NE(s.event.kind, net::SessionEventKind::Received);
    EXPECT_FALSE(sessions[0]->Present(1));
}

// The answer to a machine's hello can be lost like any datagram; the machine
// says hello again, and must be answered again, or it never links and the
// two machines wait for each other's inputs for ever.
TEST_F(Virtual, AHelloIsAnsweredAgainWhenTheAnswerWasLost) {
    const int older = Join(self);
    ASSERT_TRUE(Until([&] { return sessions[older]->InSession(); }));
    int answersLost = 0;
    const net::Address olderAddress = endpoints[older]->Address();
    network.drop = [&](const fake::Datagram& d) {
        const bool answer = d.kind == fake::Datagram::Kind::Data && d.from == olderAddress &&
                            d.bytes.size() > 1 &&
                            d.bytes[1] == static_cast<std::uint8_t>(net::PacketType::PeerHello);
        if (answer && answersLost < 1) return ++answersLost, true;
        return false;
    };
    const int newer = Join(self);
    ASSERT_TRUE(Until([&] { return sessions[newer]->Linked(1) && sessions[older]->Linked(2); }));
    EXPECT_EQ(answersLost, 1);
}

// Two joined machines that cannot reach each other (a firewall between
// them) send through the host after RelayAfterMs; the host says which pair
// it relays for; when the way between them opens, they link and go straight
// again; a link that is lost later goes through the host again.
TEST_F(Virtual, JoinedMachinesWithoutALinkGoThroughTheHost) {
    network.conditions = {20, 5, 0.02, 0.0};
    const std::vector<int> joined = {Join(self), Join(self)};
    ASSERT_TRUE(Until([&] { return sessions[joined[1]]->InSession() && sessions[joined[0]]->Linked(0); }));
    const net::Address a = endpoints[joined[0]]->Address(), b = endpoints[joined[1]]->Address();
    bool blocked = true;
    int relayedDatagrams = 0;
    const auto between = [&](const fake::Datagram& d) {
        return (d.from.ip == a.ip && d.to.ip == b.ip) || (d.from.ip == b.ip && d.to.ip == a.ip);
    };
    network.block = [&](const fake::Datagram& d) {
        if (d.kind == fake::Datagram::Kind::Data && d.bytes.size() > 1 &&
            d.bytes[1] == static_cast<std::uint8_t>(net::PacketType::Relay))
            ++relayedDatagrams;
        return blocked && between(d);
    };
    // Sent both ways every 16 ms, as a match's inputs are (indices 1 and 2
    // are machines 2 and 3 on the log).
    const std::uint8_t from2[] = {2, 22}, from3[] = {3, 33};
    const auto received = [&](int who, int machine, std::uint8_t mark) {
        int n = 0;
        for (const Seen& s : seen)
            n += s.who == who && s.event.kind == net::SessionEventKind::Received &&
                 s.event.machine == machine && s.event.payload.size == 2 && s.event.payload.bytes[1] == mark;
        return n;
    };
    const auto exchange = [&](std::uint32_t ms) {
        for (std::uint32_t t = 0; t < ms; t += 16) {
            sessions[joined[0]]->Send(2, from2, sizeof from2, false);
            sessions[joined[1]]->Send(1, from3, sizeof from3, true);
            Run(16);
        }
    };
    exchange(net::RelayAfterMs - 300);
    EXPECT_EQ(received(joined[1], 1, 22), 0) << "no way yet: still trying to link";
    EXPECT_FALSE(sessions[0]->RelayedPair(1, 2));
    exchange(1500);
    EXPECT_GT(received(joined[1], 1, 22), 40) << "machine 2's packets reach machine 3 through the host";
    EXPECT_GT(received(joined[0], 2, 33), 40) << "and the other way";
    EXPECT_EQ(Find(0, net::SessionEventKind::Received), nullptr) << "relayed, not taken by the host";
    EXPECT_FALSE(sessions[joined[0]]->Linked(2));
    EXPECT_TRUE(sessions[0]->RelayedPair(1, 2));
    EXPECT_TRUE(sessions[0]->RelayedPair(2, 1));
    EXPECT_FALSE(sessions[0]->RelayedPair(0, 1));
    EXPECT_TRUE(sessions[joined[0]]->RelayedPair(1, 2));
    const auto said = [&](int who, const char* text) {
        for (const Seen& s : seen)
            if (s.who == who && s.event.kind == net::SessionEventKind::Notice &&
                std::strstr(s.event.message, text) != nullptr)
                return true;
        return false;
    };
    EXPECT_TRUE(said(0, "machines 2 and 3 have no link of their own: this machine relays between them"));
    EXPECT_TRUE(said(joined[1], "no link to machine 2: its packets go through the host"));

    // The way opens: the next try links them, and they go straight.
    blocked = false;
    ASSERT_TRUE(
        Until([&] { return sessions[joined[0]]->Linked(2) && sessions[joined[1]]->Linked(1); }, 8000));
    ASSERT_TRUE(Until([&] { return !sessions[0]->RelayedPair(1, 2); }, 500));
    exchange(200);
    const int relayedBefore = relayedDatagrams, straightBefore = received(joined[1], 1, 22);
    exchange(1000);
    EXPECT_EQ(relayedDatagrams, relayedBefore) << "nothing goes through the host once linked";
    EXPECT_GT(received(joined[1], 1, 22), straightBefore + 40);
    EXPECT_TRUE(said(0, "machines 2 and 3 link directly again"));
    EXPECT_TRUE(said(joined[0], "linked to machine 3 directly again"));

    // The link is lost: what goes over it goes through the host as well once
    // it has brought nothing for DoubtAfterMs, and only through the host once
    // it closes.
    blocked = true;
    exchange(100);  // what was on its way has come
    const int lostAt = received(joined[1], 1, 22);
    exchange(net::DoubtAfterMs + 400);
    EXPECT_GT(received(joined[1], 1, 22), lostAt + 10) << "through the host before the link closes";
    exchange(net::SilentLimitMs);
    const int closedAt = received(joined[1], 1, 22);
    EXPECT_GT(closedAt, lostAt + 150);
    exchange(500);
    EXPECT_GT(received(joined[1], 1, 22), closedAt + 20);
    EXPECT_TRUE(sessions[0]->RelayedPair(1, 2));

    // A relayed machine leaving ends its relaying on the host.
    sessions[joined[0]]->Close();
    ASSERT_TRUE(Until([&] { return !sessions[0]->Present(1); }));
    Run(100);
    EXPECT_FALSE(sessions[0]->RelayedPair(1, 2));
    EXPECT_TRUE(said(0, "no more relaying between machines 2 and 3"));
    network.block = nullptr;  // it sees this test's locals; the endpoints close after them
}

// A name can resolve to several addresses: one where no host answers is
// given up when its connect closes, and the next one is tried.
TEST_F(Virtual, EachAddressOfTheHostIsTriedInTurn) {
    const int who = Add();
    net::AddressList hosts;
    hosts.address[0] = {fake::Network::Ip(7), net::DefaultPort};  // no one there
    hosts.address[1] = {fake::Network::Ip(1), 5000};              // another port of the host's machine
    hosts.address[2] = HostAddress();
    hosts.count = 3;
    char error[128];
    ASSERT_TRUE(sessions[who]->Join(hosts, 0, self, error, sizeof error)) << error;
    ASSERT_TRUE(Until([&] { return sessions[who]->InSession(); }, 12000));
    EXPECT_EQ(Find(who, net::SessionEventKind::HostLeft), nullptr);
    EXPECT_TRUE(sessions[0]->Present(1));

    const int lonely = Add();
    hosts.address[2] = {fake::Network::Ip(8), net::DefaultPort};
    ASSERT_TRUE(sessions[lonely]->Join(hosts, 0, self, error, sizeof error)) << error;
    ASSERT_TRUE(Until([&] { return Find(lonely, net::SessionEventKind::HostLeft) != nullptr; }, 20000));
    const std::string message = Find(lonely, net::SessionEventKind::HostLeft)->event.message;
    EXPECT_NE(message.find("any of 3 addresses"), std::string::npos) << message;
}

// The real path: ENet endpoints on loopback and the wall clock.
std::uint32_t NowMs() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

struct OnLoopback {
    std::vector<net::Session*> sessions;
    std::vector<Seen> seen;
    void PollAll() {
        for (std::size_t i = 0; i < sessions.size(); ++i) {
            net::SessionEvent e;
            for (int n = 0; n < 64 && sessions[i]->Poll(NowMs(), e); ++n) seen.push_back({int(i), 0, e});
            sessions[i]->Flush();
        }
    }
    bool Until(const std::function<bool()>& done, int deadlineMs = 8000) {
        const std::uint32_t start = NowMs();
        while (NowMs() - start < static_cast<std::uint32_t>(deadlineMs)) {
            PollAll();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
};

net::Address Loopback(std::uint16_t port) {
    net::Address a;
    // An ASSERT needs a function that returns void, so a failed parse is only recorded here and
    // the address is returned all the same.
    EXPECT_TRUE(net::ParseAddress("127.0.0.1", port, a));
    return a;
}

TEST(SessionOnLoopback, ThreeMachinesLinkAndTheHostLeavingEndsIt) {
    const net::ProgramIdentity self = Identity("1.0.0", 42);
    net::Session host, a, b, c;
    OnLoopback run;
    char error[128];
    ASSERT_TRUE(host.Host(0, self, error, sizeof error)) << error;
    run.sessions.push_back(&host);
    net::Session* joined[] = {&a, &b, &c};
    for (net::Session* s : joined) {
        ASSERT_TRUE(s->Join(Loopback(host.LocalPort()), 0, self, error, sizeof error)) << error;
        run.sessions.push_back(s);
        ASSERT_TRUE(run.Until([&] { return s->InSession(); }));
    }
    ASSERT_TRUE(run.Until([&] {
        for (net::Session* s : joined)
            for (int m = 0; m < net::MaxMachines; ++m)
                if (!s->Linked(m)) return false;
        return true;
    })) << "every joined machine linked to every other";
    EXPECT_EQ(c.SelfIndex(), 3);
    const std::uint8_t payload[] = {2, 77};
    b.Send(3, payload, sizeof payload, false);
    b.Flush();
    ASSERT_TRUE(run.Until([&] {
        for (const Seen& s : run.seen)
            if (s.who == 3 && s.event.kind == net::SessionEventKind::Received && s.event.machine == 2 &&
                s.event.payload.size == 2 && s.event.payload.bytes[1] == 77)
                return true;
        return false;
    }));
    host.Close();
    ASSERT_TRUE(run.Until([&] {
        for (const Seen& s : run.seen)
            if (s.who == 1 && s.event.kind == net::SessionEventKind::HostLeft) return true;
        return false;
    }));
}

// A stranger's flood on loopback: twenty addresses (127.0.0.2 to .21) each
// send three ENet connects a second from new ports and never finish them,
// and another sends random datagrams as fast as it can; three machines
// joining the host each get in within 2 s of asking.
int FloodSocket(const char* from) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, from, &a.sin_addr);
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void SendTo(int fd, std::uint16_t port, const std::uint8_t* data, std::size_t size) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sendto(fd, data, size, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

TEST(SessionOnLoopback, StrangersFloodingConnectsLockNoOneOut) {
    const net::ProgramIdentity self = Identity("1.0.0", 42);
    net::Session host;
    char error[128];
    ASSERT_TRUE(host.Host(0, self, error, sizeof error)) << error;
    const std::uint16_t port = host.LocalPort();
    {
        const int probe = FloodSocket("127.0.0.2");
        if (probe < 0) GTEST_SKIP() << "no loopback addresses beyond 127.0.0.1";
        close(probe);
    }
    std::atomic<bool> stop{false};
    std::thread noise([&] {
        const int fd = FloodSocket("127.0.0.22");
        std::uint32_t x = 12345;
        std::uint8_t junk[200];
        for (int n = 0; n < 5000000 && !stop; ++n) {
            for (std::uint8_t& b : junk) b = static_cast<std::uint8_t>((x = x * 1103515245u + 12345u) >> 24);
            SendTo(fd, port, junk, 8 + x % 190);
        }
        close(fd);
    });
    // As ENet sends it: no peer yet with the sender's time, then the connect
    // command (big-endian fields): peer 0, sessions 0xFF, MTU 1392, window
    // 32768, 2 channels, no bandwidth limits, throttle 5000/2/2, connect id, data.
    std::uint8_t connect[52] = {0x8F, 0xFF, 0x12, 0x34, 0x82, 0xFF, 0x00, 0x01, 0x00, 0x00, 0xFF,
                                0xFF, 0,    0,    0x05, 0x70, 0,    0,    0x80, 0,    0,    0,
                                0,    2,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                                0,    0x13, 0x88, 0,    0,    0,    2,    0,    0,    0,    2};
    std::uint32_t sent[20] = {};
    OnLoopback run;
    run.sessions.push_back(&host);
    const std::uint32_t began = NowMs();
    const auto flood = [&] {
        // Each address every 333 ms, the addresses spread over that time.
        const std::uint32_t now = NowMs();
        for (int a = 0; a < 20; ++a) {
            const std::uint32_t due = (now - began + static_cast<std::uint32_t>(a) * 16) / 333;
            if (due == sent[a]) continue;
            sent[a] = due;
            char from[32];
            std::snprintf(from, sizeof from, "127.0.0.%d", a + 2);
            const int fd = FloodSocket(from);  // a new port each time
            if (fd < 0) continue;
            connect[47] =
                static_cast<std::uint8_t>(due * 20 + static_cast<std::uint32_t>(a));  // its connect id
            SendTo(fd, port, connect, sizeof connect);
            close(fd);
        }
    };
    ASSERT_FALSE(run.Until(
        [&] {
            flood();
            return false;
        },
        1500));
    net::Session a, b, c;
    net::Session* joined[] = {&a, &b, &c};
    std::uint32_t longest = 0;
    for (net::Session* s : joined) {
        const std::uint32_t asked = NowMs();
        ASSERT_TRUE(s->Join(Loopback(port), 0, self, error, sizeof error)) << error;
        run.sessions.push_back(s);
        EXPECT_TRUE(run.Until(
            [&] {
                flood();
                return s->InSession();
            },
            2000))
            << "joined within 2 s";
        longest = std::max(longest, NowMs() - asked);
    }
    EXPECT_TRUE(run.Until(
        [&] {
            flood();
            for (net::Session* s : joined)
                for (int m = 0; m < net::MaxMachines; ++m)
                    if (!s->Linked(m)) return false;
            return true;
        },
        3000))
        << "linked with each other";
    stop = true;
    noise.join();
    std::fprintf(stderr, "longest join under the flood: %u ms\n", longest);
}

}  // namespace
