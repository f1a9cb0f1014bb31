// The find-a-game screen's list: a host found that answered from an address
// a recent one resolved to is listed once, in the recent one's place, with
// what it said of itself; the other hosts found follow the recent
// addresses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/online/online_find.h"

namespace {

// An address as the address layer makes it from text (numeric: no lookup).
net::Address At(const char* text) {
    net::Address address;
    EXPECT_TRUE(net::ParseAddress(text, net::DefaultPort, address)) << text;
    return address;
}

// "r0", "f1", "r2+f0": an entry as recent index, found index or both.
std::string Describe(const FindEntry& e) {
    if (e.recent >= 0 && e.found >= 0) return "r" + std::to_string(e.recent) + "+f" + std::to_string(e.found);
    if (e.recent >= 0) return "r" + std::to_string(e.recent);
    return "f" + std::to_string(e.found);
}

struct Case {
    const char* what;
    std::vector<std::vector<net::Address>> recent;  // each recent address as it resolved
    std::vector<net::Address> found;                // the hosts found, in the order heard
    std::vector<std::string> expected;
};

TEST(FindEntries, AHostFoundAndRecentIsListedOnceWhereTheRecentOneIs) {
    const net::Address a = At("10.0.0.1"), b = At("10.0.0.2"), c = At("10.0.0.3");
    const net::Address aOtherPort = At("10.0.0.1:47801");
    const Case cases[] = {
        {"nothing", {}, {}, {}},
        {"recent only", {{a}, {b}}, {}, {"r0", "r1"}},
        {"found only, in the order heard", {}, {b, a}, {"f0", "f1"}},
        {"a recent host found: once, in its place", {{c}, {a}}, {b, a}, {"r0", "r1+f1", "f0"}},
        {"the same address at another port is another host", {{aOtherPort}}, {a}, {"r0", "f0"}},
        {"a name that resolved to several addresses, found at its second", {{c, a}}, {a}, {"r0+f0"}},
        {"a recent address that did not resolve", {{}, {a}}, {a}, {"r0", "r1+f0"}},
        {"two recent texts for one host: the first takes it", {{a}, {a}}, {a}, {"r0+f0", "r1"}},
        {"every recent one found", {{a}, {b}, {c}}, {c, b, a}, {"r0+f2", "r1+f1", "r2+f0"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        net::AddressList resolved[5];
        for (std::size_t r = 0; r < test.recent.size(); ++r) {
            for (const net::Address& address : test.recent[r])
                resolved[r].address[resolved[r].count++] = address;
        }
        net::FoundHost found[net::MaxFoundHosts];
        for (std::size_t f = 0; f < test.found.size(); ++f) found[f].address = test.found[f];
        FindEntry entries[MaxFindEntries];
        const int n = ListFindEntries(resolved, static_cast<int>(test.recent.size()), found,
                                      static_cast<int>(test.found.size()), entries, MaxFindEntries);
        std::vector<std::string> got;
        for (int i = 0; i < n; ++i) got.push_back(Describe(entries[i]));
        EXPECT_EQ(got, test.expected);
    }
}

TEST(FindEntries, AShortListTakesTheFirstEntries) {
    net::AddressList resolved[2];
    resolved[0].address[0] = At("10.0.0.1");
    resolved[0].count = 1;
    resolved[1].address[0] = At("10.0.0.2");
    resolved[1].count = 1;
    net::FoundHost found[2];
    found[0].address = At("10.0.0.9");
    found[1].address = At("10.0.0.2");
    FindEntry entries[2];
    ASSERT_EQ(ListFindEntries(resolved, 2, found, 2, entries, 2), 2);
    EXPECT_EQ(Describe(entries[0]), "r0");
    EXPECT_EQ(Describe(entries[1]), "r1+f1");
}

}  // namespace
