// The connect guard on a virtual clock: what it reads as a connect, one
// connect in progress per address, the rate of an address, and a flood of
// connects that never finish from twenty addresses, beside which a new
// player's connect still goes through.
#include "net/connect_guard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A connect as ENet sends it: header word 0x8FFF (sender's time follows, no
// peer yet), the time, then command 2 with its acknowledge flag, channel
// 0xFF, sequence 1, and the 44 bytes of the rest of the command.
Bytes EnetConnect(bool sentTime = true) {
    Bytes b = sentTime ? Bytes{0x8F, 0xFF, 0x12, 0x34} : Bytes{0x0F, 0xFF};
    const Bytes command = {0x82, 0xFF, 0x00, 0x01};
    b.insert(b.end(), command.begin(), command.end());
    b.resize(b.size() + 44, 0x5A);
    return b;
}

struct KindCase {
    const char* what;
    Bytes bytes;
    net::ConnectGuard::Kind kind;
};

Bytes With(Bytes b, std::size_t at, std::uint8_t value) {
    b[at] = value;
    return b;
}
Bytes Cut(Bytes b) {
    b.pop_back();
    return b;
}

TEST(ConnectGuard, ReadsEnetConnectsFromTheHeaderAndTheFirstCommand) {
    using K = net::ConnectGuard::Kind;
    const KindCase cases[] = {
        {"a connect", EnetConnect(), K::Connect},
        {"a connect without the sender's time", EnetConnect(false), K::Connect},
        {"a connect of another session number", With(EnetConnect(), 0, 0xBF), K::Connect},
        {"a connect one byte short", Cut(EnetConnect()), K::Junk},
        {"a compressed connect", With(EnetConnect(), 0, 0xCF), K::Junk},
        {"a ping to no peer", With(EnetConnect(), 4, 0x85), K::Junk},
        {"one byte", Bytes{0x8F}, K::Junk},
        {"nothing", Bytes{}, K::Junk},
        {"a datagram for peer 3", With(EnetConnect(), 1, 0x03), K::Other},
        {"a short datagram for peer 0", Bytes{0x80, 0x00, 0, 0, 0x05}, K::Other},
    };
    for (const KindCase& c : cases)
        EXPECT_EQ(net::ConnectGuard::Classify(c.bytes.data(), c.bytes.size()), c.kind) << c.what;
}

net::Address Ip(int n) { return net::Address{0x0A000000u + static_cast<std::uint32_t>(n), 0}; }

bool Admit(net::ConnectGuard& guard, const net::Address& ip, std::uint32_t now) {
    const Bytes b = EnetConnect();
    return guard.Admit(ip, b.data(), b.size(), now);
}

TEST(ConnectGuard, OneConnectInProgressPerAddress) {
    net::ConnectGuard guard;
    EXPECT_TRUE(Admit(guard, Ip(1), 0));
    EXPECT_FALSE(Admit(guard, Ip(1), 10)) << "another from the same address waits";
    EXPECT_TRUE(Admit(guard, Ip(2), 10)) << "another address does not";
    guard.Verified(Ip(1));
    EXPECT_TRUE(Admit(guard, Ip(1), 20)) << "the first one is done";
    guard.Failed(Ip(1), 30);
    EXPECT_TRUE(Admit(guard, Ip(1), 40));
    const Bytes forPeer = With(EnetConnect(), 1, 0x02);
    EXPECT_TRUE(guard.Admit(Ip(1), forPeer.data(), forPeer.size(), 50)) << "its other datagrams go on";
}

// An IPv6 address is one address whatever its port, and no other: not one
// that differs in its last byte or its interface, nor the IPv4 address of
// its low bytes.
TEST(ConnectGuard, OneConnectInProgressPerIpv6Address) {
    std::uint8_t bytes[16] = {0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0x0A, 0, 0, 1};
    const net::Address one = net::Ipv6Address(bytes, 5000);
    net::Address onePort = one;
    onePort.port = 5001;
    bytes[15] = 2;
    const net::Address two = net::Ipv6Address(bytes, 5000);
    net::Address scoped = one;
    scoped.scope = 3;
    net::ConnectGuard guard;
    EXPECT_TRUE(Admit(guard, one, 0));
    EXPECT_FALSE(Admit(guard, onePort, 10)) << "the same address from another port waits";
    EXPECT_TRUE(Admit(guard, two, 10));
    EXPECT_TRUE(Admit(guard, scoped, 10));
    EXPECT_TRUE(Admit(guard, Ip(1), 10)) << "10.0.0.1 is not ::a00:1";
    guard.Verified(onePort);
    EXPECT_TRUE(Admit(guard, one, 20)) << "done, from whichever port it said who it was";
}

// Connects that are all taken in (each said who it was) still come at most
// Burst in a row, then one each RefillMs.
TEST(ConnectGuard, AnAddressHasItsRate) {
    net::ConnectGuard guard;
    int admitted = 0;
    for (std::uint32_t t = 0; t < 10000; t += 100) {
        if (Admit(guard, Ip(1), t)) {
            ++admitted;
            guard.Verified(Ip(1));
        }
    }
    EXPECT_EQ(admitted, net::ConnectGuard::Burst + 9);
}

TEST(ConnectGuard, AConnectNeverEndedIsForgotten) {
    net::ConnectGuard guard;
    EXPECT_TRUE(Admit(guard, Ip(1), 0));
    EXPECT_EQ(guard.InProgress(100), 1);
    EXPECT_EQ(guard.InProgress(net::ConnectGuard::ForgetMs), 0);
    EXPECT_TRUE(Admit(guard, Ip(1), net::ConnectGuard::ForgetMs));
}

// Twenty addresses send three connects a second each, and none finishes: the
// link ends each ConnectTimeoutMs after it was let through. Connects in
// progress never pass the slots kept for strangers; a new player's first
// connect goes through whenever it comes once the flooders' first connects
// have failed, and within one resend (ENet's comes after 1 s at most) during
// their first second.
TEST(ConnectGuard, AFloodFromTwentyAddressesLeavesRoomForPlayers) {
    net::ConnectGuard guard;
    std::vector<std::pair<std::uint32_t, net::Address>> failing;  // (when, address)
    int most = 0;
    int player = 100, playersIn = 0, playersLate = 0;
    struct Player {
        net::Address ip;
        std::uint32_t first, next;
        int tries;
    };
    std::vector<Player> waiting;
    for (std::uint32_t t = 0; t < 30000; ++t) {
        for (auto it = failing.begin(); it != failing.end();) {
            if (it->first <= t) {
                guard.Failed(it->second, t);
                it = failing.erase(it);
            } else {
                ++it;
            }
        }
        for (int a = 0; a < 20; ++a) {
            // Each address every 333 ms, the addresses spread over that time.
            if ((t + static_cast<std::uint32_t>(a) * 16) % 333 != 0) continue;
            if (Admit(guard, Ip(a), t)) failing.push_back({t + net::ConnectTimeoutMs, Ip(a)});
        }
        // A new player every 250 ms; its resends come 500 and 1500 ms later.
        if (t % 250 == 125 && t < 28000) waiting.push_back({Ip(player++), t, t, 0});
        for (auto it = waiting.begin(); it != waiting.end();) {
            if (it->next != t) {
                ++it;
                continue;
            }
            if (Admit(guard, it->ip, t)) {
                ++playersIn;
                if (it->tries > 0) {
                    ++playersLate;
                    EXPECT_LT(it->first, 1000u) << "only behind the flooders' first connects";
                }
                guard.Verified(it->ip);
                it = waiting.erase(it);
                continue;
            }
            ++it->tries;
            EXPECT_LT(it->tries, 3) << "a player at " << it->first << " ms";
            it->next = t + (it->tries == 1 ? 500 : 1000);
            ++it;
        }
        most = std::max(most, guard.InProgress(t));
    }
    EXPECT_LE(most, net::ConnectGuard::FreshSlots + net::ConnectGuard::SuspectSlots);
    EXPECT_EQ(playersIn, 112);
    EXPECT_GT(guard.Seen().connects, 1700u);
    EXPECT_LT(guard.Seen().admitted, 300u) << "most connects of the flood never reach ENet";
    RecordProperty("players behind the flood's first second", playersLate);
}

// More addresses than the guard remembers: the ones with a connect in
// progress keep their place.
TEST(ConnectGuard, ManyAddressesDoNotPushOutOnesInProgress) {
    net::ConnectGuard guard;
    EXPECT_TRUE(Admit(guard, Ip(1), 0));
    for (int a = 2; a < 500; ++a) Admit(guard, Ip(a), static_cast<std::uint32_t>(a));
    EXPECT_FALSE(Admit(guard, Ip(1), 600)) << "still in progress";
    EXPECT_LE(guard.InProgress(600), net::ConnectGuard::FreshSlots);
}

}  // namespace
