// Addresses of machines: what --join is given (an IPv4 address or a host
// name, an IPv6 address in brackets, each maybe with :PORT), split, checked
// and resolved once into the addresses to try in turn.
//
// The network library (ENet 1.3) speaks IPv4 only, so an Address is IPv4; an
// IPv6 address is recognised and refused with its own reason, not misread.
#pragma once
#include <cstddef>
#include <cstdint>

namespace net {

constexpr std::uint16_t DefaultPort = 47800;

struct Address {
    std::uint32_t ip = 0;  // IPv4 in network order
    std::uint16_t port = 0;
    bool operator==(const Address&) const = default;
};

// The addresses a name resolved to, in the resolver's order.
constexpr int MaxResolved = 8;
struct AddressList {
    Address address[MaxResolved];
    int count = 0;
};

enum class AddressProblem {
    None,
    Empty,         // nothing, or no host before :PORT
    TooLong,       // longer than a host name can be
    BadPort,       // not 1 to 65535 in digits
    BadBrackets,   // a [ without its ], or something between ] and :PORT
    Ipv6,          // an IPv6 address, which this build cannot reach
    NoSuchHost,    // the name does not resolve
    OnlyIpv6Host,  // the name resolves to IPv6 addresses only
};

// "HOST", "HOST:PORT", "[HOST]" or "[HOST]:PORT" into host (hostSize bytes)
// and port (defaultPort when absent). A text with more than one colon and
// no brackets is an IPv6 address without a port.
AddressProblem SplitHostPort(const char* text, std::uint16_t defaultPort, char* host, std::size_t hostSize,
                             std::uint16_t& port, bool& bracketed);

// Splits text and resolves its host (once, with getaddrinfo): the IPv4
// addresses it has, in order, each with the port.
AddressProblem ResolveAddress(const char* text, std::uint16_t defaultPort, AddressList& out);
// What a problem is, for a line after "cannot join 'TEXT': ".
const char* AddressProblemText(AddressProblem problem);

// The first address of ResolveAddress; false on any problem.
bool ParseAddress(const char* text, std::uint16_t defaultPort, Address& out);
// "a.b.c.d:port" into out (at least 22 bytes).
void FormatAddress(const Address& address, char* out, std::size_t size);

}  // namespace net
