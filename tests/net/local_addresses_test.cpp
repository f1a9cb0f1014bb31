// This machine's addresses for the host's screens: never loopback, never
// more than asked for, each listed once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/local_addresses.h"

namespace {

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
        for (int j = 0; j < i; ++j) EXPECT_STRNE(texts[i], texts[j]);
    }
    char one[1][net::LocalAddressSize];
    EXPECT_LE(net::ListLocalAddresses(one, 1), 1);
    EXPECT_EQ(net::ListLocalAddresses(one, 0), 0);
}

}  // namespace
