// Addresses of machines: what --join is given (an IPv4 address, an IPv6
// address in brackets, or a host name, each maybe with :PORT), split,
// checked and resolved once into the addresses to try in turn.
//
// An Address is IPv4 or IPv6. The IPv4 one keeps its address in ip (network
// order, as ENet keeps it) with ip6 all zero; an IPv6 one keeps ip zero and
// its 16 bytes in ip6, with the interface (scope) of a link-local address.
// So == is equality of the address, and an IPv4 one is built as {ip, port}.
#pragma once
#include <cstddef>
#include <cstdint>

struct sockaddr;

namespace net {

constexpr std::uint16_t DefaultPort = 47800;
// Room for any FormatAddress text: "[v6%interface]:65535" and its zero.
constexpr std::size_t AddressTextSize = 72;

struct Address {
    std::uint32_t ip = 0;  // IPv4 in network order
    std::uint16_t port = 0;
    bool v6 = false;
    std::uint8_t ip6[16] = {};  // IPv6, in network order
    std::uint32_t scope = 0;    // IPv6 link-local: the interface's index
    bool operator==(const Address&) const = default;
};

// An IPv6 address (16 bytes, network order) at port.
Address Ipv6Address(const std::uint8_t (&bytes)[16], std::uint16_t port, std::uint32_t scope = 0);
// The same machine (address and scope, whatever the port).
bool SameHost(const Address& a, const Address& b);
// A socket's address (a sockaddr_in or sockaddr_in6 of length bytes) with
// its own port; an IPv4 address mapped into IPv6 is taken as IPv4. False for
// anything else.
bool FromSocketAddress(const sockaddr* sa, std::size_t length, Address& out);

// The addresses a name resolved to, in the resolver's order.
constexpr int MaxResolved = 8;
struct AddressList {
    Address address[MaxResolved];
    int count = 0;
};

enum class AddressProblem {
    None,
    Empty,        // nothing, or no host before :PORT
    TooLong,      // longer than a host name can be
    BadPort,      // not 1 to 65535 in digits
    BadBrackets,  // a [ without its ], something between ] and :PORT, or no IPv6 address inside
    NoSuchHost,   // the name does not resolve
    BadZone,      // an IPv6 address with a %interface this machine has not
};

// "HOST", "HOST:PORT", "[HOST]" or "[HOST]:PORT" into host (hostSize bytes)
// and port (defaultPort when absent). A text with more than one colon and
// no brackets is an IPv6 address without a port.
AddressProblem SplitHostPort(const char* text, std::uint16_t defaultPort, char* host, std::size_t hostSize,
                             std::uint16_t& port, bool& bracketed);

// Splits text and resolves its host (once, with getaddrinfo): its IPv4 and
// IPv6 addresses in the resolver's order, each with the port. An IPv6
// address that maps an IPv4 one (::ffff:a.b.c.d) is that IPv4 address.
AddressProblem ResolveAddress(const char* text, std::uint16_t defaultPort, AddressList& out);
// What a problem is, for a line after "cannot join 'TEXT': ".
const char* AddressProblemText(AddressProblem problem);

// The first address of ResolveAddress; false on any problem.
bool ParseAddress(const char* text, std::uint16_t defaultPort, Address& out);
// "a.b.c.d:port", or "[v6]:port" ("[fe80::1%eth0]:port" for a link-local
// one), into out (AddressTextSize bytes hold any).
void FormatAddress(const Address& address, char* out, std::size_t size);

}  // namespace net
