// The session's packet layouts: one walk over each type's fields, run to
// write a packet and to read one with every field checked.
#include "net/packet.h"

#include <cstring>
#include <type_traits>

#include "net/wire.h"

namespace net {

namespace {

// What an ask is padded with, to be as long as an answer.
constexpr std::size_t AskPadding = DiscoveryPacketSize - (2 + 4 + 4 + 2 + VersionTextSize + 8 + 2);

// Four packets carry a program identity through this one function, so its order and widths (16
// bytes of text, then 8 and 2) hold for each of them. AskPadding counts the same bytes, so a
// change here has to change it too.
template <typename Io, typename P>
void ProgramFields(Io& io, P& p) {
    io.Text(p.version, VersionTextSize);
    io.U64(p.dataHash);
    io.U16(p.messages);
}

// An address of the roster: IPv6 or not, 16 bytes, the port. An IPv4
// address is its first 4 bytes, the others zero; no scope travels.
template <typename Io, typename A>
void AddressFields(Io& io, A& a) {
    io.Bool(a.v6);
    std::uint8_t bytes[16] = {};
    // The constness of the address tells the direction at compile time: EncodePacket walks a const
    // Packet, so this branch writes, and the other one, which assigns to the fields, is compiled
    // for DecodePacket.
    if constexpr (std::is_const_v<A>) {
        if (a.v6)
            std::memcpy(bytes, a.ip6, sizeof bytes);
        else
            std::memcpy(bytes, &a.ip, sizeof a.ip);
        io.Bytes(bytes, sizeof bytes);
    } else {
        io.Bytes(bytes, sizeof bytes);
        a.ip = 0;
        a.scope = 0;
        std::memset(a.ip6, 0, sizeof a.ip6);
        if (a.v6) {
            std::memcpy(a.ip6, bytes, sizeof bytes);
        } else {
            std::memcpy(&a.ip, bytes, sizeof a.ip);
            // Twelve bytes follow an IPv4 address, and one that is not zero fails the packet, so
            // an IPv4 address has a single form on the wire.
            for (std::size_t i = sizeof a.ip; i < sizeof bytes; ++i) io.Require(bytes[i] == 0);
        }
    }
    io.U16(a.port);
}

// The fields after the magic and the type, in their order, each with its
// range. P is Packet, const for writing.
template <typename Io, typename P>
void Walk(Io& io, P& p) {
    switch (p.type) {
    case PacketType::Hello:
        io.U16(p.hello.protocol);
        ProgramFields(io, p.hello.program);
        io.Text(p.hello.machineName, MachineNameSize);
        return;
    case PacketType::Welcome:
        io.U32(p.welcome.session);
        io.U8(p.welcome.yourIndex, 1, MaxMachines - 1);
        return;
    case PacketType::Refuse:
        // The range repeats the values of RefuseReason, so a new reason must raise the 6 or
        // readers will drop the packet.
        io.Enum(p.refuse.reason, 1, 6);
        ProgramFields(io, p.refuse.host);
        return;
    case PacketType::Roster:
        io.U32(p.roster.session);
        for (auto& e : p.roster.machine) {
            io.Bool(e.present);
            AddressFields(io, e.address);
        }
        io.Require(p.roster.machine[0].present);
        return;
    case PacketType::PeerHello:
        io.U32(p.peerHello.session);
        io.U8(p.peerHello.fromIndex, 1, MaxMachines - 1);
        io.U16(p.peerHello.protocol);
        ProgramFields(io, p.peerHello.program);
        return;
    case PacketType::Game: io.Rest(p.game.bytes, p.game.size, 1, MaxPayloadSize); return;
    case PacketType::Relay:
        io.U8(p.relay.machine, 1, MaxMachines - 1);
        io.Bool(p.relay.reliable);
        io.Rest(p.game.bytes, p.game.size, 1, MaxPayloadSize);
        return;
    case PacketType::Routes:
        // Only joined machines (1 to 3) can be reached through the host.
        io.U8(p.routes.relayed, 0, 0x0E);
        // The range alone would pass 13, binary 1101, whose bit 0 stands for the host itself.
        io.Require((p.routes.relayed & 1) == 0);
        return;
    case PacketType::DiscoveryAsk: {
        // A local copy lets one call serve both ways: writing sends the constant, reading
        // overwrites it with what came, and the check after it matters only then.
        std::uint32_t tag = DiscoveryTag;
        io.U32(tag);
        io.Require(tag == DiscoveryTag);
        io.U32(p.ask.token);
        io.U16(p.ask.protocol);
        ProgramFields(io, p.ask.program);
        io.Zeros(AskPadding);
        return;
    }
    case PacketType::DiscoveryAnswer: {
        std::uint32_t tag = DiscoveryTag;
        io.U32(tag);
        io.Require(tag == DiscoveryTag);
        auto& a = p.answer;
        io.U32(a.token);
        io.U16(a.protocol);
        io.Text(a.machineName, MachineNameSize);
        io.Text(a.version, VersionTextSize);
        io.U16(a.port);
        io.U8(a.machines, 1, MaxMachines);
        io.U8(a.freeNetSeats, 0, MaxMachines - 1);
        io.Bool(a.versionMatches);
        io.Bool(a.dataMatches);
        io.Bool(a.wantsCode);
        io.Bool(a.inMatch);
        return;
    }
    case PacketType::Challenge:
        io.Bytes(p.challenge.salt, SaltSize);
        io.Bytes(p.challenge.challenge, ChallengeSize);
        return;
    case PacketType::Proof: io.Bytes(p.proof.proof, ProofSize); return;
    }
    // Reached by a type that no case above takes. Each case returns by itself, so a new type
    // without a case fails here instead of passing as an empty packet.
    io.Require(false);
}

}  // namespace

bool ProgramIdentity::operator==(const ProgramIdentity& other) const {
    return dataHash == other.dataHash && messages == other.messages &&
           std::strncmp(version, other.version, sizeof version) == 0;
}

// The type is checked before Walk, which picks its fields by it. Walk itself returns nothing: a
// bad field is remembered in the reader, and Done gives the verdict at the end, so out may be
// partly filled on false.
bool DecodePacket(const std::uint8_t* data, std::size_t size, Packet& out) {
    if (data == nullptr || size < 2 || size > MaxPacketSize) return false;
    WireReader r(data, size);
    std::uint8_t magic = 0;
    r.U8(magic, PacketMagic, PacketMagic);
    r.Enum(out.type, static_cast<unsigned>(PacketType::Hello), static_cast<unsigned>(LastPacketType));
    if (r.Failed()) return false;
    Walk(r, out);
    return r.Done();
}

std::size_t EncodePacket(const Packet& packet, std::uint8_t* buffer) {
    WireWriter w(buffer, MaxPacketSize);
    w.U8(PacketMagic);
    w.Enum(packet.type, 0, 0);
    Walk(w, packet);
    return w.Size();
}

void SetFieldText(char* out, std::size_t size, const char* text) {
    std::size_t i = 0;
    for (; text != nullptr && text[i] != '\0' && i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out[i] = c >= 0x20 && c <= 0x7E ? static_cast<char>(c) : '?';
    }
    // Fills up to and including out[size]: a 3-letter version clears 3 to 16. Stale bytes after
    // the text would otherwise stay in the field.
    for (; i <= size; ++i) out[i] = '\0';
}

void SetVersionText(ProgramIdentity& identity, const char* text) {
    SetFieldText(identity.version, VersionTextSize, text);
}

bool LooksLikeDiscovery(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size != DiscoveryPacketSize || data[0] != PacketMagic) return false;
    if (data[1] != static_cast<std::uint8_t>(PacketType::DiscoveryAsk) &&
        data[1] != static_cast<std::uint8_t>(PacketType::DiscoveryAnswer))
        return false;
    // Low byte first, the order the tag has on the wire, so the bytes read f, i, n, d. The casts
    // come before the shifts because data[5] << 24 as an int could reach the sign bit.
    const std::uint32_t tag = static_cast<std::uint32_t>(data[2]) | static_cast<std::uint32_t>(data[3]) << 8 |
                              static_cast<std::uint32_t>(data[4]) << 16 |
                              static_cast<std::uint32_t>(data[5]) << 24;
    return tag == DiscoveryTag;
}

}  // namespace net
