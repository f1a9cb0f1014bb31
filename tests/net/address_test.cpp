// The addresses --join is given: split into host and port, checked, and
// resolved into the IPv4 addresses to try; IPv6 ones recognised and refused
// with their own reason, as the network library speaks IPv4 only.
#include "net/address.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SplitCase {
    const char* text;
    net::AddressProblem problem;
    const char* host;
    std::uint16_t port;
};
const std::string longName(300, 'a');
const SplitCase splits[] = {
    {"1.2.3.4", net::AddressProblem::None, "1.2.3.4", net::DefaultPort},
    {"1.2.3.4:5", net::AddressProblem::None, "1.2.3.4", 5},
    {"1.2.3.4:65535", net::AddressProblem::None, "1.2.3.4", 65535},
    {"[::1]:47800", net::AddressProblem::None, "::1", 47800},
    {"[::1]", net::AddressProblem::None, "::1", net::DefaultPort},
    {"::1", net::AddressProblem::None, "::1", net::DefaultPort},
    {"fe80::1:2", net::AddressProblem::None, "fe80::1:2", net::DefaultPort},
    {"host.example:6000", net::AddressProblem::None, "host.example", 6000},
    {"localhost", net::AddressProblem::None, "localhost", net::DefaultPort},
    {"1.2.3.4:0", net::AddressProblem::BadPort, "", 0},
    {"1.2.3.4:65536", net::AddressProblem::BadPort, "", 0},
    {"1.2.3.4:123456", net::AddressProblem::BadPort, "", 0},
    {"1.2.3.4:", net::AddressProblem::BadPort, "", 0},
    {"1.2.3.4:50x0", net::AddressProblem::BadPort, "", 0},
    {"1.2.3.4:-1", net::AddressProblem::BadPort, "", 0},
    {"[::1]:", net::AddressProblem::BadPort, "", 0},
    {"[::1]:99999", net::AddressProblem::BadPort, "", 0},
    {"[::1", net::AddressProblem::BadBrackets, "", 0},
    {"[::1]47800", net::AddressProblem::BadBrackets, "", 0},
    {"", net::AddressProblem::Empty, "", 0},
    {":5000", net::AddressProblem::Empty, "", 0},
    {"[]:5000", net::AddressProblem::Empty, "", 0},
    {longName.c_str(), net::AddressProblem::TooLong, "", 0},
};

TEST(Address, SplitsHostAndPort) {
    for (const SplitCase& c : splits) {
        char host[256] = "unchanged";
        std::uint16_t port = 0;
        bool bracketed = false;
        EXPECT_EQ(net::SplitHostPort(c.text, net::DefaultPort, host, sizeof host, port, bracketed), c.problem)
            << c.text;
        if (c.problem != net::AddressProblem::None) continue;
        EXPECT_STREQ(host, c.host) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
    char host[256];
    std::uint16_t port = 0;
    bool bracketed = false;
    EXPECT_EQ(net::SplitHostPort(nullptr, 1, host, sizeof host, port, bracketed), net::AddressProblem::Empty);
    EXPECT_EQ(net::SplitHostPort("abcdef", 1, host, 4, port, bracketed), net::AddressProblem::TooLong)
        << "a host longer than the room for it";
}

struct ResolveCase {
    const char* text;
    net::AddressProblem problem;
    const char* first;  // the first address, formatted
};
const ResolveCase resolves[] = {
    {"127.0.0.1", net::AddressProblem::None, "127.0.0.1:47800"},
    {"1.2.3.4:5", net::AddressProblem::None, "1.2.3.4:5"},
    {"[127.0.0.1]:9", net::AddressProblem::None, "127.0.0.1:9"},
    {"localhost:5000", net::AddressProblem::None, "127.0.0.1:5000"},
    {"[::1]:47800", net::AddressProblem::Ipv6, nullptr},
    {"::1", net::AddressProblem::Ipv6, nullptr},
    {"[2001:db8::7]", net::AddressProblem::Ipv6, nullptr},
    {"[localhost]:5000", net::AddressProblem::BadBrackets, nullptr},
    {"no-such-host.invalid", net::AddressProblem::NoSuchHost, nullptr},
    {"1.2.3.4:0", net::AddressProblem::BadPort, nullptr},
    {"", net::AddressProblem::Empty, nullptr},
};

TEST(Address, ResolvesToTheIpv4AddressesToTry) {
    for (const ResolveCase& c : resolves) {
        net::AddressList list;
        EXPECT_EQ(net::ResolveAddress(c.text, net::DefaultPort, list), c.problem) << c.text;
        if (c.first == nullptr) {
            EXPECT_EQ(list.count, 0) << c.text;
            continue;
        }
        ASSERT_GE(list.count, 1) << c.text;
        char text[32];
        net::FormatAddress(list.address[0], text, sizeof text);
        EXPECT_STREQ(text, c.first) << c.text;
        for (int i = 0; i < list.count; ++i) EXPECT_EQ(list.address[i].port, list.address[0].port);
    }
}

TEST(Address, EveryProblemHasItsOwnLine) {
    const net::AddressProblem all[] = {net::AddressProblem::Empty,       net::AddressProblem::TooLong,
                                       net::AddressProblem::BadPort,     net::AddressProblem::BadBrackets,
                                       net::AddressProblem::Ipv6,        net::AddressProblem::NoSuchHost,
                                       net::AddressProblem::OnlyIpv6Host};
    for (net::AddressProblem a : all)
        for (net::AddressProblem b : all)
            if (a != b) { EXPECT_STRNE(net::AddressProblemText(a), net::AddressProblemText(b)); }
}

TEST(Address, ParseTakesTheFirstAddress) {
    net::Address a;
    ASSERT_TRUE(net::ParseAddress("127.0.0.1:5000", net::DefaultPort, a));
    EXPECT_EQ(a.port, 5000);
    EXPECT_FALSE(net::ParseAddress("[::1]:5000", net::DefaultPort, a));
    EXPECT_FALSE(net::ParseAddress("127.0.0.1:0", net::DefaultPort, a));
}

}  // namespace
