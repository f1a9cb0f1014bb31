// Splitting, checking and resolving the addresses of machines.
#include "net/address.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstring>

namespace net {

namespace {

// Turns the text given for a machine into addresses to try, and an address back into text.
// ResolveAddress has SplitHostPort part the host from the port, hands the host to getaddrinfo and
// passes the results through FromSocketAddress into a list; ParseAddress takes the first of them.
// Failures travel up as AddressProblem values, which AddressProblemText puts into words. IPv4
// addresses stay in network order throughout, while ports are kept in host order. The limit below
// counts the whole text, with its brackets and port.
constexpr std::size_t MaxHostText = 255;

// Leaves port as it was on failure. Six bytes are enough to see that a text is too long, and five
// digits cannot overflow value: 99999 is the most it reaches before the range check.
AddressProblem ReadPort(const char* digits, std::uint16_t& port) {
    const std::size_t length = strnlen(digits, 6);
    if (length == 0 || length > 5) return AddressProblem::BadPort;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (digits[i] < '0' || digits[i] > '9') return AddressProblem::BadPort;
        value = value * 10 + static_cast<std::uint32_t>(digits[i] - '0');
    }
    if (value < 1 || value > 65535) return AddressProblem::BadPort;
    port = static_cast<std::uint16_t>(value);
    return AddressProblem::None;
}

AddressProblem CopyHost(const char* from, std::size_t length, char* host, std::size_t hostSize) {
    if (length == 0) return AddressProblem::Empty;
    // The terminating zero needs a byte too: a 256-byte buffer takes at most 255 characters.
    if (length >= hostSize) return AddressProblem::TooLong;
    std::memcpy(host, from, length);
    host[length] = '\0';
    return AddressProblem::None;
}

}  // namespace

AddressProblem SplitHostPort(const char* text, std::uint16_t defaultPort, char* host, std::size_t hostSize,
                             std::uint16_t& port, bool& bracketed) {
    bracketed = false;
    if (text == nullptr || text[0] == '\0') return AddressProblem::Empty;
    const std::size_t length = strnlen(text, MaxHostText + 1);
    if (length > MaxHostText) return AddressProblem::TooLong;
    // From here on port holds the default, until ReadPort replaces it with a port that passed its
    // checks.
    port = defaultPort;
    if (text[0] == '[') {
        const char* close = std::strchr(text, ']');
        if (close == nullptr) return AddressProblem::BadBrackets;
        bracketed = true;
        // In "[::1]:80" the ] is at index 4, so 4 - 0 - 1 = 3 characters are copied, and the port
        // starts two past the ]. "[]" has length 0 and gives Empty.
        const AddressProblem inside =
            CopyHost(text + 1, static_cast<std::size_t>(close - text - 1), host, hostSize);
        if (inside != AddressProblem::None) return inside;
        if (close[1] == '\0') return AddressProblem::None;
        if (close[1] != ':') return AddressProblem::BadBrackets;
        return ReadPort(close + 2, port);
    }
    const char* colon = std::strchr(text, ':');
    if (colon != nullptr && std::strchr(colon + 1, ':') != nullptr) {
        // Two colons or more: an IPv6 address without brackets, so without a port.
        bracketed = true;
        return CopyHost(text, length, host, hostSize);
    }
    if (colon == nullptr) return CopyHost(text, length, host, hostSize);
    const AddressProblem name = CopyHost(text, static_cast<std::size_t>(colon - text), host, hostSize);
    if (name != AddressProblem::None) return name;
    // A colon with nothing after it gives BadPort, not the default port.
    return ReadPort(colon + 1, port);
}

// Copies the bytes into a structure of the right type instead of reading through a cast pointer,
// once length shows that they are all there. out is untouched when the result is false.
bool FromSocketAddress(const sockaddr* sa, std::size_t length, Address& out) {
    if (sa == nullptr) return false;
    if (sa->sa_family == AF_INET && length >= sizeof(sockaddr_in)) {
        sockaddr_in in{};
        std::memcpy(&in, sa, sizeof in);
        out = Address{in.sin_addr.s_addr, ntohs(in.sin_port)};
        return true;
    }
    if (sa->sa_family != AF_INET6 || length < sizeof(sockaddr_in6)) return false;
    sockaddr_in6 in6{};
    std::memcpy(&in6, sa, sizeof in6);
    if (IN6_IS_ADDR_V4MAPPED(&in6.sin6_addr)) {
        std::uint32_t ip = 0;
        std::memcpy(&ip, in6.sin6_addr.s6_addr + 12, sizeof ip);
        out = Address{ip, ntohs(in6.sin6_port)};
        return true;
    }
    std::uint8_t bytes[16];
    std::memcpy(bytes, in6.sin6_addr.s6_addr, sizeof bytes);
    // A scope means something for a link-local address only.
    out = Ipv6Address(bytes, ntohs(in6.sin6_port),
                      IN6_IS_ADDR_LINKLOCAL(&in6.sin6_addr) ? in6.sin6_scope_id : 0);
    return true;
}

Address Ipv6Address(const std::uint8_t (&bytes)[16], std::uint16_t port, std::uint32_t scope) {
    Address a;
    a.v6 = true;
    std::memcpy(a.ip6, bytes, sizeof a.ip6);
    a.port = port;
    a.scope = scope;
    return a;
}

// The scope counts because the same link-local address can belong to different machines on two
// interfaces.
bool SameHost(const Address& a, const Address& b) {
    if (a.v6 != b.v6) return false;
    if (!a.v6) return a.ip == b.ip;
    return a.scope == b.scope && std::memcmp(a.ip6, b.ip6, sizeof a.ip6) == 0;
}

AddressProblem ResolveAddress(const char* text, std::uint16_t defaultPort, AddressList& out) {
    // Cleared first, so that a failure leaves an empty list and not an earlier call's addresses.
    out = AddressList{};
    char host[MaxHostText + 1];
    std::uint16_t port = 0;
    bool bracketed = false;
    const AddressProblem split = SplitHostPort(text, defaultPort, host, sizeof host, port, bracketed);
    if (split != AddressProblem::None) return split;
    const bool zoned = std::strchr(host, '%') != nullptr;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Naming one socket type keeps getaddrinfo from listing an address once for each type.
    hints.ai_socktype = SOCK_DGRAM;
    // Brackets hold an address, never a name; so does a text with a zone.
    if (bracketed || zoned) hints.ai_flags = AI_NUMERICHOST;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) {
        // The zone is tested before the bracket, since "[fe80::1%nosuch]" has both and the zone is
        // the more useful thing to report.
        if (zoned) return AddressProblem::BadZone;
        return text[0] == '[' ? AddressProblem::BadBrackets : AddressProblem::NoSuchHost;
    }
    // A link-local address is on every link at once: without its interface
    // it cannot be reached, so it is left out.
    bool unzoned = false;
    for (const addrinfo* a = found; a != nullptr && out.count < MaxResolved; a = a->ai_next) {
        Address address;
        if (!FromSocketAddress(a->ai_addr, a->ai_addrlen, address)) continue;
        // getaddrinfo was given no service, so its results carry no port of their own.
        address.port = port;
        // Link-local is fe80::/10: the first byte is FE and the top two bits of the second are 10.
        // FE 9A matches (9A & C0 = 80), FE C0 does not.
        if (address.v6 && address.scope == 0 && address.ip6[0] == 0xFE && (address.ip6[1] & 0xC0) == 0x80) {
            unzoned = true;
            continue;
        }
        bool seen = false;
        // Compared after the port is set and mapped addresses are turned into IPv4, so that two
        // forms of one address count as duplicates.
        for (int i = 0; i < out.count; ++i) seen = seen || out.address[i] == address;
        if (!seen) out.address[out.count++] = address;
    }
    freeaddrinfo(found);
    // A dropped link-local address matters only when nothing else was found; a name that also has
    // a usable address still resolves.
    if (out.count == 0) return unzoned ? AddressProblem::BadZone : AddressProblem::NoSuchHost;
    return AddressProblem::None;
}

const char* AddressProblemText(AddressProblem problem) {
    switch (problem) {
    case AddressProblem::None: return "no problem";
    case AddressProblem::Empty: return "no host given (ADDRESS, ADDRESS:PORT, NAME:PORT or [IPV6]:PORT)";
    case AddressProblem::TooLong: return "the host is longer than a host name can be";
    case AddressProblem::BadPort: return "the port is not a number from 1 to 65535";
    case AddressProblem::BadBrackets:
        return "brackets go around an IP address alone, as in [2001:db8::7]:PORT";
    case AddressProblem::NoSuchHost: return "no such host";
    case AddressProblem::BadZone:
        return "a link-local IPv6 address goes with an interface of this machine, as in [fe80::1%eth0]:PORT";
    }
    return "unknown problem";
}

bool ParseAddress(const char* text, std::uint16_t defaultPort, Address& out) {
    AddressList list;
    if (ResolveAddress(text, defaultPort, list) != AddressProblem::None) return false;
    // Success means at least one entry, so the first is there to take. On failure out keeps its
    // value.
    out = list.address[0];
    return true;
}

void FormatAddress(const Address& address, char* out, std::size_t size) {
    if (out == nullptr || size == 0) return;
    if (!address.v6) {
        // Network order puts the first number in the lowest byte of memory, so the bytes are
        // printed as they lie, on any machine.
        const unsigned char* b = reinterpret_cast<const unsigned char*>(&address.ip);
        std::snprintf(out, size, "%u.%u.%u.%u:%u", b[0], b[1], b[2], b[3],
                      static_cast<unsigned>(address.port));
        return;
    }
    in6_addr six{};
    std::memcpy(six.s6_addr, address.ip6, sizeof address.ip6);
    char text[INET6_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET6, &six, text, sizeof text) == nullptr) std::snprintf(text, sizeof text, "?");
    char zone[IF_NAMESIZE + 2] = {};
    // The zone is the interface's name, or its index when the name cannot be found. The remainder
    // keeps the index to eight digits, so that it fits in zone after the % sign.
    if (address.scope != 0) {
        char name[IF_NAMESIZE] = {};
        if (if_indextoname(address.scope, name) != nullptr)
            std::snprintf(zone, sizeof zone, "%%%s", name);
        else
            std::snprintf(zone, sizeof zone, "%%%u", static_cast<unsigned>(address.scope % 100000000u));
    }
    std::snprintf(out, size, "[%s%s]:%u", text, zone, static_cast<unsigned>(address.port));
}

}  // namespace net
