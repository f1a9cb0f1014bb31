// The one UDP endpoint of a machine in an online session, over ENet: a
// fixed number of peer slots, each a connection to one other machine, over
// IPv4 or (through the IPv6 bridge) IPv6.
// Datagrams longer than MaxPacketSize are dropped here; everything that
// comes in is still unchecked bytes for the caller's decoder.
#pragma once
#include <cstddef>
#include <cstdint>

#include "net/address.h"
#include "net/connect_guard.h"
#include "net/discovery.h"
#include "net/ipv6_bridge.h"
#include "net/packet.h"

struct _ENetHost;
struct _ENetEvent;

namespace net {

// Peer slots: the machines of a full session, a fifth to be told it is
// refused, and more than the connect guard lets strangers hold.
constexpr int MaxPeers = 32;
// A peer that acknowledges nothing for this long is closed.
constexpr std::uint32_t SilentLimitMs = 3000;

enum class LinkEventKind { None, Connected, Closed, Received };

struct LinkEvent {
    LinkEventKind kind = LinkEventKind::None;
    int peer = -1;
    Address from;
    std::uint8_t data[MaxPacketSize] = {};
    std::size_t size = 0;
};

// A machine's datagram endpoint as the session sees it: peer slots, each a
// connection to one other endpoint, with datagrams sent reliably (resent
// until acknowledged, in order) or not (maybe lost, late or twice). Link is
// the real one over ENet; the session tests run a fake on a virtual clock.
class DatagramLink {
public:
    virtual ~DatagramLink() = default;
    // Opens the endpoint at port (0: any free port). False with a readable
    // reason when the port cannot be had.
    virtual bool Open(std::uint16_t port, char* error, std::size_t errorSize) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual std::uint16_t Port() const = 0;
    // Starts a connection; the peer slot, or -1 when none is free.
    virtual int Connect(const Address& to) = 0;
    // Queues a datagram of 1 to MaxPacketSize bytes.
    virtual void Send(int peer, const std::uint8_t* data, std::size_t size, bool reliable) = 0;
    // Sends what is queued without waiting.
    virtual void Flush() = 0;
    // The next event, without waiting; false when there is none. A datagram of
    // the wrong size never comes out of here. A peer that acknowledges
    // nothing for SilentLimitMs comes out as closed.
    virtual bool Poll(LinkEvent& event) = 0;
    // Closes a connection after what is queued has gone.
    virtual void Disconnect(int peer) = 0;
    // Forgets a peer at once, telling it nothing.
    virtual void Reset(int peer) = 0;
    virtual Address PeerAddress(int peer) const = 0;
    // The round trip measured for the peer, in milliseconds.
    virtual std::uint32_t RoundTripMs(int peer) const = 0;
    // The session knows who peer is (it said a valid hello): its connect is
    // no stranger's any more.
    virtual void Trusted(int peer) { (void)peer; }

    // Encodes packet and sends it.
    void SendPacket(int peer, const Packet& packet, bool reliable);
    // What the endpoint could not open besides what Open reports (IPv6), for
    // one line on standard error; empty when nothing.
    virtual const char* Warning() const { return ""; }
    // Discovery asks that reach the endpoint's port are answered by answers
    // (which outlives the endpoint's use of it; nullptr: none answered).
    virtual void SetDiscovery(HostAnswers* answers) { (void)answers; }
};

class Link : public DatagramLink {
public:
    Link() = default;
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;
    ~Link() override;

    // Opens the endpoint on every IPv4 address at port, and on every IPv6
    // address at port when it can (else Warning says why).
    bool Open(std::uint16_t port, char* error, std::size_t errorSize) override;
    void Close() override;
    bool IsOpen() const override { return host_ != nullptr; }
    std::uint16_t Port() const override;
    int Connect(const Address& to) override;
    void Send(int peer, const std::uint8_t* data, std::size_t size, bool reliable) override;
    void Flush() override;
    bool Poll(LinkEvent& event) override;
    void Disconnect(int peer) override;
    void Reset(int peer) override;
    Address PeerAddress(int peer) const override;
    std::uint32_t RoundTripMs(int peer) const override;
    void Trusted(int peer) override;
    const ConnectGuard& Guard() const { return guard_; }
    void SetDiscovery(HostAnswers* answers) override { discovery_ = answers; }
    const char* Warning() const override { return warning_; }
    const Ipv6Bridge& Bridge() const { return bridge_; }

private:
    // ENet's hook for every datagram it reads, before it reads it.
    static int Intercept(_ENetHost* host, _ENetEvent* event);
    // Half-open connects of strangers older than ConnectTimeoutMs are dropped.
    void ExpireHalfOpen();
    void Forget(int peer, bool failed);

    // The machine at an address ENet knows: the IPv6 one a bridge slot
    // stands for, or the IPv4 address itself.
    Address Real(std::uint32_t ip, std::uint16_t port) const;

    _ENetHost* host_ = nullptr;
    Ipv6Bridge bridge_;
    char warning_[192] = {};
    ConnectGuard guard_;
    bool outgoing_[MaxPeers] = {};  // this side connected
    bool trusted_[MaxPeers] = {};
    std::uint32_t halfOpenSince_[MaxPeers] = {};
    HostAnswers* discovery_ = nullptr;
    // Discovery asks: answered from the session socket, within their limit.
    bool TakeDiscovery();
};

}  // namespace net
