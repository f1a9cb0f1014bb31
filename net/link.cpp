// The machine's UDP endpoint over ENet, with its limits on size and memory.
#include "net/link.h"

#include <enet/enet.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace net {

namespace {

// ENet's own set-up, once for the process, undone at exit.
bool EnetReady() {
    // The static runs the set-up on the first call and keeps its result, so a failed start is
    // remembered too: later calls return false without trying again.
    static const bool ready = [] {
        if (enet_initialize() != 0) return false;
        std::atexit(enet_deinitialize);
        return true;
    }();
    return ready;
}

constexpr std::size_t ChannelCount = 2;  // 0: unreliable inputs, 1: reliable control
// What one peer may hold of received but not yet taken data.
constexpr std::size_t MaxWaitingData = 16 * 1024;

// A closed endpoint has a null host, so every index is refused then and the methods that ask here
// need no check of their own.
bool ValidPeer(_ENetHost* host, int peer) {
    return host != nullptr && peer >= 0 && static_cast<std::size_t>(peer) < host->peerCount;
}

// The open endpoints, for the intercept hook, which ENet gives only the host.
constexpr int MaxOpenLinks = 16;
struct OpenLink {
    _ENetHost* host = nullptr;
    Link* link = nullptr;
};
OpenLink openLinks[MaxOpenLinks];

Link* LinkOf(_ENetHost* host) {
    for (const OpenLink& o : openLinks)
        if (o.host == host) return o.link;
    return nullptr;
}

void Register(_ENetHost* host, Link* link) {
    for (OpenLink& o : openLinks) {
        if (o.host == nullptr || o.host == host) {
            o = {host, link};
            return;
        }
    }
}

// Must run before the host is destroyed: a later host could be given the same memory, and LinkOf
// would then find the old endpoint.
void Unregister(_ENetHost* host) {
    for (OpenLink& o : openLinks)
        if (o.host == host) o = OpenLink{};
}

// ENet reads at most this many datagrams in one service call; a flood may
// leave more waiting, which are read in further calls up to a bound.
constexpr enet_uint32 DatagramsPerService = 256;
constexpr int MaxServiceRounds = 16;
// Room for what arrives between two frames even under a flood.
constexpr int ReceiveBufferBytes = 2 * 1024 * 1024;

// Milliseconds cut to 32 bits, wrapping after about 49.7 days. The bridge compares them by
// unsigned difference, which survives the wrap: 5 - 4294967290 gives 11.
std::uint32_t NowMs() {
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

}  // namespace

// Reads the datagram ENet has just received, so it is good only from within the intercept. The
// asker goes through Real, so that an IPv6 machine is known by its own address and not by its
// slot's.
bool Link::TakeDiscovery() {
    if (discovery_ == nullptr) return false;
    const Address from = Real(host_->receivedAddress.host, host_->receivedAddress.port);
    std::uint8_t reply[MaxPacketSize];
    std::size_t size = 0;
    if (!discovery_->Answer(from, host_->receivedData, host_->receivedDataLength, NowMs(), reply, size))
        return false;
    ENetBuffer buffer;
    buffer.data = reply;
    buffer.dataLength = size;
    // Sent to the address ENet saw, past ENet's protocol. For an IPv6 asker that is its slot, and
    // the next PumpOut carries the answer on.
    enet_socket_send(host_->socket, &host_->receivedAddress, &buffer, 1);
    return true;
}

Link::~Link() { Close(); }

bool Link::Open(std::uint16_t port, char* error, std::size_t errorSize) {
    Close();
    if (!EnetReady()) {
        std::snprintf(error, errorSize, "the network library could not start");
        return false;
    }
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    host_ = enet_host_create(&address, MaxPeers, ChannelCount, 0, 0);
    if (host_ == nullptr) {
        std::snprintf(error, errorSize, "UDP port %u cannot be opened (is another program using it?)",
                      static_cast<unsigned>(port));
        return false;
    }
    host_->maximumPacketSize = MaxPacketSize;
    host_->maximumWaitingData = MaxWaitingData;
    // ENet counts duplicates by IP alone, and all IPv6 machines share the slots' one loopback IP,
    // so a lower value would limit them all together.
    host_->duplicatePeers = MaxPeers;
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, ReceiveBufferBytes);
    guard_.Reset();
    for (int p = 0; p < MaxPeers; ++p) Forget(p, false);
    Register(host_, this);
    host_->intercept = &Link::Intercept;
    // IPv6 on the same port where it is free; a joining machine's any port.
    const std::uint16_t bound = Port();
    char why[120] = {};
    warning_[0] = '\0';
    // With port 0 the system picks one, say 50000; if IPv6 has 50000 taken, a second try takes any
    // port. A port asked for by number gets no second try. Either way a failure only leaves a
    // warning, and Open still succeeds over IPv4.
    if (!bridge_.Open(bound, bound, why, sizeof why) &&
        (port != 0 || !bridge_.Open(0, bound, why, sizeof why)))
        std::snprintf(warning_, sizeof warning_,
                      "IPv6 cannot be used: %s; this machine is reached over IPv4 only", why);
    return true;
}

Address Link::Real(std::uint32_t ip, std::uint16_t port) const {
    Address remote;
    if (bridge_.Remote(ip, port, remote)) return remote;
    return Address{ip, port};
}

// The order matters: the disconnect notices to IPv6 machines are only in the slots' sockets once
// ENet has sent them, so PumpOut must carry them on before the bridge closes.
void Link::Close() {
    if (host_ == nullptr) return;
    for (std::size_t i = 0; i < host_->peerCount; ++i) {
        if (host_->peers[i].state == ENET_PEER_STATE_CONNECTED) enet_peer_disconnect_now(&host_->peers[i], 0);
    }
    enet_host_flush(host_);
    bridge_.PumpOut();
    bridge_.Close();
    Unregister(host_);
    enet_host_destroy(host_);
    host_ = nullptr;
}

std::uint16_t Link::Port() const {
    if (host_ == nullptr) return 0;
    ENetAddress bound{};
    if (enet_socket_get_address(host_->socket, &bound) != 0) return host_->address.port;
    return bound.port;
}

int Link::Connect(const Address& to) {
    if (host_ == nullptr) return -1;
    ENetAddress address{};
    address.host = to.ip;
    address.port = to.port;
    // For an IPv6 machine, Stand puts its slot's loopback address and port in place of the empty
    // IPv4 ones, and ENet connects to those.
    if (to.v6 && !bridge_.Stand(to, NowMs(), address.host, address.port)) return -1;
    ENetPeer* peer = enet_host_connect(host_, &address, ChannelCount, ProtocolVersion);
    if (peer == nullptr) return -1;
    // With minimum and maximum equal, time alone decides: ENet gives the peer up once a reliable
    // command has gone unacknowledged for SilentLimitMs.
    enet_peer_timeout(peer, 32, SilentLimitMs, SilentLimitMs);
    const int slot = static_cast<int>(peer - host_->peers);
    // ENet reuses its peer places, so marks left by the last peer here are cleared before this one
    // is marked outgoing.
    Forget(slot, false);
    outgoing_[slot] = true;
    return slot;
}

// The one intercept of every endpoint, a small dispatcher over what may take
// a raw datagram before ENet does. Discovery first, by its magic, type and
// tag: answered within its own limit or dropped, and never counted by the
// connect guard. Everything else passes the guard before ENet reads it.
int Link::Intercept(_ENetHost* host, _ENetEvent* event) {
    (void)event;
    Link* link = LinkOf(host);
    if (link == nullptr) return 0;
    if (LooksLikeDiscovery(host->receivedData, host->receivedDataLength)) {
        link->TakeDiscovery();  // answered or not, it is nothing for ENet
        return 1;
    }
    const bool admit = link->guard_.Admit(link->Real(host->receivedAddress.host, host->receivedAddress.port),
                                          host->receivedData, host->receivedDataLength, enet_time_get());
    return admit ? 0 : 1;  // 1: taken here, so ENet never sees it
}

// Clears a peer place for its next user. With failed set, the guard is told only of an incoming
// peer that never became trusted; losing an outgoing or trusted one does not count against its
// address.
void Link::Forget(int peer, bool failed) {
    if (peer < 0 || peer >= MaxPeers) return;
    if (failed && !outgoing_[peer] && !trusted_[peer] && host_ != nullptr)
        guard_.Failed(PeerAddress(peer), enet_time_get());
    outgoing_[peer] = trusted_[peer] = false;
    halfOpenSince_[peer] = 0;
}

void Link::Trusted(int peer) {
    if (!ValidPeer(host_, peer) || peer >= MaxPeers || outgoing_[peer]) return;
    trusted_[peer] = true;
    guard_.Verified(PeerAddress(peer));
}

void Link::ExpireHalfOpen() {
    // The low bit is set because 0 in halfOpenSince_ means not half open; a time of 1000 becomes
    // 1001. The guard runs on this clock and the bridge on NowMs, and the two must not be mixed.
    const enet_uint32 now = enet_time_get() | 1u;
    const std::uint32_t bridgeNow = NowMs();
    Address holding[MaxPeers];
    int held = 0;
    for (int p = 0; p < MaxPeers && static_cast<std::size_t>(p) < host_->peerCount; ++p) {
        ENetPeer& peer = host_->peers[p];
        if (peer.state != ENET_PEER_STATE_DISCONNECTED)
            bridge_.Hold(peer.address.host, peer.address.port, bridgeNow);
        if (peer.state != ENET_PEER_STATE_DISCONNECTED && !outgoing_[p] && !trusted_[p])
            holding[held++] = PeerAddress(p);
        if (peer.state != ENET_PEER_STATE_ACKNOWLEDGING_CONNECT) {
            halfOpenSince_[p] = 0;
            continue;
        }
        if (halfOpenSince_[p] == 0) {
            halfOpenSince_[p] = now;
        } else if (now - halfOpenSince_[p] >= ConnectTimeoutMs) {
            // A reset raises no event, so Poll would never forget this peer; it is done here.
            Forget(p, true);
            enet_peer_reset(&peer);
            // A half-open peer is an incoming one not yet trusted, so it was entered just above as
            // the last in the list, and one step back removes it.
            --held;
        }
    }
    guard_.Settle(holding, held, now);
}

void Link::Send(int peer, const std::uint8_t* data, std::size_t size, bool reliable) {
    if (!ValidPeer(host_, peer) || size == 0 || size > MaxPacketSize) return;
    ENetPeer& p = host_->peers[peer];
    if (p.state != ENET_PEER_STATE_CONNECTED) return;
    // ENet copies the data, so the caller's buffer is free again on return.
    ENetPacket* packet =
        enet_packet_create(data, size, reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    if (packet == nullptr) return;
    // ENet owns the packet only when the send succeeds; otherwise it is still ours to destroy.
    if (enet_peer_send(&p, reliable ? 1 : 0, packet) != 0) enet_packet_destroy(packet);
}

void DatagramLink::SendPacket(int peer, const Packet& packet, bool reliable) {
    std::uint8_t buffer[MaxPacketSize];
    Send(peer, buffer, EncodePacket(packet, buffer), reliable);
}

void Link::Flush() {
    if (host_ == nullptr) return;
    enet_host_flush(host_);
    // The flush brings datagrams for IPv6 machines only as far as their slots; without this they
    // would wait for the next Poll.
    bridge_.PumpOut();
}

// Gives one event per call, so the caller repeats it until it returns false.
bool Link::Poll(LinkEvent& event) {
    if (host_ == nullptr) return false;
    // Before the pump, because it refreshes the slots of living peers, which the pump could
    // otherwise hand to a newcomer as quiet. The pump in turn comes before the service, so ENet
    // reads the IPv6 datagrams in this same call.
    ExpireHalfOpen();
    bridge_.Pump(NowMs());
    ENetEvent e;
    for (int round = 0; round < MaxServiceRounds;) {
        const enet_uint32 before = host_->totalReceivedPackets;
        if (enet_host_service(host_, &e, 0) <= 0) {
            // No event does not mean an empty socket, as datagrams the intercept took count here
            // too. With 300 waiting, the first call reads 256 and goes round again; the second
            // reads 44 and ends the loop.
            if (host_->totalReceivedPackets - before < DatagramsPerService) break;
            ++round;
            continue;
        }
        event.peer = static_cast<int>(e.peer - host_->peers);
        event.from = Real(e.peer->address.host, e.peer->address.port);
        event.size = 0;
        switch (e.type) {
        case ENET_EVENT_TYPE_CONNECT:
            // Incoming peers get their time limit here; Connect has already set it for outgoing
            // ones.
            enet_peer_timeout(e.peer, 32, SilentLimitMs, SilentLimitMs);
            event.kind = LinkEventKind::Connected;
            return true;
        case ENET_EVENT_TYPE_DISCONNECT:
            Forget(event.peer, true);
            event.kind = LinkEventKind::Closed;
            return true;
        case ENET_EVENT_TYPE_RECEIVE: {
            const std::size_t size = e.packet->dataLength;
            const bool fits = size >= 2 && size <= MaxPacketSize;
            if (fits) std::memcpy(event.data, e.packet->data, size);
            // A received packet is ours to destroy, whether it fits or not.
            enet_packet_destroy(e.packet);
            if (!fits) continue;  // no packet of ours is that size
            event.size = size;
            event.kind = LinkEventKind::Received;
            return true;
        }
        case ENET_EVENT_TYPE_NONE: break;
        }
    }
    return false;
}

// ENet first sends what is queued; the Closed event from Poll comes later and forgets the peer.
void Link::Disconnect(int peer) {
    if (ValidPeer(host_, peer)) enet_peer_disconnect_later(&host_->peers[peer], 0);
}

// Drops the peer at once, telling the other side nothing and raising no Closed event, so the
// forgetting is done here.
void Link::Reset(int peer) {
    if (!ValidPeer(host_, peer)) return;
    Forget(peer, true);
    enet_peer_reset(&host_->peers[peer]);
}

Address Link::PeerAddress(int peer) const {
    if (!ValidPeer(host_, peer)) return {};
    return Real(host_->peers[peer].address.host, host_->peers[peer].address.port);
}

std::uint32_t Link::RoundTripMs(int peer) const {
    return ValidPeer(host_, peer) ? host_->peers[peer].roundTripTime : 0;
}

}  // namespace net
