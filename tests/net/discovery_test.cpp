// Discovery: the limit on answers on a fake clock, what a host answers and
// that no answer is longer than its ask, and a real host on loopback found
// by a real finder at an address it was given.
#include "net/discovery.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "net/link.h"
#include "net/session.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Fixes the message version at 2, so two identities from here differ in the version text or the
// data hash alone.
net::ProgramIdentity Identity(const char* version, std::uint64_t hash) {
    net::ProgramIdentity id;
    net::SetVersionText(id, version);
    id.dataHash = hash;
    id.messages = 2;
    return id;
}

// Encodes into a buffer of the largest packet size, then copies out just the bytes that
// EncodePacket reports, so the vector's length is the ask's true length on the wire.
Bytes Ask(const net::ProgramIdentity& program, std::uint32_t token = 9) {
    net::Packet p;
    p.type = net::PacketType::DiscoveryAsk;
    p.ask.token = token;
    p.ask.program = program;
    std::uint8_t buffer[net::MaxPacketSize];
    return Bytes(buffer, buffer + net::EncodePacket(p, buffer));
}

// Tells a fixed window from a sliding one. Four answers at 1000 to 1300 use up the first window,
// and at 2000 four more are due at once; a sliding second would still count those at 1100, 1200
// and 1300 then and refuse at 2001. The refusals at 1400 and 1999 also must not put off the new
// window.
TEST(AnswerLimit, AFewAnswersASecondPerAddressOnAFakeClock) {
    net::AnswerLimit limit;
    // The two addresses differ in one byte, so b passing at 1500 while a is refused shows that the
    // count is kept by the whole address.
    const std::uint32_t a = 0x0A00000A, b = 0x0B00000A;
    struct Step {
        const char* what;
        std::uint32_t ip, at;
        bool allowed;
    };
    const Step steps[] = {
        {"first ask", a, 1000, true},
        {"second", a, 1100, true},
        {"third", a, 1200, true},
        {"fourth", a, 1300, true},
        {"fifth in the same second", a, 1400, false},
        {"and still", a, 1999, false},
        {"another address is its own", b, 1500, true},
        {"a second on", a, 2000, true},
        {"four again", a, 2001, true},
        {"", a, 2002, true},
        {"", a, 2003, true},
        {"then none", a, 2004, false},
    };
    for (const Step& s : steps)
        EXPECT_EQ(limit.Allow(net::Address{s.ip, 0}, s.at), s.allowed) << s.what << " at " << s.at;
}

// Each address asks once, so its own limit is never reached and just the limit over all addresses
// can refuse. Asking for more than zero answers keeps a limit that refuses everybody from passing.
TEST(AnswerLimit, AFloodOfAddressesGetsNoMoreThanTheWholeLimit) {
    net::AnswerLimit limit;
    int answered = 0;
    for (std::uint32_t ip = 1; ip <= 1000; ++ip) answered += limit.Allow(net::Address{ip, 0}, 5000) ? 1 : 0;
    EXPECT_LE(answered, net::AnswersInAll);
    EXPECT_GT(answered, 0);
    // A second later the limit is back.
    EXPECT_TRUE(limit.Allow(net::Address{2000, 0}, 6000));
}

TEST(HostAnswers, AnswersAnAskWithWhatMatchesNeverLongerThanIt) {
    net::HostAnswers host;
    host.facts.program = Identity("1.0.0", 42);
    net::SetFieldText(host.facts.machineName, net::MachineNameSize, "den-pc");
    host.facts.port = 47800;
    host.facts.machines = 2;
    host.facts.freeNetSeats = 1;
    host.facts.wantsCode = true;
    struct Case {
        const char* what;
        net::ProgramIdentity asker;
        bool version, data;
    };
    // One case for each pairing of the two flags, so a host that mixed them up, or set both from
    // one comparison, would fail at least one row.
    const Case cases[] = {
        {"the same program", Identity("1.0.0", 42), true, true},
        {"another version", Identity("1.0.1", 42), false, true},
        {"other data files", Identity("1.0.0", 43), true, false},
        {"both", Identity("0.9", 1), false, false},
    };
    std::uint32_t now = 0;
    for (const Case& c : cases) {
        const Bytes ask = Ask(c.asker, 77);
        std::uint8_t reply[net::MaxPacketSize];
        std::size_t size = 0;
        // Two seconds between asks is longer than the limit's one-second window, so a refusal here
        // could come from the ask's content and not from the rate.
        now += 2000;
        ASSERT_TRUE(host.Answer({0x0100007F, 5000}, ask.data(), ask.size(), now, reply, size)) << c.what;
        // An ask does not prove who sent it, so an answer longer than its ask would multiply
        // traffic toward whatever address the ask named.
        EXPECT_LE(size, ask.size()) << c.what;
        net::Packet answer;
        ASSERT_TRUE(net::DecodePacket(reply, size, answer)) << c.what;
        ASSERT_EQ(answer.type, net::PacketType::DiscoveryAnswer);
        // The token comes back unchanged, and 77 is not the default of Ask, so a fixed value would
        // not pass. The version text below is the host's own, even when the asker runs "0.9".
        EXPECT_EQ(answer.answer.token, 77u);
        EXPECT_EQ(answer.answer.versionMatches, c.version) << c.what;
        EXPECT_EQ(answer.answer.dataMatches, c.data) << c.what;
        EXPECT_STREQ(answer.answer.machineName, "den-pc");
        EXPECT_STREQ(answer.answer.version, "1.0.0");
        EXPECT_EQ(answer.answer.machines, 2);
        EXPECT_EQ(answer.answer.freeNetSeats, 1);
        EXPECT_TRUE(answer.answer.wantsCode);
    }
}

TEST(HostAnswers, NothingButAnAskIsAnswered) {
    net::HostAnswers host;
    host.facts.program = Identity("1.0.0", 42);
    // All three go to a fresh host from one address, fewer than the four answers an address may
    // have in a second, so it is their bytes that get them refused and not the limit.
    Bytes notAsks[3];
    {
        net::Packet p;
        p.type = net::PacketType::DiscoveryAnswer;
        std::uint8_t buffer[net::MaxPacketSize];
        notAsks[0] =
            Bytes(buffer, buffer + net::EncodePacket(p, buffer));  // an answer: no loops between hosts
    }
    notAsks[1] = Ask(Identity("1.0.0", 42));
    // Changes the last byte and leaves the length alone, so this ask differs from a good one in
    // its padding only.
    notAsks[1][net::DiscoveryPacketSize - 1] = 1;  // padding that is not zero
    notAsks[2] = Ask(Identity("1.0.0", 42));
    notAsks[2].pop_back();  // short of the answer's size
    for (const Bytes& bytes : notAsks) {
        std::uint8_t reply[net::MaxPacketSize];
        // Starts at 99 so that the check for 0 shows Answer writes the size even when it refuses.
        std::size_t size = 99;
        EXPECT_FALSE(host.Answer({1, 1}, bytes.data(), bytes.size(), 0, reply, size));
        EXPECT_EQ(size, 0u);
    }
}

// Milliseconds of the steady clock cut to 32 bits, which wrap about every 49.7 days. Compare times
// by unsigned subtraction, as the loops below do with NowMs() - start; that stays right across a
// wrap, where comparing two readings directly would not.
std::uint32_t NowMs() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// A real host's session socket answers a real finder that asks 127.0.0.1;
// the host is found with its name and facts, and a host that wants a code
// says so. Broadcast is left to the network lab.
TEST(DiscoveryOnLoopback, AHostAnswersAFinderThatAsksItsAddress) {
    const net::ProgramIdentity self = Identity("1.0.0", 42);
    for (const bool code : {false, true}) {
        net::Session host;
        char error[128];
        if (code) host.SetCode("blue-fox");
        // Port 0 lets the system pick a free port, so the host must be open before LocalPort() can
        // be given to the finders.
        ASSERT_TRUE(host.Host(0, self, error, sizeof error)) << error;
        host.SetFreeNetSeats(2);
        net::HostFinder finder, other;
        ASSERT_TRUE(finder.Open(host.LocalPort(), self, error, sizeof error)) << error;
        // The second finder has the same version but data hash 7 instead of 42, so one host has to
        // give two askers different answers.
        ASSERT_TRUE(other.Open(host.LocalPort(), Identity("1.0.0", 7), error, sizeof error)) << error;
        for (net::HostFinder* f : {&finder, &other}) {
            f->SetBroadcast(false);
            net::Address at;
            ASSERT_TRUE(net::ParseAddress("127.0.0.1", host.LocalPort(), at));
            f->AddAddress(at);
        }
        const std::uint32_t start = NowMs();
        // One thread polls both ends in turn, so an ask sent in one pass can be read by the host
        // in the next. The loop ends once both finders have a host, and 5 seconds bound it if one
        // never does.
        while (NowMs() - start < 5000 && (finder.Count() == 0 || other.Count() == 0)) {
            net::SessionEvent e;
            while (host.Poll(NowMs(), e)) {}
            finder.Poll(NowMs());
            other.Poll(NowMs());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(finder.Count(), 1);
        ASSERT_EQ(other.Count(), 1);
        const net::FoundHost& found = finder.At(0);
        EXPECT_EQ(found.address.port, host.LocalPort());
        char name[net::MachineNameSize + 1];
        net::ThisMachineName(name, sizeof name);
        EXPECT_STREQ(found.machineName, name);
        // The host counts itself alone: asking does not make a finder one of its machines.
        EXPECT_EQ(found.machines, 1);
        EXPECT_EQ(found.freeNetSeats, 2);
        EXPECT_TRUE(found.versionMatches);
        EXPECT_TRUE(found.dataMatches);
        EXPECT_EQ(found.wantsCode, code);
        EXPECT_FALSE(other.At(0).dataMatches);
        EXPECT_EQ(finder.Refused(), 0);
    }
}

// A finder given the host's IPv6 address asks it there and finds it there:
// the ask crosses the endpoint's IPv6 bridge and the answer comes back
// through it, within the same limit.
TEST(DiscoveryOnLoopback, AHostIsFoundAtItsIpv6Address) {
    {
        // A link that opens but leaves a warning skips the test instead of failing it. The block
        // ends the probe's life before the host opens.
        net::Link probe;
        char error[128];
        ASSERT_TRUE(probe.Open(0, error, sizeof error)) << error;
        if (probe.Warning()[0] != '\0') GTEST_SKIP() << probe.Warning();
    }
    const net::ProgramIdentity self = Identity("1.0.0", 42);
    net::Session host;
    char error[128];
    ASSERT_TRUE(host.Host(0, self, error, sizeof error)) << error;
    net::HostFinder finder;
    ASSERT_TRUE(finder.Open(host.LocalPort(), self, error, sizeof error)) << error;
    finder.SetBroadcast(false);
    net::Address at;
    ASSERT_TRUE(net::ParseAddress("[::1]", host.LocalPort(), at));
    ASSERT_TRUE(finder.AddAddress(at));
    const std::uint32_t start = NowMs();
    while (NowMs() - start < 5000 && finder.Count() == 0) {
        net::SessionEvent e;
        while (host.Poll(NowMs(), e)) {}
        host.Flush();
        finder.Poll(NowMs());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(finder.Count(), 1);
    // Compares the whole address, so a host listed under some address of the bridge instead of
    // [::1] would fail.
    EXPECT_TRUE(finder.At(0).address == at);
    EXPECT_TRUE(finder.At(0).versionMatches);
    EXPECT_EQ(finder.Refused(), 0);
}

// The endpoint's one intercept: a burst of asks from one address is
// answered within the limit and never reaches the connect guard, junk of
// the same address is answered not at all, and a machine at that address
// still connects at once afterwards.
TEST(DiscoveryOnLoopback, AsksAreAnsweredWithinTheLimitAndNeverReachTheConnectGuard) {
    const net::ProgramIdentity self = Identity("1.0.0", 42);
    net::HostAnswers answers;
    answers.facts.program = self;
    net::Link host, joiner;
    char error[128];
    ASSERT_TRUE(host.Open(0, error, sizeof error)) << error;
    ASSERT_TRUE(joiner.Open(0, error, sizeof error)) << error;
    host.SetDiscovery(&answers);
    // A plain socket sets the exact number of asks, which a finder would not. The system binds it
    // to a port at the first sendto and keeps that port, so the answers come back to the same
    // descriptor.
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    // 1000 microseconds: recv gives up after 1 ms without data, which ends the inner loop below
    // and lets the host be polled again.
    timeval wait{0, 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(host.Port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const Bytes ask = Ask(self);
    // As long as an ask, to no peer of ENet's and no connect: the guard's.
    Bytes junk(ask.size(), 0x5A);
    // Bytes 0x0F 0xFF are a header to no peer without the sender's time, so the command byte comes
    // next. It is 0x5A, whose low four bits are 10 and not the 2 of a connect, so the guard counts
    // it as junk.
    junk[0] = 0x0F;
    junk[1] = 0xFF;
    constexpr int Asks = 40;
    int answered = 0;
    const std::uint32_t start = NowMs();
    // All 80 datagrams are sent before the host is polled and wait in its socket's buffer. The
    // exact junk count below relies on none of them being dropped there.
    for (int n = 0; n < Asks; ++n) {
        sendto(fd, ask.data(), ask.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        sendto(fd, junk.data(), junk.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    while (NowMs() - start < 300) {
        net::LinkEvent e;
        while (host.Poll(e)) {}
        std::uint8_t reply[net::MaxPacketSize];
        for (ssize_t got; (got = recv(fd, reply, sizeof reply, 0)) > 0;) {
            net::Packet p;
            ASSERT_TRUE(net::DecodePacket(reply, static_cast<std::size_t>(got), p));
            EXPECT_EQ(p.type, net::PacketType::DiscoveryAnswer);
            ++answered;
        }
    }
    close(fd);
    EXPECT_GE(answered, 1);
    EXPECT_LE(answered, net::AnswersPerAddress) << "within 300 ms, one window";
    EXPECT_EQ(host.Guard().Seen().junk, static_cast<std::uint32_t>(Asks)) << "the junk only, no ask";
    EXPECT_EQ(host.Guard().Seen().connects, 0u);
    net::Address at;
    ASSERT_TRUE(net::ParseAddress("127.0.0.1", host.Port(), at));
    ASSERT_GE(joiner.Connect(at), 0);
    bool connected = false;
    // Both ends must be polled for the handshake to finish. The flag keeps its value once set, so
    // events drained after Connected do not clear it.
    for (const std::uint32_t began = NowMs(); !connected && NowMs() - began < 2000;) {
        net::LinkEvent e;
        while (joiner.Poll(e)) connected = connected || e.kind == net::LinkEventKind::Connected;
        while (host.Poll(e)) {}
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(connected);
    EXPECT_EQ(host.Guard().Seen().admitted, 1u);
}

}  // namespace
