// The IPv6 bridge: an IPv6 socket, and loopback sockets that stand for IPv6 machines before ENet.
#include "net/ipv6_bridge.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "net/connect_guard.h"
#include "net/packet.h"

namespace net {

namespace {

// Where the slots stand: a loopback address no real machine talks from
// (127.0.0.1 when this one cannot be had).
constexpr std::uint32_t StandAddress = 0x7F400001;  // 127.64.0.1
// Room for what arrives between two frames even under a flood; a slot
// carries one machine's datagrams only.
constexpr int ReceiveBufferBytes = 2 * 1024 * 1024;
constexpr int SlotBufferBytes = 256 * 1024;
// Loopback carries a datagram at once; this is for a loaded machine.
constexpr int ProbeWaitMs = 200;

sockaddr_in Loopback(std::uint32_t ipNetworkOrder, std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = ipNetworkOrder;
    a.sin_port = htons(port);
    return a;
}

bool IsLoopback(const sockaddr_in& a) { return (ntohl(a.sin_addr.s_addr) >> 24) == 127; }

}  // namespace

Ipv6Bridge::~Ipv6Bridge() { Close(); }

bool Ipv6Bridge::Open(std::uint16_t port, std::uint16_t enetPort, char* why, std::size_t whySize) {
    Close();
    const int s = socket(AF_INET6, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) {
        std::snprintf(why, whySize, "this machine has no IPv6 (%s)", std::strerror(errno));
        return false;
    }
    const int on = 1;
    setsockopt(s, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
    setsockopt(s, SOL_SOCKET, SO_RCVBUF, &ReceiveBufferBytes, sizeof ReceiveBufferBytes);
    sockaddr_in6 any{};
    any.sin6_family = AF_INET6;
    any.sin6_addr = in6addr_any;
    any.sin6_port = htons(port);
    if (bind(s, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
        std::snprintf(why, whySize, "UDP port %u cannot be opened on IPv6 (%s)", static_cast<unsigned>(port),
                      std::strerror(errno));
        close(s);
        return false;
    }
    socket6_ = s;
    enetPort_ = enetPort;
    // The first slot's socket now, and one datagram through it to itself:
    // loopback that is down would carry nothing later either.
    standIp_ = htonl(StandAddress);
    if (!OpenSlotSocket(slots_[0])) {
        standIp_ = htonl(INADDR_LOOPBACK);
        if (!OpenSlotSocket(slots_[0])) {
            std::snprintf(why, whySize, "the loopback interface carries nothing (is it down?)");
            Close();
            return false;
        }
    }
    const sockaddr_in self = Loopback(standIp_, slots_[0].port);
    const std::uint8_t probe = 0x5A;
    std::uint8_t back = 0;
    pollfd wait{slots_[0].socket, POLLIN, 0};
    const bool through =
        sendto(slots_[0].socket, &probe, 1, 0, reinterpret_cast<const sockaddr*>(&self), sizeof self) == 1 &&
        poll(&wait, 1, ProbeWaitMs) == 1 && recv(slots_[0].socket, &back, 1, 0) == 1 && back == probe;
    if (!through) {
        std::snprintf(why, whySize, "the loopback interface carries nothing (is it down?)");
        Close();
        return false;
    }
    return true;
}

void Ipv6Bridge::Close() {
    if (socket6_ >= 0) close(socket6_);
    socket6_ = -1;
    for (Slot& slot : slots_) {
        if (slot.socket >= 0) close(slot.socket);
        slot = Slot{};
    }
    counts_ = Counts{};
}

std::uint16_t Ipv6Bridge::Port() const {
    if (socket6_ < 0) return 0;
    sockaddr_in6 bound{};
    socklen_t size = sizeof bound;
    if (getsockname(socket6_, reinterpret_cast<sockaddr*>(&bound), &size) != 0) return 0;
    return ntohs(bound.sin6_port);
}

bool Ipv6Bridge::OpenSlotSocket(Slot& slot) {
    if (slot.socket >= 0) return true;
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    setsockopt(s, SOL_SOCKET, SO_RCVBUF, &SlotBufferBytes, sizeof SlotBufferBytes);
    sockaddr_in at = Loopback(standIp_, 0);
    socklen_t size = sizeof at;
    if (bind(s, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
        close(s);
        return false;
    }
    slot.socket = s;
    slot.port = ntohs(at.sin_port);
    return true;
}

Ipv6Bridge::Slot* Ipv6Bridge::Find(const Address& remote) {
    for (Slot& slot : slots_)
        if (slot.used && slot.remote == remote) return &slot;
    return nullptr;
}

// A free slot for remote, or the one quiet longest if it has been quiet
// for ReuseAfterMs; for a connect also one that only a discovery ask
// opened, however lately. What its socket still holds for the one before
// is dropped.
Ipv6Bridge::Slot* Ipv6Bridge::Take(const Address& remote, std::uint32_t nowMs, bool connect) {
    Slot* place = nullptr;
    // A free slot first, one with its socket open before one without.
    for (Slot& slot : slots_)
        if (!slot.used && (place == nullptr || (place->socket < 0 && slot.socket >= 0))) place = &slot;
    for (Slot& slot : slots_) {
        if (place != nullptr && !place->used) break;
        if (nowMs - slot.lastMs < ReuseAfterMs && !(connect && slot.askOnly)) continue;
        if (place == nullptr || nowMs - slot.lastMs > nowMs - place->lastMs) place = &slot;
    }
    if (place == nullptr || !OpenSlotSocket(*place)) return nullptr;
    if (place->used) {
        ++counts_.reused;
        std::uint8_t stale[MaxDatagram + 1];
        for (int n = 0; n < PerPump && recv(place->socket, stale, sizeof stale, 0) >= 0; ++n) {}
    }
    place->used = true;
    place->askOnly = !connect;
    place->remote = remote;
    place->lastMs = nowMs;
    return place;
}

bool Ipv6Bridge::Stand(const Address& remote, std::uint32_t nowMs, std::uint32_t& ip, std::uint16_t& port) {
    if (socket6_ < 0 || !remote.v6) return false;
    Slot* slot = Find(remote);
    if (slot == nullptr) slot = Take(remote, nowMs, true);
    if (slot == nullptr) return false;
    slot->lastMs = nowMs;
    slot->askOnly = false;
    ip = standIp_;
    port = slot->port;
    return true;
}

bool Ipv6Bridge::Remote(std::uint32_t ip, std::uint16_t port, Address& out) const {
    if (socket6_ < 0 || ip != standIp_) return false;
    for (const Slot& slot : slots_) {
        if (slot.used && slot.port == port) {
            out = slot.remote;
            return true;
        }
    }
    return false;
}

void Ipv6Bridge::Hold(std::uint32_t ip, std::uint16_t port, std::uint32_t nowMs) {
    if (socket6_ < 0 || ip != standIp_) return;
    for (Slot& slot : slots_)
        if (slot.used && slot.port == port) slot.lastMs = nowMs;
}

void Ipv6Bridge::Pump(std::uint32_t nowMs) {
    if (socket6_ < 0) return;
    PumpOut();
    PumpIn(nowMs);
}

void Ipv6Bridge::PumpIn(std::uint32_t nowMs) {
    const sockaddr_in enet = Loopback(htonl(INADDR_LOOPBACK), enetPort_);
    std::uint8_t data[MaxDatagram + 1];
    for (int n = 0; n < PerPump; ++n) {
        sockaddr_in6 from{};
        socklen_t fromSize = sizeof from;
        const ssize_t got =
            recvfrom(socket6_, data, sizeof data, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (got < 0) break;
        const std::size_t size = static_cast<std::size_t>(got);
        Address remote;
        if (!FromSocketAddress(reinterpret_cast<const sockaddr*>(&from), fromSize, remote) || !remote.v6 ||
            size == 0 || size > MaxDatagram) {
            ++counts_.dropped;
            continue;
        }
        Slot* slot = Find(remote);
        // Only what may open a conversation gets a slot: anything else from
        // an unknown machine ENet would drop anyway. A discovery ask's slot
        // goes to the first connect that needs one.
        const bool connect = ConnectGuard::Classify(data, size) == ConnectGuard::Kind::Connect;
        if (slot == nullptr && (connect || LooksLikeDiscovery(data, size)))
            slot = Take(remote, nowMs, connect);
        if (slot != nullptr && connect) slot->askOnly = false;
        if (slot == nullptr) {
            ++counts_.dropped;
            continue;
        }
        slot->lastMs = nowMs;
        if (sendto(slot->socket, data, size, 0, reinterpret_cast<const sockaddr*>(&enet), sizeof enet) == got)
            ++counts_.in;
    }
}

void Ipv6Bridge::PumpOut() {
    if (socket6_ < 0) return;
    std::uint8_t data[MaxDatagram + 1];
    for (Slot& slot : slots_) {
        if (slot.socket < 0) continue;
        for (int n = 0; n < PerPump; ++n) {
            sockaddr_in from{};
            socklen_t fromSize = sizeof from;
            const ssize_t got =
                recvfrom(slot.socket, data, sizeof data, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
            if (got < 0) break;
            const std::size_t size = static_cast<std::size_t>(got);
            // Only ENet's socket, on loopback, speaks to a slot.
            if (!slot.used || fromSize < sizeof from || from.sin_family != AF_INET || !IsLoopback(from) ||
                ntohs(from.sin_port) != enetPort_ || size == 0 || size > MaxDatagram) {
                ++counts_.dropped;
                continue;
            }
            sockaddr_in6 to{};
            to.sin6_family = AF_INET6;
            std::memcpy(to.sin6_addr.s6_addr, slot.remote.ip6, sizeof slot.remote.ip6);
            to.sin6_port = htons(slot.remote.port);
            to.sin6_scope_id = slot.remote.scope;
            if (sendto(socket6_, data, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) == got)
                ++counts_.out;
        }
    }
}

}  // namespace net
