// The addresses --join is given: split into host and port, checked, and
// resolved into the IPv4 and IPv6 addresses to try; written back as a
// player types them.
#include "net/address.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One input for SplitHostPort and what must come back. The host and port of a row count only when
// its problem is None; the test leaves the row before comparing them otherwise.
struct SplitCase {
    const char* text;
    net::AddressProblem problem;
    const char* host;
    std::uint16_t port;
};
// 300 characters do not fit the 256-byte host buffer of the test. It must stay defined above the
// table and unmodified, because the table keeps the pointer from its c_str().
const std::string longName(300, 'a');
// An unbracketed text with several colons is taken whole as an IPv6 host, so "fe80::1:2" keeps its
// ":2" and gets the default port; brackets are needed to give such a host a port. Ports run from 1
// to 65535, and a colon with nothing after it is BadPort, not the default. A good port does not
// save an empty host: ":5000" is Empty.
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
        // The starting text matches no expected host, so a split that reports None without writing
        // the host fails the comparison below.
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
    // Room for 4 takes three characters and the terminator; a longer host is refused, not cut as
    // FormatAddress cuts its text.
    EXPECT_EQ(net::SplitHostPort("abcdef", 1, host, 4, port, bracketed), net::AddressProblem::TooLong)
        << "a host longer than the room for it";
}

struct ResolveCase {
    const char* text;
    net::AddressProblem problem;
    const char* has;  // an address it resolves to, formatted (a literal: its only one)
};
// The expected texts spell out 47800, so these rows change with net::DefaultPort. A malformed
// literal in brackets is BadBrackets, while without brackets the nine groups of
// "1:2:3:4:5:6:7:8:9" end as NoSuchHost. A link-local address needs a zone, and a zone on
// 2001:db8::7 is refused. The "%lo" row that succeeds needs an interface called lo on the machine
// running the test.
const ResolveCase resolves[] = {
    {"127.0.0.1", net::AddressProblem::None, "127.0.0.1:47800"},
    {"1.2.3.4:5", net::AddressProblem::None, "1.2.3.4:5"},
    {"[127.0.0.1]:9", net::AddressProblem::None, "127.0.0.1:9"},
    {"localhost:5000", net::AddressProblem::None, "127.0.0.1:5000"},
    {"[::1]:47801", net::AddressProblem::None, "[::1]:47801"},
    {"::1", net::AddressProblem::None, "[::1]:47800"},
    {"[2001:db8::7]", net::AddressProblem::None, "[2001:db8::7]:47800"},
    {"[2001:DB8:0:0::7]:5", net::AddressProblem::None, "[2001:db8::7]:5"},
    {"2001:db8::7:5000", net::AddressProblem::None, "[2001:db8::7:5000]:47800"},
    {"[::ffff:10.1.2.3]:9", net::AddressProblem::None, "10.1.2.3:9"},
    {"::ffff:10.1.2.3", net::AddressProblem::None, "10.1.2.3:47800"},
    {"[fe80::1%lo]:5", net::AddressProblem::None, "[fe80::1%lo]:5"},
    {"[2001:db8::7%lo]:5", net::AddressProblem::BadZone, nullptr},
    {"fe80::1", net::AddressProblem::BadZone, nullptr},
    {"[fe80::1]:5", net::AddressProblem::BadZone, nullptr},
    {"[fe80::1%no-such-if0]:5", net::AddressProblem::BadZone, nullptr},
    {"[localhost]:5000", net::AddressProblem::BadBrackets, nullptr},
    {"[2001:db8::g]:5", net::AddressProblem::BadBrackets, nullptr},
    {"1:2:3:4:5:6:7:8:9", net::AddressProblem::NoSuchHost, nullptr},
    {"no-such-host.invalid", net::AddressProblem::NoSuchHost, nullptr},
    {"1.2.3.4:0", net::AddressProblem::BadPort, nullptr},
    {"[::1]:0", net::AddressProblem::BadPort, nullptr},
    {"", net::AddressProblem::Empty, nullptr},
};

TEST(Address, ResolvesToTheIpv4AndIpv6AddressesToTry) {
    for (const ResolveCase& c : resolves) {
        net::AddressList list;
        EXPECT_EQ(net::ResolveAddress(c.text, net::DefaultPort, list), c.problem) << c.text;
        if (c.has == nullptr) {
            EXPECT_EQ(list.count, 0) << c.text;
            continue;
        }
        ASSERT_GE(list.count, 1) << c.text;
        bool found = false;
        for (int i = 0; i < list.count; ++i) {
            char text[net::AddressTextSize];
            net::FormatAddress(list.address[i], text, sizeof text);
            found = found || std::string(text) == c.has;
            EXPECT_EQ(list.address[i].port, list.address[0].port);
            // What is written is read back as the same address.
            net::Address again;
            // The default of 1 is the port of no row, so a text written without its port would
            // come back as a different address.
            ASSERT_TRUE(net::ParseAddress(text, 1, again)) << text;
            EXPECT_TRUE(again == list.address[i]) << text;
        }
        EXPECT_TRUE(found) << c.text << " resolves to no " << c.has;
        // Of the rows that get this far only "localhost:5000" begins with an l; a name may have
        // several addresses, a literal exactly one.
        if (c.text[0] != 'l') { EXPECT_EQ(list.count, 1) << c.text << " is one address"; }
    }
}

TEST(Address, Ipv6IsKeptApartFromIpv4) {
    net::Address mapped, four;
    ASSERT_TRUE(net::ParseAddress("[::ffff:127.0.0.1]:5", 1, mapped));
    ASSERT_TRUE(net::ParseAddress("127.0.0.1:5", 1, four));
    EXPECT_TRUE(mapped == four) << "a mapped IPv4 address is that address";
    EXPECT_FALSE(mapped.v6);
    net::Address six;
    ASSERT_TRUE(net::ParseAddress("[::7f00:1]:5", 1, six));
    EXPECT_TRUE(six.v6);
    EXPECT_FALSE(six == four);
    EXPECT_FALSE(net::SameHost(six, four));
    // SameHost ignores the port but not the scope: the same IPv6 bytes on another interface are
    // another host.
    net::Address otherPort = six;
    otherPort.port = 6;
    EXPECT_TRUE(net::SameHost(six, otherPort));
    net::Address otherScope = six;
    otherScope.scope = 2;
    EXPECT_FALSE(net::SameHost(six, otherScope));
}

TEST(Address, FormatsEveryAddressWithinItsRoom) {
    const std::uint8_t full[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    char text[net::AddressTextSize];
    // Eight full groups with their colons take 39 characters, the brackets 2 and ":65535" 6: 47
    // and the terminator, the longest text without a zone.
    net::FormatAddress(net::Ipv6Address(full, 65535), text, sizeof text);
    EXPECT_STREQ(text, "[ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff]:65535");
    const std::uint8_t linkLocal[16] = {0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    // The third argument is the scope, written after the percent sign as a plain number when no
    // interface has that index.
    net::FormatAddress(net::Ipv6Address(linkLocal, 9, 99999), text, sizeof text);
    EXPECT_STREQ(text, "[fe80::1%99999]:9") << "an interface this machine has not, by its number";
    char small[8];
    // Eight bytes hold seven characters and the terminator, which must be there even when the text
    // is cut.
    net::FormatAddress(net::Ipv6Address(full, 65535), small, sizeof small);
    EXPECT_STREQ(small, "[ffff:f") << "cut to the room given";
}

TEST(Address, EveryProblemHasItsOwnLine) {
    // Kept by hand: a new AddressProblem is compared only once it is added here. None is left out,
    // as it is no problem to report.
    const net::AddressProblem all[] = {net::AddressProblem::Empty,      net::AddressProblem::TooLong,
                                       net::AddressProblem::BadPort,    net::AddressProblem::BadBrackets,
                                       net::AddressProblem::NoSuchHost, net::AddressProblem::BadZone};
    for (net::AddressProblem a : all)
        for (net::AddressProblem b : all)
            if (a != b) { EXPECT_STRNE(net::AddressProblemText(a), net::AddressProblemText(b)); }
}

TEST(Address, ParseTakesTheFirstAddress) {
    net::Address a;
    ASSERT_TRUE(net::ParseAddress("127.0.0.1:5000", net::DefaultPort, a));
    EXPECT_EQ(a.port, 5000);
    // The variable still holds the IPv4 result, so the check that ip is 0 shows that parsing an
    // IPv6 address leaves nothing of the earlier one there.
    ASSERT_TRUE(net::ParseAddress("[::1]:5001", net::DefaultPort, a));
    EXPECT_TRUE(a.v6);
    EXPECT_EQ(a.port, 5001);
    EXPECT_EQ(a.ip, 0u);
    EXPECT_FALSE(net::ParseAddress("127.0.0.1:0", net::DefaultPort, a));
}

}  // namespace
