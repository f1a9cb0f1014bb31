// This machine's addresses as a joining player would type them: every
// address of every interface that is up, loopback left out, IPv4 first;
// link-local IPv6 ones only when there is no other.
#pragma once
#include <cstddef>

struct ifaddrs;

namespace net {

constexpr int MaxLocalAddresses = 8;
constexpr std::size_t LocalAddressSize = 64;  // "fe80::1%eth0" and its zero

// Fills texts with up to max addresses (IPv6 ones with their zone when
// link-local); returns how many. 0 when none can be read.
int ListLocalAddresses(char (*texts)[LocalAddressSize], int max);
// The same over a list as getifaddrs gives it.
int ListAddressesOf(const ifaddrs* list, char (*texts)[LocalAddressSize], int max);

}  // namespace net
