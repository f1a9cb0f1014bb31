// This machine's interface addresses, from getifaddrs.
#include "net/local_addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace net {

namespace {

// The text of one address, or false when it is loopback, not IPv4 or IPv6,
// or link-local when those are not wanted.
bool AddressText(const ifaddrs& entry, int family, bool linkLocal, char* out, std::size_t size) {
    if (entry.ifa_addr == nullptr || entry.ifa_addr->sa_family != family) return false;
    if ((entry.ifa_flags & IFF_UP) == 0 || (entry.ifa_flags & IFF_LOOPBACK) != 0) return false;
    char text[INET6_ADDRSTRLEN] = {};
    if (family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(entry.ifa_addr);
        if ((ntohl(in->sin_addr.s_addr) >> 24) == 127) return false;
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) == nullptr) return false;
        std::snprintf(out, size, "%s", text);
        return true;
    }
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(entry.ifa_addr);
    if (IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr) || IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr)) return false;
    if (IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr) != linkLocal) return false;
    if (inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text) == nullptr) return false;
    if (IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr) && entry.ifa_name != nullptr)
        std::snprintf(out, size, "%s%%%.15s", text, entry.ifa_name);
    else
        std::snprintf(out, size, "%s", text);
    return true;
}

}  // namespace

int ListAddressesOf(const ifaddrs* list, char (*texts)[LocalAddressSize], int max) {
    int count = 0;
    // Link-local IPv6 addresses only when there is nothing else: one needs
    // the joining machine's own interface, which the host cannot know.
    for (const bool linkLocal : {false, true}) {
        if (linkLocal && count > 0) break;
        for (const int family : {AF_INET, AF_INET6}) {
            if (linkLocal && family == AF_INET) continue;
            for (const ifaddrs* entry = list; entry != nullptr && count < max; entry = entry->ifa_next) {
                if (!AddressText(*entry, family, linkLocal, texts[count], LocalAddressSize)) continue;
                bool seen = false;  // an address on two interfaces is listed once
                for (int i = 0; i < count && !seen; ++i) seen = std::strcmp(texts[i], texts[count]) == 0;
                if (!seen) ++count;
            }
        }
    }
    return count;
}

int ListLocalAddresses(char (*texts)[LocalAddressSize], int max) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return 0;
    const int count = ListAddressesOf(list, texts, max);
    freeifaddrs(list);
    return count;
}

}  // namespace net
