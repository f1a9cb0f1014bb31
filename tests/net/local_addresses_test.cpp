// This machine's addresses for the host's screens: never loopback, never
// more than asked for, each listed once; over made-up interface lists, IPv4
// first and link-local IPv6 only when nothing else is there.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "net/local_addresses.h"

namespace {

// The addresses of the machine the test runs on can't be known beforehand, so only properties are
// checked. A machine with nothing but loopback gives a count of 0, skips the loop and still
// passes.
TEST(LocalAddresses, LeaveOutLoopbackAndRepeatsAndKeepToTheRoomGiven) {
    char texts[net::MaxLocalAddresses][net::LocalAddressSize];
    const int count = net::ListLocalAddresses(texts, net::MaxLocalAddresses);
    ASSERT_GE(count, 0);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(texts[i]);
        const std::string text = texts[i];
        EXPECT_FALSE(text.rfind("127.", 0) == 0);
        EXPECT_NE(text, "::1");
        EXPECT_FALSE(text.empty());
        // Comparing each text with the ones before it covers every pair once.
        for (int j = 0; j < i; ++j) EXPECT_STRNE(texts[i], texts[j]);
    }
    char one[1][net::LocalAddressSize];
    // With room for one, 0 is a good answer too, as the machine may have no address to list. With
    // no room the count must be exactly 0.
    EXPECT_LE(net::ListLocalAddresses(one, 1), 1);
    EXPECT_EQ(net::ListLocalAddresses(one, 0), 0);
}

// A made-up interface list, as getifaddrs would give it.
struct Interfaces {
    // Each entry points into these two containers, so they are deques: push_back on a deque leaves
    // the earlier elements where they are. A vector would move them as it grows and leave ifa_addr
    // and ifa_name dangling.
    std::deque<sockaddr_storage> addresses;
    std::deque<std::string> names;
    std::vector<ifaddrs> entries;
    // A colon in the text picks IPv6, anything else is taken as IPv4. The text must be a plain
    // literal that inet_pton accepts, without a %interface part.
    void Add(const char* name, const char* address, bool up = true, bool loopback = false) {
        sockaddr_storage a{};
        if (std::strchr(address, ':') != nullptr) {
            auto* six = reinterpret_cast<sockaddr_in6*>(&a);
            six->sin6_family = AF_INET6;
            inet_pton(AF_INET6, address, &six->sin6_addr);
        } else {
            auto* four = reinterpret_cast<sockaddr_in*>(&a);
            four->sin_family = AF_INET;
            inet_pton(AF_INET, address, &four->sin_addr);
        }
        addresses.push_back(a);
        names.push_back(name);
        ifaddrs e{};
        e.ifa_name = names.back().data();
        e.ifa_addr = reinterpret_cast<sockaddr*>(&addresses.back());
        e.ifa_flags = (up ? IFF_UP : 0) | (loopback ? IFF_LOOPBACK : 0);
        entries.push_back(e);
    }
    // The entries are linked only here, because the vector may move them while Add still runs. The
    // last ifa_next stays null from Add's e{}. Writing i + 1 < size() keeps an empty list from
    // wrapping around, as size() - 1 would.
    std::vector<std::string> List() {
        for (std::size_t i = 0; i + 1 < entries.size(); ++i) entries[i].ifa_next = &entries[i + 1];
        char texts[net::MaxLocalAddresses][net::LocalAddressSize];
        // No interfaces means a null head, the usual empty linked list; data() of an empty vector
        // need not be null.
        const int count =
            net::ListAddressesOf(entries.empty() ? nullptr : entries.data(), texts, net::MaxLocalAddresses);
        return std::vector<std::string>(texts, texts + count);
    }
};

TEST(LocalAddresses, IPv4FirstThenIpv6AndLinkLocalOnlyWhenThereIsNoOther) {
    struct Case {
        const char* what;
        std::vector<std::vector<const char*>> interfaces;  // name, address
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {"both families",
         {{"eth0", "fd00::1"}, {"eth0", "fe80::1"}, {"eth0", "10.0.0.1"}, {"lo", "::1"}},
         {"10.0.0.1", "fd00::1"}},
        {"IPv6 alone", {{"eth0", "fe80::2"}, {"eth0", "2001:db8::7"}}, {"2001:db8::7"}},
        {"link-local alone, with its interface",
         {{"eth0", "fe80::2"}, {"wlan0", "fe80::3"}},
         {"fe80::2%eth0", "fe80::3%wlan0"}},
        {"an IPv4 address keeps link-local out",
         {{"eth0", "fe80::2"}, {"eth0", "192.168.1.5"}},
         {"192.168.1.5"}},
        {"mapped and loopback never", {{"eth0", "::ffff:10.0.0.9"}, {"eth1", "127.0.0.2"}}, {}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        Interfaces list;
        for (const auto& i : c.interfaces) list.Add(i[0], i[1], true, std::string(i[0]) == "lo");
        EXPECT_EQ(list.List(), c.listed) << c.what;
    }
    // The first case lists fd00::1 from an interface that is up, so here the cleared flag alone
    // must keep it out.
    Interfaces down;
    down.Add("eth0", "fd00::1", false);
    EXPECT_TRUE(down.List().empty()) << "an interface that is down";
}

}  // namespace
