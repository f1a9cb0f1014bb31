// The one UDP endpoint of a machine in an online session, over ENet: a
// fixed number of peer slots, each a connection to one other machine.
// Datagrams longer than MaxPacketSize are dropped here; everything that
// comes in is still unchecked bytes for the caller's decoder.
#pragma once
#include <cstddef>
#include <cstdint>

#include "net/packet.h"

struct _ENetHost;

namespace net {

constexpr std::uint16_t DefaultPort = 47800;
// Peer slots: the machines of a full session and a few more, so that a
// fifth machine can be told it is refused.
constexpr int MaxPeers = 8;
// A peer that acknowledges nothing for this long is closed.
constexpr std::uint32_t SilentLimitMs = 3000;

struct Address {
    std::uint32_t ip = 0;  // IPv4 in network order
    std::uint16_t port = 0;
    bool operator==(const Address&) const = default;
};

// "HOST" or "HOST:PORT" (a name or a dotted IPv4 address; PORT 1 to 65535,
// defaultPort when absent). False for anything else or a name that does not
// resolve.
bool ParseAddress(const char* text, std::uint16_t defaultPort, Address& out);
// "a.b.c.d:port" into out (at least 22 bytes).
void FormatAddress(const Address& address, char* out, std::size_t size);

enum class LinkEventKind { None, Connected, Closed, Received };

struct LinkEvent {
    LinkEventKind kind = LinkEventKind::None;
    int peer = -1;
    Address from;
    std::uint8_t data[MaxPacketSize] = {};
    std::size_t size = 0;
};

class Link {
public:
    Link() = default;
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;
    ~Link();

    // Opens the endpoint on every IPv4 address at port (0: any free port).
    // False with a readable reason when the port cannot be had.
    bool Open(std::uint16_t port, char* error, std::size_t errorSize);
    void Close();
    bool IsOpen() const { return host_ != nullptr; }
    std::uint16_t Port() const;

    // Starts a connection; the peer slot, or -1 when none is free.
    int Connect(const Address& to);
    // Queues a datagram; reliable ones are resent until acknowledged.
    void Send(int peer, const std::uint8_t* data, std::size_t size, bool reliable);
    void SendPacket(int peer, const Packet& packet, bool reliable);
    // Sends what is queued without waiting.
    void Flush();
    // The next event, without waiting; false when there is none. A datagram of
    // the wrong size never comes out of here.
    bool Poll(LinkEvent& event);
    // Closes a connection after what is queued has gone.
    void Disconnect(int peer);
    // Forgets a peer at once, telling it nothing.
    void Reset(int peer);
    Address PeerAddress(int peer) const;
    // The round trip ENet measured for the peer, in milliseconds.
    std::uint32_t RoundTripMs(int peer) const;

private:
    _ENetHost* host_ = nullptr;
};

}  // namespace net
