// The packets machines of an online session send each other, and the one
// checked decoder every received datagram goes through.
//
// Every packet opens with a magic byte and its type; all numbers are little
// endian; every type has one exact size (the input packet one per frame
// count), and a packet of any other size is no packet. Texts (the program
// version) are fixed fields of printable ASCII padded with zeros.
#pragma once
#include <cstddef>
#include <cstdint>

namespace net {

constexpr int MaxMachines = 4;
constexpr int MaxSeats = 4;
// Bumped whenever a packet's layout or meaning changes.
constexpr std::uint16_t ProtocolVersion = 1;
constexpr std::uint8_t PacketMagic = 0xA7;
constexpr std::size_t VersionTextSize = 16;
// The most frames one input packet carries (the newest and those before it).
constexpr int MaxInputFrames = 16;
// Frames of a leaving machine's input that its announcement carries.
constexpr int LeaveFrames = 32;
// No packet is longer than this; the transport drops longer datagrams.
constexpr std::size_t MaxPacketSize = 256;
// Seat owner value of a seat the computer plays.
constexpr std::uint8_t ComputerSeat = 0xFF;

enum class PacketType : std::uint8_t {
    Hello = 1,      // a joining machine to the host
    Welcome = 2,    // the host to a machine it took in
    Refuse = 3,     // the host to a machine it turned away
    Roster = 4,     // the host to everyone: who is in the session
    PeerHello = 5,  // joined machines to each other
    Start = 6,      // the host: a match begins
    Inputs = 7,     // every machine to every other, every frame
    Fingerprint = 8,
    Leave = 9,  // the host: a machine's seat goes to the computer
    End = 10,   // a match or the session ends
};

enum class RefuseReason : std::uint8_t { Version = 1, Data = 2, Full = 3, Protocol = 4, InMatch = 5 };
enum class EndReason : std::uint8_t { HostEnded = 1, HostLeft = 2, Desync = 3 };

// One machine's pads for one frame: its seats' pad bits and the menu pad
// (only the host's menu pad counts, only its restart bit).
struct MachineInput {
    std::uint8_t pad[MaxSeats] = {};
    std::uint8_t menu = 0;
    bool operator==(const MachineInput&) const = default;
};
constexpr std::size_t MachineInputSize = MaxSeats + 1;

// The program a machine runs: version text and the hash of its data files.
struct ProgramIdentity {
    char version[VersionTextSize + 1] = {};  // always zero-terminated
    std::uint64_t dataHash = 0;
    bool operator==(const ProgramIdentity&) const;
};

struct HelloPacket {
    std::uint16_t protocol = ProtocolVersion;
    ProgramIdentity program;
};
struct WelcomePacket {
    std::uint32_t session = 0;
    std::uint8_t yourIndex = 0;
};
struct RefusePacket {
    RefuseReason reason = RefuseReason::Version;
    ProgramIdentity host;  // what the host runs, for the refused machine's message
};
struct RosterEntry {
    bool present = false;
    std::uint32_t ip = 0;  // IPv4, in network order as ENet keeps it
    std::uint16_t port = 0;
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
struct StartPacket {
    std::uint16_t match = 0;
    std::uint32_t seed = 0;
    std::uint8_t playerCount = 2;
    std::uint8_t seatOwner[MaxSeats] = {};  // machine index, or ComputerSeat
    std::uint8_t mapChoice = 0;
    std::uint32_t wins[MaxSeats] = {};  // the host's win counts, carried on in the match
};
struct InputsPacket {
    std::uint16_t match = 0;
    std::uint32_t senderFrame = 0;  // the frame the sender is about to run
    std::int8_t advantage = 0;      // the sender's frames ahead of the recipient, as it sees them
    std::uint32_t ackFrame = 0;     // count of the recipient's frames the sender holds
    std::uint32_t firstFrame = 0;
    std::uint8_t count = 0;  // 1 .. MaxInputFrames
    MachineInput input[MaxInputFrames];
};
struct FingerprintPacket {
    std::uint16_t match = 0;
    std::uint32_t frame = 0;
    std::uint64_t hash = 0;
};
struct LeavePacket {
    std::uint16_t match = 0;
    std::uint8_t machine = 0;
    std::uint32_t fromFrame = 0;  // LeaveFrames or more; input[i] is frame fromFrame - LeaveFrames + i
    MachineInput input[LeaveFrames];
};
struct EndPacket {
    std::uint16_t match = 0;
    EndReason reason = EndReason::HostEnded;
    std::uint32_t frame = 0;
};

// A decoded packet: its type and the one member of that type.
struct Packet {
    PacketType type = PacketType::Hello;
    HelloPacket hello;
    WelcomePacket welcome;
    RefusePacket refuse;
    RosterPacket roster;
    PeerHelloPacket peerHello;
    StartPacket start;
    InputsPacket inputs;
    FingerprintPacket fingerprint;
    LeavePacket leave;
    EndPacket end;
};

// Decodes one datagram. False, with out unspecified, for anything that is not
// exactly one well-formed packet: wrong magic, unknown type, wrong size, a
// count or index out of range, a text with a byte that is not printable.
bool DecodePacket(const std::uint8_t* data, std::size_t size, Packet& out);

// Writes the packet of out.type into buffer (at least MaxPacketSize bytes);
// returns its size. The fields must be within their ranges.
std::size_t EncodePacket(const Packet& packet, std::uint8_t* buffer);

// Copies text (cut to VersionTextSize, non-printable bytes as '?') into identity.
void SetVersionText(ProgramIdentity& identity, const char* text);

}  // namespace net
