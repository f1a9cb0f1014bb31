// Discovery: the host's answers within their limit, and the finder's asks and list.
#include "net/discovery.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace net {

// Lets a host be found on the network and lets another machine look for it. On the host,
// HostAnswers::Answer decodes a datagram, asks AnswerLimit whether its sender may have a reply and
// builds that reply in the caller's buffer; sending it is left to the caller. On the looking side
// HostFinder::Open makes the sockets and a token, and each Poll sends asks when they are due,
// passes what arrived to Take and drops hosts gone quiet. An answer counts only when it brings
// back the token. Times are the caller's millisecond counts, compared by their difference.
bool AnswerLimit::Allow(const Address& to, std::uint32_t nowMs) {
    // The flag makes the first call open a window whatever the clock reads. Later windows start at
    // the first call after the old one ran out, not at fixed times.
    if (!allStarted_ || nowMs - allSince_ >= AnswerWindowMs) {
        allStarted_ = true;
        allSince_ = nowMs;
        allCount_ = 0;
    }
    // Checked before the search, so that an ask refused here takes no slot from another address.
    if (allCount_ >= AnswersInAll) return false;
    Entry* entry = nullptr;
    Entry* stale = nullptr;
    // The search goes on after a reusable slot is found, because the address may have its own
    // entry further along. Stopping early could give it two entries and so two allowances. Ports
    // are ignored, so asking from a new port brings no new allowance.
    for (Entry& e : entries_) {
        if (e.used && SameHost(e.to, to)) {
            entry = &e;
            break;
        }
        if (stale == nullptr && (!e.used || nowMs - e.since >= AnswerWindowMs)) stale = &e;
    }
    if (entry == nullptr) {
        // Every slot is busy in its window: a flood of addresses, answered by none.
        if (stale == nullptr) return false;
        entry = stale;
        *entry = Entry{to, nowMs, 0, true};
    }
    // Does nothing for an entry just taken; it renews a known address whose window has run out.
    if (nowMs - entry->since >= AnswerWindowMs) {
        entry->since = nowMs;
        entry->count = 0;
    }
    if (entry->count >= AnswersPerAddress) return false;
    // Both counts rise only for an answer that is allowed, so refused asks do not use up the
    // total.
    ++entry->count;
    ++allCount_;
    return true;
}

// Returns true with replySize set when there is something to send, and leaves reply unwritten
// otherwise. reply needs room for size bytes, as an answer longer than the ask is refused.
// Decoding comes before the limit, so datagrams that are no ask cost their sender nothing.
bool HostAnswers::Answer(const Address& from, const std::uint8_t* data, std::size_t size, std::uint32_t nowMs,
                         std::uint8_t* reply, std::size_t& replySize) {
    replySize = 0;
    if (!DecodePacket(data, size, packet_) || packet_.type != PacketType::DiscoveryAsk) return false;
    if (!limit_.Allow(from, nowMs)) return false;
    const DiscoveryAskPacket ask = packet_.ask;
    Packet answer;
    answer.type = PacketType::DiscoveryAnswer;
    DiscoveryAnswerPacket& a = answer.answer;
    // The token goes back unchanged, since the finder refuses an answer without it.
    a.token = ask.token;
    std::memcpy(a.machineName, facts.machineName, sizeof a.machineName);
    a.machineName[MachineNameSize] = '\0';
    std::memcpy(a.version, facts.program.version, sizeof a.version);
    a.version[VersionTextSize] = '\0';
    a.port = facts.port;
    // The facts are brought into range before encoding: machines to 1 through MaxMachines, free
    // seats to at most one fewer than MaxMachines.
    a.machines = facts.machines < 1 ? 1 : facts.machines > MaxMachines ? MaxMachines : facts.machines;
    a.freeNetSeats = facts.freeNetSeats > MaxMachines - 1 ? MaxMachines - 1 : facts.freeNetSeats;
    // Protocol, message set and version text must all agree; the data is compared apart, so the
    // finder can tell the two kinds of mismatch from each other.
    a.versionMatches = ask.protocol == ProtocolVersion && ask.program.messages == facts.program.messages &&
                       std::strncmp(ask.program.version, facts.program.version, VersionTextSize) == 0;
    a.dataMatches = ask.program.dataHash == facts.program.dataHash;
    a.wantsCode = facts.wantsCode;
    a.inMatch = facts.inMatch;
    std::uint8_t buffer[MaxPacketSize];
    const std::size_t length = EncodePacket(answer, buffer);
    if (length > size) return false;  // never: both are DiscoveryPacketSize
    std::memcpy(reply, buffer, length);
    replySize = length;
    return true;
}

// size must be at least 1, as one byte is set aside for the terminating zero.
void ThisMachineName(char* out, std::size_t size) {
    char name[256] = {};
    // The call gets one byte less than the buffer, so a name that was cut short still ends in a
    // zero.
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') std::snprintf(name, sizeof name, "?");
    const std::size_t field = size - 1 < MachineNameSize ? size - 1 : MachineNameSize;
    SetFieldText(out, field, name);
}

HostFinder::~HostFinder() { Close(); }

// Closes any earlier search first, which also empties the list of extra addresses: call AddAddress
// after Open, not before. On failure error holds the reason and the finder stays closed. Lack of
// IPv6 is not a failure.
bool HostFinder::Open(std::uint16_t sessionPort, const ProgramIdentity& self, char* error,
                      std::size_t errorSize) {
    Close();
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) {
        std::snprintf(error, errorSize, "no UDP socket to look for hosts with (%s)", std::strerror(errno));
        return false;
    }
    const int on = 1;
    // Without this option the system refuses to send to a broadcast address.
    setsockopt(s, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    // Port 0 lets the system choose a free one, so looking for hosts does not compete for the
    // session port on a machine that also hosts.
    any.sin_port = 0;
    if (bind(s, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
        // The message is made before close, which may change errno.
        std::snprintf(error, errorSize, "no UDP port to look for hosts from (%s)", std::strerror(errno));
        close(s);
        return false;
    }
    socket_ = s;
    // IPv6 hosts are asked only at addresses given; without IPv6, none are.
    const int s6 = socket(AF_INET6, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s6 >= 0) {
        setsockopt(s6, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
        sockaddr_in6 any6{};
        any6.sin6_family = AF_INET6;
        any6.sin6_addr = in6addr_any;
        if (bind(s6, reinterpret_cast<const sockaddr*>(&any6), sizeof any6) == 0)
            socket6_ = s6;
        else
            close(s6);
    }
    sessionPort_ = sessionPort;
    self_ = self;
    // Makes the next Poll ask at once instead of waiting out the interval.
    asked_ = false;
    count_ = refused_ = 0;
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    // Folds the clock's upper half into the lower, giving each search its own number, so that late
    // answers to an earlier search are refused.
    token_ = static_cast<std::uint32_t>(ticks ^ (ticks >> 32));
    return true;
}

// Can be called repeatedly: -1 marks a closed socket, so no descriptor is closed twice.
void HostFinder::Close() {
    if (socket_ >= 0) close(socket_);
    if (socket6_ >= 0) close(socket6_);
    socket_ = socket6_ = -1;
    count_ = 0;
    extraCount_ = 0;
}

// True also for an address already listed, which is then not asked twice; false means the list is
// full.
bool HostFinder::AddAddress(const Address& address) {
    for (int i = 0; i < extraCount_; ++i)
        if (extra_[i] == address) return true;
    if (extraCount_ >= MaxAskAddresses) return false;
    extra_[extraCount_++] = address;
    return true;
}

// Encodes the ask once and sends the same bytes everywhere. Send results are ignored, as a lost
// ask is repeated at the next interval.
void HostFinder::SendAsks() {
    Packet ask;
    ask.type = PacketType::DiscoveryAsk;
    ask.ask.token = token_;
    ask.ask.program = self_;
    std::uint8_t buffer[MaxPacketSize];
    const std::size_t size = EncodePacket(ask, buffer);
    auto send = [&](std::uint32_t ipNetworkOrder, std::uint16_t port) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = ipNetworkOrder;
        to.sin_port = htons(port);
        sendto(socket_, buffer, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    };
    if (broadcast_) {
        send(htonl(INADDR_BROADCAST), sessionPort_);
        ifaddrs* list = nullptr;
        if (getifaddrs(&list) == 0) {
            int sent = 0;
            // The limit counts broadcasts sent, not entries looked at, so loopback and IPv6
            // entries do not use it up.
            for (ifaddrs* i = list; i != nullptr && sent < 16; i = i->ifa_next) {
                if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
                if ((i->ifa_flags & IFF_BROADCAST) == 0 || (i->ifa_flags & IFF_UP) == 0) continue;
                // The net's broadcast from the address and its mask: an address
                // given without "brd" has none of its own (getifaddrs then names the address).
                if (i->ifa_netmask == nullptr) continue;
                const std::uint32_t ip = reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr;
                const std::uint32_t mask =
                    reinterpret_cast<const sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr;
                // A mask of all ones leaves no host bits, so the result would be the machine's own
                // address.
                if (mask == 0xFFFFFFFFu) continue;
                const std::uint32_t to = ip | ~mask;
                if (to == 0) continue;
                send(to, sessionPort_);
                ++sent;
            }
            freeifaddrs(list);
        }
    }
    // Given addresses are asked even with broadcasting off, each at its own port and not at
    // sessionPort_.
    for (int i = 0; i < extraCount_; ++i) {
        const Address& a = extra_[i];
        if (!a.v6) {
            send(a.ip, a.port);
        } else if (socket6_ >= 0) {
            sockaddr_in6 to{};
            to.sin6_family = AF_INET6;
            std::memcpy(to.sin6_addr.s6_addr, a.ip6, sizeof a.ip6);
            to.sin6_port = htons(a.port);
            // A link-local address needs its interface here, or the system cannot tell which link
            // to send on.
            to.sin6_scope_id = a.scope;
            sendto(socket6_, buffer, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        }
    }
}

void HostFinder::Take(const Address& from, const std::uint8_t* data, std::size_t size, std::uint32_t nowMs) {
    // The type is checked before the token, because the answer part means something only in an
    // answer packet.
    if (!DecodePacket(data, size, packet_) || packet_.type != PacketType::DiscoveryAnswer ||
        packet_.answer.token != token_) {
        ++refused_;
        return;
    }
    const DiscoveryAnswerPacket& a = packet_.answer;
    const Address at = from;  // the session socket answers: its address is the session's
    FoundHost* host = nullptr;
    for (int i = 0; i < count_; ++i)
        if (found_[i].address == at) host = &found_[i];
    if (host == nullptr) {
        // A full list turns away new hosts, while those already in it are still updated.
        if (count_ >= MaxFoundHosts) return;
        host = &found_[count_++];
    }
    host->address = at;
    std::memcpy(host->machineName, a.machineName, sizeof host->machineName);
    std::memcpy(host->version, a.version, sizeof host->version);
    host->machines = a.machines;
    host->freeNetSeats = a.freeNetSeats;
    // The host's own verdict is not enough: the protocol its answer names must match this side's
    // too.
    host->versionMatches = a.versionMatches && a.protocol == ProtocolVersion;
    host->dataMatches = a.dataMatches;
    host->wantsCode = a.wantsCode;
    host->inMatch = a.inMatch;
    host->lastHeardMs = nowMs;
}

void HostFinder::Poll(std::uint32_t nowMs) {
    if (socket_ < 0) return;
    if (!asked_ || nowMs - lastAskMs_ >= AskEveryMs) {
        asked_ = true;
        lastAskMs_ = nowMs;
        SendAsks();
    }
    // At most a bounded number a frame from each socket: a flood cannot hold
    // the frame up.
    for (const int socket : {socket_, socket6_}) {
        for (int n = 0; n < 64 && socket >= 0; ++n) {
            // The extra byte shows an oversized datagram: it arrives as MaxPacketSize + 1 bytes
            // instead of looking like a full packet.
            std::uint8_t data[MaxPacketSize + 1];
            sockaddr_storage from{};
            socklen_t fromSize = sizeof from;
            const ssize_t got =
                recvfrom(socket, data, sizeof data, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
            // Usually means that nothing is waiting, as the sockets do not block; any other error
            // also ends this socket's turn until the next Poll.
            if (got < 0) break;
            Address sender;
            if (!FromSocketAddress(reinterpret_cast<const sockaddr*>(&from), fromSize, sender)) continue;
            Take(sender, data, static_cast<std::size_t>(got), nowMs);
        }
    }
    // Closes the gaps in place and keeps the order: of A, B, C with B silent too long, A and C
    // remain. It runs after the reading, so an answer that was still waiting saves its host.
    int kept = 0;
    for (int i = 0; i < count_; ++i) {
        if (nowMs - found_[i].lastHeardMs >= ForgetHostMs) continue;
        found_[kept++] = found_[i];
    }
    count_ = kept;
}

}  // namespace net
