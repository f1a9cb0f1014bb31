// IPv6 through the bridge, over real loopback ([::1]): the bridge alone
// between IPv6 sockets and a stand-in for ENet's socket (both ways, what
// gets a slot, the slots' bound, the sizes), and sessions of real ENet
// endpoints joined at [::1]:PORT, IPv6 and IPv4 machines in one mesh.
#include "net/ipv6_bridge.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "net/link.h"
#include "net/packet.h"
#include "net/session.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t NowMs() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// An ENet connect as the guard reads one: to no peer, a connect command first.
Bytes EnetConnect() {
    Bytes b = {0x8F, 0xFF, 0x12, 0x34, 0x82, 0xFF, 0x00, 0x01};
    b.resize(b.size() + 44, 0x5A);
    return b;
}

// A UDP socket bound on loopback: family AF_INET (127.0.0.1) or AF_INET6 ([::1]).
struct Socket {
    int fd = -1;
    std::uint16_t port = 0;
    explicit Socket(int family) {
        fd = socket(family, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        if (fd < 0) return;
        sockaddr_storage at{};
        socklen_t size = 0;
        if (family == AF_INET6) {
            auto* a = reinterpret_cast<sockaddr_in6*>(&at);
            a->sin6_family = AF_INET6;
            a->sin6_addr = in6addr_loopback;
            size = sizeof *a;
        } else {
            auto* a = reinterpret_cast<sockaddr_in*>(&at);
            a->sin_family = AF_INET;
            a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            size = sizeof *a;
        }
        if (bind(fd, reinterpret_cast<sockaddr*>(&at), size) != 0) {
            close(fd);
            fd = -1;
            return;
        }
        getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size);
        port = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&at)->sin6_port
                                        : reinterpret_cast<sockaddr_in*>(&at)->sin_port);
    }
    ~Socket() {
        if (fd >= 0) close(fd);
    }
    void SendTo6(std::uint16_t to, const Bytes& data) const {
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        a.sin6_addr = in6addr_loopback;
        a.sin6_port = htons(to);
        sendto(fd, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    void SendTo4(std::uint32_t ip, std::uint16_t to, const Bytes& data) const {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = ip;
        a.sin_port = htons(to);
        sendto(fd, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    // The next datagram within waitMs (empty when none), and where from.
    Bytes Receive(int waitMs, sockaddr_storage* from = nullptr) const {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, waitMs) != 1) return {};
        std::uint8_t data[2048];
        sockaddr_storage f{};
        socklen_t size = sizeof f;
        const ssize_t got = recvfrom(fd, data, sizeof data, 0, reinterpret_cast<sockaddr*>(&f), &size);
        if (from != nullptr) *from = f;
        return got > 0 ? Bytes(data, data + got) : Bytes{};
    }
};

net::Address Loopback6(std::uint16_t port) {
    net::Address a;
    EXPECT_TRUE(net::ParseAddress("[::1]", port, a));
    return a;
}

// The bridge between the stand-in for ENet's socket and [::1]; skips where
// this machine has no IPv6.
struct BridgeRig {
    Socket enet{AF_INET};
    net::Ipv6Bridge bridge;
    bool open = false;
    char why[128] = {};
    BridgeRig() { open = enet.fd >= 0 && bridge.Open(0, enet.port, why, sizeof why); }
    // Pumps until the stand-in has a datagram (or waitMs passed).
    Bytes AtEnet(int waitMs, sockaddr_in* from) {
        const std::uint32_t start = NowMs();
        do {
            bridge.Pump(NowMs());
            sockaddr_storage f{};
            Bytes got = enet.Receive(1, &f);
            if (!got.empty()) {
                std::memcpy(from, &f, sizeof *from);
                return got;
            }
        } while (NowMs() - start < static_cast<std::uint32_t>(waitMs));
        return {};
    }
};

#define SKIP_WITHOUT_IPV6(rig) \
    if (!(rig).open) GTEST_SKIP() << "no IPv6 on loopback here: " << (rig).why

TEST(Ipv6Bridge, CarriesAMachinesDatagramsBothWaysAtTheAddressThatStandsForIt) {
    BridgeRig rig;
    SKIP_WITHOUT_IPV6(rig);
    Socket machine(AF_INET6);
    ASSERT_GE(machine.fd, 0);
    machine.SendTo6(rig.bridge.Port(), EnetConnect());
    sockaddr_in from{};
    ASSERT_EQ(rig.AtEnet(1000, &from), EnetConnect());
    net::Address remote;
    ASSERT_TRUE(rig.bridge.Remote(from.sin_addr.s_addr, ntohs(from.sin_port), remote));
    EXPECT_TRUE(remote == Loopback6(machine.port));
    EXPECT_EQ(ntohl(from.sin_addr.s_addr) >> 24, 127u) << "it stands on loopback";

    const Bytes answer = {1, 2, 3, 4};
    rig.enet.SendTo4(from.sin_addr.s_addr, ntohs(from.sin_port), answer);
    rig.bridge.PumpOut();
    EXPECT_EQ(machine.Receive(1000), answer) << "ENet's answer goes out over IPv6";

    const Bytes more(net::Ipv6Bridge::MaxDatagram, 7);
    machine.SendTo6(rig.bridge.Port(), more);
    EXPECT_EQ(rig.AtEnet(1000, &from), more) << "a known machine's datagrams go on, up to the longest";
    machine.SendTo6(rig.bridge.Port(), Bytes(net::Ipv6Bridge::MaxDatagram + 1, 7));
    EXPECT_TRUE(rig.AtEnet(100, &from).empty()) << "a longer one does not";

    // Standing for a machine ENet connects to gives the same address back.
    std::uint32_t ip = 0;
    std::uint16_t port = 0;
    ASSERT_TRUE(rig.bridge.Stand(remote, NowMs(), ip, port));
    EXPECT_EQ(ip, from.sin_addr.s_addr);
    EXPECT_EQ(port, ntohs(from.sin_port));
    EXPECT_FALSE(rig.bridge.Stand(net::Address{htonl(INADDR_LOOPBACK), 5}, NowMs(), ip, port))
        << "an IPv4 address needs no bridge";
}

TEST(Ipv6Bridge, OnlyAConnectOpensASlotAndTheSlotsAreBounded) {
    BridgeRig rig;
    SKIP_WITHOUT_IPV6(rig);
    Socket stranger(AF_INET6);
    stranger.SendTo6(rig.bridge.Port(), Bytes(60, 0x33));
    sockaddr_in from{};
    EXPECT_TRUE(rig.AtEnet(100, &from).empty()) << "no connect: nothing reaches ENet";
    EXPECT_GE(rig.bridge.Seen().dropped, 1u);

    // More machines than slots, each with one connect.
    std::vector<Socket*> machines;
    for (int i = 0; i < net::Ipv6Bridge::Slots + 5; ++i) machines.push_back(new Socket(AF_INET6));
    for (Socket* m : machines) m->SendTo6(rig.bridge.Port(), EnetConnect());
    int through = 0;
    while (!rig.AtEnet(200, &from).empty()) ++through;
    EXPECT_EQ(through, net::Ipv6Bridge::Slots) << "one slot each, as many as there are";
    // A slot quiet for long enough goes to a newcomer; one that ENet holds does not.
    net::Address held;
    std::uint32_t ip = 0;
    std::uint16_t port = 0;
    ASSERT_TRUE(rig.bridge.Stand(Loopback6(machines[0]->port), NowMs(), ip, port));
    std::this_thread::sleep_for(std::chrono::milliseconds(net::Ipv6Bridge::ReuseAfterMs + 50));
    rig.bridge.Hold(ip, port, NowMs());
    Socket late(AF_INET6);
    late.SendTo6(rig.bridge.Port(), EnetConnect());
    ASSERT_FALSE(rig.AtEnet(1000, &from).empty());
    EXPECT_EQ(rig.bridge.Seen().reused, 1u);
    ASSERT_TRUE(rig.bridge.Remote(ip, port, held));
    EXPECT_TRUE(held == Loopback6(machines[0]->port)) << "the held slot kept its machine";
    for (Socket* m : machines) delete m;
}

// Discovery asks from many machines fill every slot; a connect still gets
// one at once, and an ask over the slots gets none.
TEST(Ipv6Bridge, AConnectTakesTheSlotOfAsksAlone) {
    BridgeRig rig;
    SKIP_WITHOUT_IPV6(rig);
    Bytes ask(net::DiscoveryPacketSize, 0);
    ask[0] = net::PacketMagic;
    ask[1] = static_cast<std::uint8_t>(net::PacketType::DiscoveryAsk);
    for (int i = 0; i < 4; ++i) ask[2 + i] = static_cast<std::uint8_t>(net::DiscoveryTag >> (8 * i));
    ASSERT_TRUE(net::LooksLikeDiscovery(ask.data(), ask.size()));
    std::vector<Socket*> askers;
    for (int i = 0; i < net::Ipv6Bridge::Slots + 1; ++i) askers.push_back(new Socket(AF_INET6));
    for (Socket* a : askers) a->SendTo6(rig.bridge.Port(), ask);
    int through = 0;
    sockaddr_in from{};
    while (!rig.AtEnet(200, &from).empty()) ++through;
    EXPECT_EQ(through, net::Ipv6Bridge::Slots);
    Socket player(AF_INET6);
    player.SendTo6(rig.bridge.Port(), EnetConnect());
    EXPECT_EQ(rig.AtEnet(1000, &from), EnetConnect()) << "well within ReuseAfterMs";
    net::Address remote;
    ASSERT_TRUE(rig.bridge.Remote(from.sin_addr.s_addr, ntohs(from.sin_port), remote));
    EXPECT_TRUE(remote == Loopback6(player.port));
    for (Socket* a : askers) delete a;
}

// Sessions of real endpoints on loopback and the wall clock.
net::ProgramIdentity Self() {
    net::ProgramIdentity id;
    net::SetVersionText(id, "1.0.0");
    id.dataHash = 42;
    id.messages = 1;
    return id;
}

bool Until(const std::vector<net::Session*>& sessions, std::vector<std::pair<int, net::SessionEvent>>& seen,
           const std::function<bool()>& done, int deadlineMs = 8000) {
    const std::uint32_t start = NowMs();
    while (NowMs() - start < static_cast<std::uint32_t>(deadlineMs)) {
        for (std::size_t i = 0; i < sessions.size(); ++i) {
            net::SessionEvent e;
            for (int n = 0; n < 64 && sessions[i]->Poll(NowMs(), e); ++n) seen.push_back({int(i), e});
            sessions[i]->Flush();
        }
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

bool Got(const std::vector<std::pair<int, net::SessionEvent>>& seen, int who, int from, std::uint8_t mark) {
    for (const auto& [w, e] : seen)
        if (w == who && e.kind == net::SessionEventKind::Received && e.machine == from &&
            e.payload.size == 2 && e.payload.bytes[1] == mark)
            return true;
    return false;
}

// Two machines join at [::1]:PORT and one at 127.0.0.1:PORT. The two IPv6
// ones link with each other at the IPv6 addresses the roster says; the
// IPv4 one and an IPv6 one each see the other come from an address of the
// other family than the roster's, so they take no link of each other's and
// the host relays between them. Game packets go from every machine to
// every other, and the host's leaving ends it.
TEST(SessionOverIpv6, MachinesJoinAtTheIpv6AddressAndLinkWithEachOther) {
    {
        net::Link probe;
        char error[128];
        ASSERT_TRUE(probe.Open(0, error, sizeof error)) << error;
        if (probe.Warning()[0] != '\0') GTEST_SKIP() << probe.Warning();
    }
    net::Session host, a, b, c;
    char error[128];
    ASSERT_TRUE(host.Host(0, Self(), error, sizeof error)) << error;
    std::vector<net::Session*> sessions = {&host};
    std::vector<std::pair<int, net::SessionEvent>> seen;
    net::Address four;
    ASSERT_TRUE(net::ParseAddress("127.0.0.1", host.LocalPort(), four));
    const net::Address at[] = {Loopback6(host.LocalPort()), Loopback6(host.LocalPort()), four};
    net::Session* joined[] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(joined[i]->Join(at[i], 0, Self(), error, sizeof error)) << error;
        sessions.push_back(joined[i]);
        ASSERT_TRUE(Until(sessions, seen, [&] { return joined[i]->InSession(); })) << "machine " << i + 2;
    }
    EXPECT_TRUE(host.MachineAddress(1).v6);
    EXPECT_TRUE(host.MachineAddress(2).v6);
    EXPECT_FALSE(host.MachineAddress(3).v6);
    EXPECT_TRUE(c.MachineAddress(1) == host.MachineAddress(1)) << "the roster carries the IPv6 address";
    ASSERT_TRUE(Until(sessions, seen, [&] {
        return a.Linked(2) && b.Linked(1) && host.RelayedPair(1, 3) && host.RelayedPair(2, 3) &&
               c.RelayedPair(3, 1) && c.RelayedPair(3, 2);
    })) << "the IPv6 machines linked directly, the IPv4 one to them through the host";
    EXPECT_FALSE(host.RelayedPair(1, 2));
    for (int from = 0; from < 4; ++from) {
        for (int to = 0; to < 4; ++to) {
            if (from == to) continue;
            const std::uint8_t payload[] = {2, static_cast<std::uint8_t>(10 * from + to)};
            sessions[from]->Send(to, payload, sizeof payload, (from + to) % 2 == 0);
        }
    }
    ASSERT_TRUE(Until(sessions, seen, [&] {
        for (int from = 0; from < 4; ++from)
            for (int to = 0; to < 4; ++to)
                if (from != to && !Got(seen, to, from, static_cast<std::uint8_t>(10 * from + to)))
                    return false;
        return true;
    })) << "a game packet from every machine to every other";
    EXPECT_FALSE(a.RelayedPair(1, 2)) << "directly, not through the host";
    host.Close();
    ASSERT_TRUE(Until(sessions, seen, [&] {
        for (const auto& [w, e] : seen)
            if (w == 1 && e.kind == net::SessionEventKind::HostLeft) return true;
        return false;
    }));
}

}  // namespace
