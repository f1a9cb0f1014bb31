// Splitting, checking and resolving the addresses of machines.
#include "net/address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstring>

namespace net {

namespace {

constexpr std::size_t MaxHostText = 255;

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
    port = defaultPort;
    if (text[0] == '[') {
        const char* close = std::strchr(text, ']');
        if (close == nullptr) return AddressProblem::BadBrackets;
        bracketed = true;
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
    return ReadPort(colon + 1, port);
}

AddressProblem ResolveAddress(const char* text, std::uint16_t defaultPort, AddressList& out) {
    out = AddressList{};
    char host[MaxHostText + 1];
    std::uint16_t port = 0;
    bool bracketed = false;
    const AddressProblem split = SplitHostPort(text, defaultPort, host, sizeof host, port, bracketed);
    if (split != AddressProblem::None) return split;
    in6_addr six{};
    if (inet_pton(AF_INET6, host, &six) == 1) return AddressProblem::Ipv6;
    if (bracketed) {
        in_addr four{};
        if (inet_pton(AF_INET, host, &four) != 1) return AddressProblem::BadBrackets;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr)
        return AddressProblem::NoSuchHost;
    bool sawIpv6 = false;
    for (const addrinfo* a = found; a != nullptr && out.count < MaxResolved; a = a->ai_next) {
        if (a->ai_family == AF_INET6) sawIpv6 = true;
        if (a->ai_family != AF_INET || a->ai_addr == nullptr || a->ai_addrlen < sizeof(sockaddr_in)) continue;
        sockaddr_in in{};
        std::memcpy(&in, a->ai_addr, sizeof in);
        const Address address{in.sin_addr.s_addr, port};
        bool seen = false;
        for (int i = 0; i < out.count; ++i) seen = seen || out.address[i] == address;
        if (!seen) out.address[out.count++] = address;
    }
    freeaddrinfo(found);
    if (out.count == 0) return sawIpv6 ? AddressProblem::OnlyIpv6Host : AddressProblem::NoSuchHost;
    return AddressProblem::None;
}

const char* AddressProblemText(AddressProblem problem) {
    switch (problem) {
    case AddressProblem::None: return "no problem";
    case AddressProblem::Empty: return "no host given (ADDRESS, ADDRESS:PORT, NAME:PORT or [IPV6]:PORT)";
    case AddressProblem::TooLong: return "the host is longer than a host name can be";
    case AddressProblem::BadPort: return "the port is not a number from 1 to 65535";
    case AddressProblem::BadBrackets: return "brackets go around an IPv6 address alone, as in [ADDRESS]:PORT";
    case AddressProblem::Ipv6:
        return "IPv6 addresses cannot be reached: this build's network library speaks IPv4 only";
    case AddressProblem::NoSuchHost: return "no such host";
    case AddressProblem::OnlyIpv6Host:
        return "the host has only IPv6 addresses, and this build's network library speaks IPv4 only";
    }
    return "unknown problem";
}

bool ParseAddress(const char* text, std::uint16_t defaultPort, Address& out) {
    AddressList list;
    if (ResolveAddress(text, defaultPort, list) != AddressProblem::None) return false;
    out = list.address[0];
    return true;
}

void FormatAddress(const Address& address, char* out, std::size_t size) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&address.ip);
    std::snprintf(out, size, "%u.%u.%u.%u:%u", b[0], b[1], b[2], b[3], static_cast<unsigned>(address.port));
}

}  // namespace net
