// The session's handshake, roster and mesh of links between its machines.
#include "net/session.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace net {

namespace {

// An unverified link that has not said who it is by then is dropped (a
// stranger's silent connect holds a slot no longer).
constexpr std::uint32_t HelloDeadlineMs = ConnectTimeoutMs;
// How long a joining machine waits for the host's answer.
constexpr std::uint32_t JoinDeadlineMs = 5000;
// Mesh links say hello again this often until the other side has.
constexpr std::uint32_t HelloRepeatMs = 250;

const char* RefusalText(RefuseReason reason) {
    switch (reason) {
    case RefuseReason::Version: return "it runs another version of the game";
    case RefuseReason::Data: return "its data files differ";
    case RefuseReason::Full: return "the session is full (four machines)";
    case RefuseReason::Protocol: return "it speaks another network protocol";
    case RefuseReason::InMatch: return "a match is being played";
    case RefuseReason::Code: return "it gave another code";
    }
    return "unknown reason";
}

// Unsigned subtraction keeps this right when the millisecond clock wraps: since 0xFFFFFF00 and now
// 0x00000100 give 512 ms.
bool Elapsed(std::uint32_t now, std::uint32_t since, std::uint32_t limit) { return now - since >= limit; }

}  // namespace

// Close runs first, so a second Host or Join starts from cleared state. It also puts freeNetSeats_
// back, so SetFreeNetSeats has to be called after Host to count; code_ is left alone, so a code
// set before Host is still there when the key is made.
bool Session::Open(std::uint16_t port, const ProgramIdentity& self, char* error, std::size_t errorSize) {
    Close();
    self_ = self;
    // Read once: the hello a code's proof covers is the hello that was sent.
    ThisMachineName(selfName_, sizeof selfName_);
    return link_->Open(port, error, errorSize);
}

bool Session::Host(std::uint16_t port, const ProgramIdentity& self, char* error, std::size_t errorSize) {
    if (!Open(port, self, error, errorSize)) return false;
    host_ = true;
    selfIndex_ = 0;
    members_[0].present = true;
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    // The id tells this session's rosters and peer hellos from another's. Folding in the high half
    // of the tick count mixes its bits; | 1u keeps it from being 0, the value Close leaves.
    session_ = static_cast<std::uint32_t>(ticks ^ (ticks >> 32)) | 1u;
    // Without a code no key is made, and HandleHostPacket then takes a hello with no challenge.
    // When making the key fails, the link that Open has just opened is closed again.
    if (code_[0] != '\0') {
        std::uint8_t salt[SaltSize];
        RandomBytes(salt, sizeof salt);
        if (!MakeCodeKey(code_, salt, hostKey_)) {
            std::snprintf(error, errorSize, "the key of the session's code cannot be made");
            Close();
            return false;
        }
    }
    discovery_.facts = HostFacts{};
    discovery_.facts.program = self_;
    ThisMachineName(discovery_.facts.machineName, sizeof discovery_.facts.machineName);
    discovery_.facts.port = link_->Port();
    UpdateDiscovery();
    // The link is handed a pointer to discovery_, whose facts UpdateDiscovery rewrites in place
    // while the host runs; Close takes it back with a null.
    link_->SetDiscovery(&discovery_);
    return true;
}

void Session::SetCode(const char* code) {
    const std::size_t length = code != nullptr ? strnlen(code, MaxCodeSize) : 0;
    std::memset(code_, 0, sizeof code_);
    if (length > 0) std::memcpy(code_, code, length);
}

void Session::SetFreeNetSeats(int seats) {
    freeNetSeats_ = seats < 0 ? 0 : seats > MaxMachines - 1 ? MaxMachines - 1 : seats;
}

void Session::UpdateDiscovery() {
    HostFacts& f = discovery_.facts;
    f.machines = 0;
    for (const Member& m : members_) f.machines = static_cast<std::uint8_t>(f.machines + (m.present ? 1 : 0));
    f.freeNetSeats = static_cast<std::uint8_t>(freeNetSeats_);
    f.wantsCode = hostKey_.set;
    f.inMatch = inMatch_;
}

// Both the hello sent on connecting and the one AnswerChallenge proves come from here. The host
// checks the proof over the encoded bytes, so self_ and selfName_ must not change between the two.
Packet Session::OwnHello() const {
    Packet hello;
    hello.type = PacketType::Hello;
    hello.hello.program = self_;
    std::memcpy(hello.hello.machineName, selfName_, sizeof selfName_);
    return hello;
}

bool Session::Join(const Address& host, std::uint16_t localPort, const ProgramIdentity& self, char* error,
                   std::size_t errorSize) {
    AddressList hosts;
    hosts.address[0] = host;
    hosts.count = 1;
    return Join(hosts, localPort, self, error, errorSize);
}

bool Session::Join(const AddressList& hosts, std::uint16_t localPort, const ProgramIdentity& self,
                   char* error, std::size_t errorSize) {
    // Checked before Open, which would close a session still running.
    if (hosts.count < 1 || hosts.count > MaxResolved) {
        std::snprintf(error, errorSize, "no address of a host");
        return false;
    }
    if (!Open(localPort, self, error, errorSize)) return false;
    host_ = false;
    hosts_ = hosts;
    hostTried_ = 0;
    if (!ConnectToHost()) {
        std::snprintf(error, errorSize, "cannot start a connection");
        link_->Close();
        return false;
    }
    return true;
}

// Connects to the host's address hostTried_, or the next one that this
// endpoint can connect to at all (an IPv6 one cannot when IPv6 is down).
bool Session::ConnectToHost() {
    // A new connection may be challenged anew; with the flag left set, AnswerChallenge would not
    // be reached for the next address.
    proofSent_ = false;
    int peer = -1;
    for (; hostTried_ < hosts_.count; ++hostTried_) {
        hostAddress_ = hosts_.address[hostTried_];
        peer = link_->Connect(hostAddress_);
        if (peer >= 0) break;
    }
    if (peer < 0) {
        // Back to a valid index after the loop ran past the end; TryNextHost then sees no further
        // address.
        hostTried_ = hosts_.count - 1;
        return false;
    }
    // The role is set before the connection comes up: HandleLink tells this machine's own connects
    // from incoming ones by it when Connected arrives.
    peers_[peer] = PeerSlot{};
    peers_[peer].role = PeerRole::Host;
    peers_[peer].machine = 0;
    members_[0] = {true, hostAddress_, peer, 0, {}};
    return true;
}

// The host tried gave no answer: on to the next address, if there is one.
bool Session::TryNextHost(std::uint32_t nowMs) {
    // Only a joining machine that is neither in nor ended moves on. With 3 addresses, hostTried_ 2
    // gives 3 >= 3: none is left.
    if (host_ || InSession() || ended_ || hostTried_ + 1 >= hosts_.count) return false;
    const int peer = members_[0].peer;
    if (peer >= 0) {
        link_->Reset(peer);
        peers_[peer] = PeerSlot{};
    }
    ++hostTried_;
    // Each address gets the full JoinDeadlineMs: three silent ones take about 15 s before NoAnswer
    // reports.
    startMs_ = nowMs;
    return ConnectToHost();
}

void Session::NoAnswer(SessionEvent& event) {
    char where[AddressTextSize];
    FormatAddress(hostAddress_, where, sizeof where);
    ended_ = true;
    event.kind = SessionEventKind::HostLeft;
    if (hosts_.count > 1)
        std::snprintf(event.message, sizeof event.message,
                      "no answer from a host at any of %d addresses (the last %s)", hosts_.count, where);
    else
        std::snprintf(event.message, sizeof event.message, "no answer from a host at %s", where);
}

void Session::Close() {
    // The discovery pointer is withdrawn while the link is still open, and the keys are forgotten
    // after it; code_ stays for the next session.
    link_->SetDiscovery(nullptr);
    link_->Close();
    ForgetCodeKey(hostKey_);
    ForgetCodeKey(joinKey_);
    freeNetSeats_ = MaxMachines - 1;
    host_ = inMatch_ = ended_ = started_ = warned_ = false;
    selfIndex_ = -1;
    session_ = joinSerial_ = startMs_ = 0;
    hosts_ = AddressList{};
    hostTried_ = 0;
    for (Member& m : members_) m = Member{};
    for (PeerSlot& p : peers_) p = PeerSlot{};
    routes_.Reset();
    relays_.Reset();
}

bool Session::Present(int machine) const {
    return machine >= 0 && machine < MaxMachines && members_[machine].present;
}

bool Session::Linked(int machine) const {
    if (!Present(machine)) return false;
    if (machine == selfIndex_) return true;
    const int peer = members_[machine].peer;
    if (peer < 0) return false;
    const PeerSlot& slot = peers_[peer];
    // The host's link counts once this machine is in the session. Between joined machines the
    // other side's PeerHello must have come too; on the host the Machine role is enough, since
    // TakeHello gives it only to a machine it has taken in.
    if (slot.role == PeerRole::Host) return InSession();
    return slot.role == PeerRole::Machine && (host_ || slot.helloSeen);
}

int Session::JoinOrder(int order[MaxMachines - 1]) const {
    int count = 0;
    for (int m = 1; m < MaxMachines; ++m) {
        if (!members_[m].present) continue;
        // Insertion sort by joinSerial, since a reused low index may belong to a later machine:
        // with serials 3 and 2 for machines 1 and 2 the order is 2, 1. Equal serials keep index
        // order, as on a joined machine, where the roster brings none.
        int at = count++;
        while (at > 0 && members_[order[at - 1]].joinSerial > members_[m].joinSerial) {
            order[at] = order[at - 1];
            --at;
        }
        order[at] = m;
    }
    return count;
}

Address Session::MachineAddress(int machine) const {
    return Present(machine) ? members_[machine].address : Address{};
}

const char* Session::MachineName(int machine) const {
    return host_ && machine > 0 && Present(machine) ? members_[machine].name : "";
}

bool Session::RelayedPair(int a, int b) const {
    if (!Present(a) || !Present(b) || a == b) return false;
    if (host_) return relays_.Pair(a, b);
    return (a == selfIndex_ && routes_.ThroughHost(b)) || (b == selfIndex_ && routes_.ThroughHost(a));
}

void Session::Send(int machine, const std::uint8_t* payload, std::size_t size, bool reliable) {
    if (machine == selfIndex_ || payload == nullptr || size < 1 || size > MaxPayloadSize) return;
    Packet packet;
    packet.type = PacketType::Game;
    std::memcpy(packet.game.bytes, payload, size);
    packet.game.size = size;
    // Relaying is for one joined machine to another, and needs the host's link and a present
    // target; the host itself is reached straight.
    bool throughHost = !host_ && machine != 0 && Present(machine) && Linked(0);
    if (Linked(machine)) {
        link_->SendPacket(members_[machine].peer, packet, reliable);
        // A link quiet for DoubtAfterMs gets the packet both ways: last heard 500 ms ago, it goes
        // over the link and through the host; 100 ms ago, over the link only. The receiver may
        // thus see a payload twice, since nothing here marks copies. nowMs_ is the time of the
        // last Poll.
        throughHost = throughHost && nowMs_ - peers_[members_[machine].peer].lastHeard >= DoubtAfterMs;
    } else {
        throughHost = throughHost && routes_.ThroughHost(machine);
    }
    if (throughHost) {
        packet.type = PacketType::Relay;
        // On the way to the host, machine names the receiver; Forward puts the sender there
        // instead.
        packet.relay = {static_cast<std::uint8_t>(machine), reliable};
        link_->SendPacket(members_[0].peer, packet, reliable);
    }
}

void Session::SendToAll(const std::uint8_t* payload, std::size_t size, bool reliable) {
    for (int m = 0; m < MaxMachines; ++m) Send(m, payload, size, reliable);
}

// At most one event comes out per call, so a caller repeats the call until it returns false. Timed
// work goes first; link events that give the caller nothing are used up inside the loop.
bool Session::Poll(std::uint32_t nowMs, SessionEvent& event) {
    if (!link_->IsOpen()) return false;
    nowMs_ = nowMs;
    // The join deadline counts from the first Poll, because Join is given no time.
    if (!started_) {
        started_ = true;
        startMs_ = nowMs;
    }
    event.kind = SessionEventKind::None;
    event.machine = -1;
    event.forCode = false;
    event.message[0] = '\0';
    if (!warned_) {
        warned_ = true;
        const char* warning = link_->Warning();
        if (warning != nullptr && warning[0] != '\0') {
            event.kind = SessionEventKind::Notice;
            std::snprintf(event.message, sizeof event.message, "%s", warning);
            return true;
        }
    }
    if (host_) UpdateDiscovery();
    if (DueWork(nowMs, event)) return true;
    while (link_->Poll(linkEvent_)) {
        if (HandleLink(linkEvent_, nowMs, event)) return true;
    }
    return false;
}

bool Session::DueWork(std::uint32_t nowMs, SessionEvent& event) {
    if (!host_ && !InSession() && !ended_ && Elapsed(nowMs, startMs_, JoinDeadlineMs)) {
        if (!TryNextHost(nowMs)) {
            NoAnswer(event);
            return true;
        }
    }
    if (!host_ && InSession()) ConnectToRoster(nowMs);
    if (RouteWork(nowMs, event)) return true;
    for (int peer = 0; peer < MaxPeers; ++peer) {
        PeerSlot& slot = peers_[peer];
        // since is set at connecting and a challenge does not move it, so hello, challenge and
        // proof must fit together inside HelloDeadlineMs.
        if (slot.role == PeerRole::Unverified && Elapsed(nowMs, slot.since, HelloDeadlineMs)) {
            link_->Reset(peer);
            slot = PeerSlot{};
        } else if (!host_ && slot.role == PeerRole::Machine && !slot.helloSeen &&
                   Elapsed(nowMs, slot.lastHello, HelloRepeatMs)) {
            // The PeerHello goes out unreliably, so it is repeated until the other side's arrives,
            // at most once in 250 ms.
            SendPeerHello(peer, nowMs);
        }
    }
    return false;
}

bool Session::HandleLink(const LinkEvent& link, std::uint32_t nowMs, SessionEvent& event) {
    if (link.peer < 0 || link.peer >= MaxPeers) return false;
    PeerSlot& slot = peers_[link.peer];
    switch (link.kind) {
    case LinkEventKind::Connected:
        if (slot.role == PeerRole::Host) {
            link_->SendPacket(link.peer, OwnHello(), true);
        } else if (slot.role == PeerRole::Machine) {
            SendPeerHello(link.peer, nowMs);
        } else {
            // No role set beforehand means the other side connected: it stays Unverified until a
            // hello is accepted.
            slot = PeerSlot{};
            slot.role = PeerRole::Unverified;
            slot.since = nowMs;
        }
        return false;
    case LinkEventKind::Closed: return HandleClosed(link.peer, nowMs, event);
    case LinkEventKind::Received: {
        // A slot cleared by Refuse or a reset takes nothing more, even when packets still arrive
        // over its link.
        if (slot.role == PeerRole::None) return false;
        slot.lastHeard = nowMs;
        if (!DecodePacket(link.data, link.size, packet_)) return false;
        return host_ ? HandleHostPacket(link.peer, packet_, event)
                     : HandleJoinedPacket(link.peer, packet_, nowMs, event);
    }
    case LinkEventKind::None: break;
    }
    return false;
}

void Session::Refuse(int peer, RefuseReason reason, const ProgramIdentity& theirs, SessionEvent& event) {
    Packet refuse;
    refuse.type = PacketType::Refuse;
    refuse.refuse.reason = reason;
    refuse.refuse.host = self_;
    // The reason goes out before the disconnect, or the machine would see only a closed link. With
    // the slot cleared below, a Closed event that follows reports nothing.
    link_->SendPacket(peer, refuse, true);
    link_->Disconnect(peer);
    // theirs is read after this line, so for Version and Data it must not refer into this slot:
    // TakeHello is given the hello of a received packet or, after a proof, a local copy. For Code
    // it is slot.hello's program, which that message does not use.
    peers_[peer] = PeerSlot{};
    char where[AddressTextSize];
    FormatAddress(link_->PeerAddress(peer), where, sizeof where);
    event.kind = SessionEventKind::Notice;
    if (reason == RefuseReason::Version || reason == RefuseReason::Data) {
        std::snprintf(
            event.message, sizeof event.message,
            "refused the machine at %s: %s (it runs %s, data %016llx; this machine %s, data %016llx)", where,
            RefusalText(reason), theirs.version, static_cast<unsigned long long>(theirs.dataHash),
            self_.version, static_cast<unsigned long long>(self_.dataHash));
    } else {
        std::snprintf(event.message, sizeof event.message, "refused the machine at %s: %s", where,
                      RefusalText(reason));
    }
}

bool Session::HandleHostPacket(int peer, const Packet& packet, SessionEvent& event) {
    PeerSlot& slot = peers_[peer];
    if (slot.role == PeerRole::Unverified) {
        // Once challenged, a slot takes no second hello: the stored one is what the proof must
        // cover. The protocol is compared first, so a machine that speaks another one is refused
        // before any code is asked.
        if (packet.type == PacketType::Hello && !slot.challenged) {
            link_->Trusted(peer);
            const HelloPacket& hello = packet.hello;
            if (hello.protocol != ProtocolVersion || hello.program.messages != self_.messages) {
                Refuse(peer, RefuseReason::Protocol, hello.program, event);
                return true;
            }
            if (!hostKey_.set) return TakeHello(peer, hello, event);
            Challenge(peer, hello);
            return false;
        }
        if (packet.type == PacketType::Proof && slot.challenged) {
            // The proof is over the challenge and the hello as the machine sent it.
            Packet hello;
            // The hello is encoded again from the stored fields, so EncodePacket must give the
            // same bytes here as in AnswerChallenge.
            hello.type = PacketType::Hello;
            hello.hello = slot.hello;
            std::uint8_t bytes[MaxPacketSize];
            const std::size_t size = EncodePacket(hello, bytes);
            if (!CheckCodeProof(hostKey_, slot.challenge, bytes, size, packet.proof.proof)) {
                Refuse(peer, RefuseReason::Code, slot.hello.program, event);
                return true;
            }
            return TakeHello(peer, hello.hello, event);
        }
        return false;
    }
    if (slot.role != PeerRole::Machine) return false;
    if (packet.type == PacketType::Relay) {
        // The sender is taken from the slot, not from the packet, so a machine relays and reports
        // routes only under its own number.
        Forward(slot.machine, packet);
        return false;
    }
    if (packet.type == PacketType::Routes) {
        relays_.Report(slot.machine, packet.routes.relayed);
        return false;
    }
    return TakeGamePacket(slot.machine, packet, event);
}

// The host passes a joined machine's relay packet on to the joined machine
// it names, saying where it came from.
void Session::Forward(int from, const Packet& packet) {
    const int to = packet.relay.machine;
    // Present rejects a number out of range before it indexes members_; a packet back to its
    // sender or to a machine with no link is dropped.
    if (to == from || !Present(to) || members_[to].peer < 0) return;
    Packet relayed = packet;
    relayed.relay.machine = static_cast<std::uint8_t>(from);
    link_->SendPacket(members_[to].peer, relayed, packet.relay.reliable);
}

// A joined machine's routes: which machines it reaches through the host,
// told to the host when they change; on the host, the pairs it relays for.
// Each change is one line for the log.
bool Session::RouteWork(std::uint32_t nowMs, SessionEvent& event) {
    if (host_) {
        int a = 0, b = 0;
        bool relayed = false;
        // NextChange marks the pair as said, so each change gives one line and further pairs
        // follow at later Polls.
        if (!relays_.NextChange(a, b, relayed)) return false;
        event.kind = SessionEventKind::Notice;
        if (relayed)
            std::snprintf(event.message, sizeof event.message,
                          "machines %d and %d have no link of their own: this machine relays between them",
                          a + 1, b + 1);
        else if (Present(a) && Present(b))
            std::snprintf(event.message, sizeof event.message,
                          "machines %d and %d link directly again: no more relaying between them", a + 1,
                          b + 1);
        else
            std::snprintf(event.message, sizeof event.message, "no more relaying between machines %d and %d",
                          a + 1, b + 1);
        return true;
    }
    if (!InSession()) return false;
    for (int m = 1; m < MaxMachines; ++m) {
        if (m == selfIndex_ || !routes_.Update(m, Present(m), Linked(m), nowMs)) continue;
        if (members_[0].peer >= 0) {
            Packet routes;
            routes.type = PacketType::Routes;
            routes.routes.relayed = routes_.Relayed();
            link_->SendPacket(members_[0].peer, routes, true);
        }
        // A machine that has gone changes the mask told to the host but gets no line; the search
        // goes on to the next one.
        if (!Present(m)) continue;
        event.kind = SessionEventKind::Notice;
        event.machine = m;
        if (routes_.ThroughHost(m))
            std::snprintf(event.message, sizeof event.message,
                          "no link to machine %d: its packets go through the host", m + 1);
        else
            std::snprintf(event.message, sizeof event.message, "linked to machine %d directly again", m + 1);
        return true;
    }
    return false;
}

// The salt is the same for the whole session, so a joining machine can keep its key; the challenge
// bytes are drawn anew for each connection, so a proof holds for that one only.
void Session::Challenge(int peer, const HelloPacket& hello) {
    PeerSlot& slot = peers_[peer];
    slot.challenged = true;
    slot.hello = hello;
    RandomBytes(slot.challenge, sizeof slot.challenge);
    Packet challenge;
    challenge.type = PacketType::Challenge;
    std::memcpy(challenge.challenge.salt, hostKey_.salt, SaltSize);
    std::memcpy(challenge.challenge.challenge, slot.challenge, ChallengeSize);
    link_->SendPacket(peer, challenge, true);
}

// A hello of the right protocol (and, when one is wanted, with the code
// proven): the machine is taken in or refused.
bool Session::TakeHello(int peer, const HelloPacket& hello, SessionEvent& event) {
    PeerSlot& slot = peers_[peer];
    int free = -1;
    // Counting down leaves the lowest free index: with 1 and 3 free, free becomes 3 and then 1.
    for (int m = MaxMachines - 1; m >= 1; --m) {
        if (!members_[m].present) free = m;
    }
    // The first difference decides the reason given, so a wrong version is named before differing
    // data, and a running match before a full session.
    if (std::strncmp(hello.program.version, self_.version, sizeof self_.version) != 0) {
        Refuse(peer, RefuseReason::Version, hello.program, event);
    } else if (hello.program.dataHash != self_.dataHash) {
        Refuse(peer, RefuseReason::Data, hello.program, event);
    } else if (inMatch_) {
        Refuse(peer, RefuseReason::InMatch, hello.program, event);
    } else if (free < 0) {
        Refuse(peer, RefuseReason::Full, hello.program, event);
    } else {
        members_[free] = {true, link_->PeerAddress(peer), peer, ++joinSerial_, {}};
        // The decoder let only printable ASCII through; copied as a text all the same.
        SetFieldText(members_[free].name, MachineNameSize, hello.machineName);
        slot.role = PeerRole::Machine;
        slot.machine = free;
        Packet welcome;
        welcome.type = PacketType::Welcome;
        welcome.welcome.session = session_;
        welcome.welcome.yourIndex = static_cast<std::uint8_t>(free);
        // Welcome goes before the roster: the joined machine ignores a Roster until it is
        // InSession.
        link_->SendPacket(peer, welcome, true);
        SendRoster();
        event.kind = SessionEventKind::RosterChanged;
        event.machine = free;
    }
    return true;
}

// The joining machine: the host wants a code. Without one it cannot join.
bool Session::AnswerChallenge(int peer, const ChallengePacket& challenge, SessionEvent& event) {
    if (code_[0] == '\0') {
        // With ended_ set, the Closed event that follows the disconnect becomes neither a second
        // report nor a try at the next address.
        ended_ = true;
        link_->Disconnect(peer);
        event.kind = SessionEventKind::Refused;
        event.forCode = true;
        std::snprintf(event.message, sizeof event.message,
                      "the host wants a code: this session is private (--code WORD)");
        return true;
    }
    // The key is made again only for a new salt, as when the next address leads to another host.
    if (!joinKey_.set || std::memcmp(joinKey_.salt, challenge.salt, SaltSize) != 0) {
        if (!MakeCodeKey(code_, challenge.salt, joinKey_)) {
            ended_ = true;
            event.kind = SessionEventKind::Refused;
            std::snprintf(event.message, sizeof event.message, "the key of the code cannot be made");
            return true;
        }
    }
    std::uint8_t hello[MaxPacketSize];
    const std::size_t size = EncodePacket(OwnHello(), hello);
    Packet proof;
    proof.type = PacketType::Proof;
    ProveCode(joinKey_, challenge.challenge, hello, size, proof.proof.proof);
    link_->SendPacket(peer, proof, true);
    proofSent_ = true;
    return false;
}

bool Session::HandleJoinedPacket(int peer, const Packet& packet, std::uint32_t nowMs, SessionEvent& event) {
    PeerSlot& slot = peers_[peer];
    if (slot.role == PeerRole::Host) {
        switch (packet.type) {
        case PacketType::Welcome:
            if (InSession()) return false;
            selfIndex_ = packet.welcome.yourIndex;
            session_ = packet.welcome.session;
            members_[selfIndex_].present = true;
            event.kind = SessionEventKind::Entered;
            event.machine = selfIndex_;
            return true;
        case PacketType::Challenge:
            if (InSession() || ended_ || proofSent_) return false;
            return AnswerChallenge(peer, packet.challenge, event);
        case PacketType::Refuse: {
            if (InSession()) return false;
            const RefusePacket& r = packet.refuse;
            ended_ = true;
            event.kind = SessionEventKind::Refused;
            if (r.reason == RefuseReason::Code) {
                event.forCode = true;
                std::snprintf(event.message, sizeof event.message, "the host wants another code");
            } else if (r.reason == RefuseReason::Version || r.reason == RefuseReason::Data) {
                std::snprintf(
                    event.message, sizeof event.message,
                    "the host refused this machine: %s (host %s, data %016llx; this machine %s, data "
                    "%016llx)",
                    RefusalText(r.reason), r.host.version, static_cast<unsigned long long>(r.host.dataHash),
                    self_.version, static_cast<unsigned long long>(self_.dataHash));
            } else {
                std::snprintf(event.message, sizeof event.message, "the host refused this machine: %s",
                              RefusalText(r.reason));
            }
            return true;
        }
        case PacketType::Roster: {
            if (!InSession() || packet.roster.session != session_) return false;
            for (int m = 1; m < MaxMachines; ++m) {
                if (m == selfIndex_) continue;
                const RosterEntry& e = packet.roster.machine[m];
                Member& member = members_[m];
                const Address& address = e.address;
                // A machine that left, or whose number now belongs to another address, loses its
                // link here; peer -1 lets ConnectToRoster connect to the new address below.
                if (member.present && (!e.present || !(member.address == address)) && member.peer >= 0) {
                    link_->Reset(member.peer);
                    peers_[member.peer] = PeerSlot{};
                    member.peer = -1;
                }
                // Compared before the fields are overwritten. Only a new machine or address
                // restarts the RelayAfterMs wait; doing it for each roster would put off relaying
                // whenever another machine joins.
                if (e.present && (!member.present || !(member.address == address)))
                    routes_.Appeared(m, nowMs);
                member.present = e.present;
                member.address = address;
            }
            ConnectToRoster(nowMs);
            event.kind = SessionEventKind::RosterChanged;
            return true;
        }
        case PacketType::Relay: {
            const int from = packet.relay.machine;
            // relay.machine is the sender by now, put there by the host; the payload is handed up
            // as if it had come straight from that machine.
            if (!InSession() || from == selfIndex_ || !Present(from)) return false;
            event.kind = SessionEventKind::Received;
            event.machine = from;
            event.payload = packet.game;
            return true;
        }
        default: return InSession() && TakeGamePacket(0, packet, event);
        }
    }
    if (packet.type == PacketType::PeerHello) {
        const PeerHelloPacket& hello = packet.peerHello;
        const int from = hello.fromIndex;
        // A hello that fails one of these tests is dropped without an answer. The roster must
        // already list the sender at this very address, so a hello that overtakes the roster is
        // lost; the sender's repeats make up for it.
        if (!InSession() || hello.session != session_ || from == selfIndex_ || !members_[from].present ||
            !(members_[from].address == link_->PeerAddress(peer)) || hello.protocol != ProtocolVersion ||
            !(hello.program == self_))
            return false;
        if (slot.role == PeerRole::Unverified) {
            // When another link to that machine exists, this one stays Unverified and falls to
            // HelloDeadlineMs.
            if (members_[from].peer >= 0 && members_[from].peer != peer) return false;
            slot.role = PeerRole::Machine;
            slot.machine = from;
            members_[from].peer = peer;
            link_->Trusted(peer);
            // The answer sets helloSeen on the other side. Machine 3 connects to 1 and says hello;
            // 1 takes the role, answers and marks 3 as seen; the answer marks 1 as seen at 3, and
            // the repeats stop.
            SendPeerHello(peer, nowMs);
        }
        if (slot.machine != from) return false;
        if (slot.helloSeen) {
            // It says hello again: our answer was lost, and until one arrives it
            // drops everything we send. Answer each repeat (it repeats slowly).
            SendPeerHello(peer, nowMs);
            return false;
        }
        slot.helloSeen = true;
        event.kind = SessionEventKind::RosterChanged;
        event.machine = from;
        return true;
    }
    // Game packets count only after the PeerHello; one that overtakes it is dropped.
    if (slot.role != PeerRole::Machine || !slot.helloSeen) return false;
    return TakeGamePacket(slot.machine, packet, event);
}

bool Session::HandleClosed(int peer, std::uint32_t nowMs, SessionEvent& event) {
    // Copied, because the slot is cleared at once while its role and machine are still needed
    // below.
    const PeerSlot slot = peers_[peer];
    peers_[peer] = PeerSlot{};
    if (slot.role == PeerRole::Host) {
        members_[0].peer = -1;
        if (ended_) return false;
        if (!InSession()) {
            // A host that closes the connection before its Welcome counts as no answer, so the
            // next address gets its turn.
            if (TryNextHost(nowMs)) return false;
            NoAnswer(event);
            return true;
        }
        ended_ = true;
        event.kind = SessionEventKind::HostLeft;
        std::snprintf(event.message, sizeof event.message, "the host left; the session is over");
        return true;
    }
    if (host_ && slot.role == PeerRole::Unverified && slot.challenged) {
        // It was asked for the code and left without proving it (it has none).
        char where[AddressTextSize];
        FormatAddress(link_->PeerAddress(peer), where, sizeof where);
        event.kind = SessionEventKind::Notice;
        std::snprintf(event.message, sizeof event.message, "the machine at %s left without giving the code",
                      where);
        return true;
    }
    if (slot.role != PeerRole::Machine || slot.machine < 0) return false;
    Member& member = members_[slot.machine];
    if (member.peer == peer) member.peer = -1;
    // Only the host drops the member, since its link is the membership. On a joined machine the
    // other stays present: ConnectToRoster tries again if its index is lower, and RouteWork turns
    // to the host meanwhile. MachineLeft is reported in both cases.
    if (host_) {
        member.present = false;
        relays_.Gone(slot.machine);
        SendRoster();
    }
    event.kind = SessionEventKind::MachineLeft;
    event.machine = slot.machine;
    return true;
}

// The full list goes out after each change, not the difference; HandleJoinedPacket compares it
// with what it holds.
void Session::SendRoster() {
    Packet roster;
    roster.type = PacketType::Roster;
    roster.roster.session = session_;
    for (int m = 0; m < MaxMachines; ++m) {
        roster.roster.machine[m] = {members_[m].present, members_[m].address};
    }
    roster.roster.machine[0].present = true;
    for (int m = 1; m < MaxMachines; ++m) {
        if (members_[m].present && members_[m].peer >= 0) link_->SendPacket(members_[m].peer, roster, true);
    }
}

void Session::SendPeerHello(int peer, std::uint32_t nowMs) {
    Packet hello;
    hello.type = PacketType::PeerHello;
    hello.peerHello.session = session_;
    hello.peerHello.fromIndex = static_cast<std::uint8_t>(selfIndex_);
    hello.peerHello.program = self_;
    link_->SendPacket(peer, hello, false);
    peers_[peer].lastHello = nowMs;
}

void Session::ConnectToRoster(std::uint32_t nowMs) {
    // The newer machine links to the older ones, so each pair links once.
    for (int m = 1; m < selfIndex_; ++m) {
        Member& member = members_[m];
        // By index: machine 3 connects to 1 and 2, machine 2 to 1, and machine 1 waits to be
        // connected to.
        if (!member.present || member.peer >= 0) continue;
        const int peer = link_->Connect(member.address);
        // A failed connect leaves peer at -1, so DueWork's call at a later Poll tries it again.
        if (peer < 0) continue;
        peers_[peer] = PeerSlot{};
        peers_[peer].role = PeerRole::Machine;
        peers_[peer].machine = m;
        peers_[peer].since = nowMs;
        peers_[peer].lastHello = nowMs;
        member.peer = peer;
    }
}

// A game packet of a verified machine goes up as it came; what it says, and
// whether that machine may say it, is the game's to check.
bool Session::TakeGamePacket(int machine, const Packet& packet, SessionEvent& event) {
    // Other types from a verified machine, such as a second Hello, end here without an event.
    if (packet.type != PacketType::Game) return false;
    event.kind = SessionEventKind::Received;
    event.machine = machine;
    event.payload = packet.game;
    return true;
}

}  // namespace net
