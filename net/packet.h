// The packets of the session layer, and the one checked decoder every
// received datagram goes through. The session's own packets (hello, welcome,
// refuse, roster, peer hello) are read here field by field; a game packet
// carries the game's message as bytes that this layer does not look into.
//
// Every packet opens with a magic byte and its type; all numbers are little
// endian; every session packet has one exact size, and a packet of any other
// size is no packet. Texts (the program version) are fixed fields of
// printable ASCII padded with zeros.
//
// Discovery: a machine looking for hosts sends a discovery ask to the
// session port (broadcast, or to an address); every host answers with what
// a list of hosts shows. Both are one size, the ask padded to the answer's,
// so that no host sends more than it was sent. A host's session secret is
// proven with a keyed hash over a challenge (session_code.h), never sent.
#pragma once
#include <cstddef>
#include <cstdint>

#include "net/address.h"

namespace net {

constexpr int MaxMachines = 4;
// Bumped whenever a packet's layout or meaning changes.
constexpr std::uint16_t ProtocolVersion = 5;
constexpr std::uint8_t PacketMagic = 0xA7;
constexpr std::size_t VersionTextSize = 16;
// No packet is longer than this; the transport drops longer datagrams.
constexpr std::size_t MaxPacketSize = 256;
// What a game packet holds: what is left after the magic, the type and a
// relay packet's machine and flags, so that every payload can also go
// through the host.
constexpr std::size_t MaxPayloadSize = MaxPacketSize - 4;
// Discovery packets carry this after their type ("find"), so that nothing
// else that reaches the session port is taken for one.
constexpr std::uint32_t DiscoveryTag = 0x646E6966;
// The machine name a host's discovery answer and a joining machine's hello carry.
constexpr std::size_t MachineNameSize = 32;
// Sizes of the code handshake's fields.
constexpr std::size_t SaltSize = 16;
constexpr std::size_t ChallengeSize = 32;
constexpr std::size_t ProofSize = 32;

enum class PacketType : std::uint8_t {
    Hello = 1,             // a joining machine to the host
    Welcome = 2,           // the host to a machine it took in
    Refuse = 3,            // the host to a machine it turned away
    Roster = 4,            // the host to everyone: who is in the session
    PeerHello = 5,         // joined machines to each other
    Game = 6,              // a message of the game, as bytes, between machines of the session
    Relay = 7,             // a game packet through the host, between joined machines without a link
    Routes = 8,            // a joined machine to the host: which machines it reaches only through it
    DiscoveryAsk = 9,      // a machine looking for hosts, to the session port
    DiscoveryAnswer = 10,  // a host to the machine that asked
    Challenge = 11,        // the host, to a hello, when it wants a code
    Proof = 12,            // the joining machine: the code's keyed hash over the challenge
};
constexpr PacketType LastPacketType = PacketType::Proof;

enum class RefuseReason : std::uint8_t {
    Version = 1,
    Data = 2,
    Full = 3,
    Protocol = 4,
    InMatch = 5,
    Code = 6,  // the proof of the code is wrong
};

// The program a machine runs: version text, the hash of its data files and
// the version of the messages its game sends in game packets.
struct ProgramIdentity {
    char version[VersionTextSize + 1] = {};  // always zero-terminated
    std::uint64_t dataHash = 0;
    std::uint16_t messages = 0;
    bool operator==(const ProgramIdentity&) const;
};

struct HelloPacket {
    std::uint16_t protocol = ProtocolVersion;
    ProgramIdentity program;
    char machineName[MachineNameSize + 1] = {};  // the joining machine's, for the host's screens
};
struct WelcomePacket {
    std::uint32_t session = 0;
    std::uint8_t yourIndex = 0;
};
struct RefusePacket {
    RefuseReason reason = RefuseReason::Version;
    ProgramIdentity host;  // what the host runs, for the refused machine's message
};
// A machine of the roster at the address the host sees it at, IPv4 or
// IPv6. On the wire: present, whether IPv6, 16 bytes of address (an IPv4
// one in the first 4, the rest zero), the port; never a scope, which names
// an interface of the host alone.
struct RosterEntry {
    bool present = false;
    Address address;
};
struct RosterPacket {
    std::uint32_t session = 0;
    RosterEntry machine[MaxMachines];
};
struct PeerHelloPacket {
    std::uint32_t session = 0;
    std::uint8_t fromIndex = 0;
    std::uint16_t protocol = ProtocolVersion;
    ProgramIdentity program;
};
struct DiscoveryAskPacket {
    std::uint32_t token = 0;  // comes back in the answer
    std::uint16_t protocol = ProtocolVersion;
    ProgramIdentity program;  // the asker's, so the host can say whether it matches
};
struct DiscoveryAnswerPacket {
    std::uint32_t token = 0;
    std::uint16_t protocol = ProtocolVersion;
    char machineName[MachineNameSize + 1] = {};
    char version[VersionTextSize + 1] = {};  // the host's program version
    std::uint16_t port = 0;                  // the session's port
    std::uint8_t machines = 1;               // in the session, the host included: 1 .. MaxMachines
    std::uint8_t freeNetSeats = 0;           // NET seats no machine holds yet: 0 .. MaxMachines - 1
    bool versionMatches = false;
    bool dataMatches = false;
    bool wantsCode = false;
    bool inMatch = false;
};
struct ChallengePacket {
    std::uint8_t salt[SaltSize] = {};  // of the host's key, made from its code
    std::uint8_t challenge[ChallengeSize] = {};
};
struct ProofPacket {
    std::uint8_t proof[ProofSize] = {};
};
// The bytes of a game packet: 1 to MaxPayloadSize of them, unchecked here.
struct Payload {
    std::uint8_t bytes[MaxPayloadSize] = {};
    std::size_t size = 0;
};

// A relayed game packet: to the host, machine is where it goes; from the
// host, where it came from. Its payload is the packet's game member.
struct RelayPacket {
    std::uint8_t machine = 1;
    bool reliable = false;
};
struct RoutesPacket {
    std::uint8_t relayed = 0;  // bit m: machine m is reached through the host
};

// A decoded packet: its type and the one member of that type (a relay
// packet: relay and game).
struct Packet {
    PacketType type = PacketType::Hello;
    HelloPacket hello;
    WelcomePacket welcome;
    RefusePacket refuse;
    RosterPacket roster;
    PeerHelloPacket peerHello;
    Payload game;
    RelayPacket relay;
    RoutesPacket routes;
    DiscoveryAskPacket ask;
    DiscoveryAnswerPacket answer;
    ChallengePacket challenge;
    ProofPacket proof;
};

// Both discovery packets are this size (the ask padded); EncodePacket of
// either gives it.
constexpr std::size_t DiscoveryPacketSize = 2 + 4 + 4 + 2 + MachineNameSize + VersionTextSize + 2 + 2 + 4;

// Decodes one datagram. False, with out unspecified, for anything that is not
// exactly one well-formed packet: wrong magic, unknown type, wrong size, a
// count or index out of range, a text with a byte that is not printable, a
// game packet with no payload, a discovery packet without its tag or with
// padding that is not zero.
bool DecodePacket(const std::uint8_t* data, std::size_t size, Packet& out);

// Writes the packet of out.type into buffer (at least MaxPacketSize bytes);
// returns its size. The fields must be within their ranges.
std::size_t EncodePacket(const Packet& packet, std::uint8_t* buffer);

// Copies text (cut to VersionTextSize, non-printable bytes as '?') into identity.
void SetVersionText(ProgramIdentity& identity, const char* text);
// The same for a text field of size bytes (out holds size + 1).
void SetFieldText(char* out, std::size_t size, const char* text);
// Whether data opens as a discovery packet does (magic, type, tag): what the
// endpoint looks at before handing a datagram to DecodePacket.
bool LooksLikeDiscovery(const std::uint8_t* data, std::size_t size);

}  // namespace net
