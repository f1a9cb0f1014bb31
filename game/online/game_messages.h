// The messages machines of an online match send each other, carried by the
// session as the payload of its game packets, and their one checked codec:
// a single list of every message's fields with their ranges, walked to
// write a message and to read one.
//
// A message opens with its type; all numbers are little endian; every type
// has one exact size (the inputs message one per frame count), and a
// payload of any other size is no message.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/match/match_settings.h"
#include "net/packet.h"

// Bumped whenever a message's layout or meaning changes; machines whose
// numbers differ are refused at the handshake.
constexpr std::uint16_t GameMessagesVersion = 3;
// The most frames one inputs message carries (the newest and those before it).
constexpr int MaxInputFrames = 16;
// Frames of a leaving machine's input that its announcement carries.
constexpr int LeaveFrames = 32;
// The most confirmed frames one watch message carries.
constexpr int MaxWatchFrames = 32;
// Seat owner value of a seat the computer plays.
constexpr std::uint8_t ComputerSeat = 0xFF;

enum class GameMessageType : std::uint8_t {
    Start = 1,   // the host: a match begins
    Inputs = 2,  // every machine to every other, every frame
    Fingerprint = 3,
    Leave = 4,    // the host: a machine's seat goes to the computer
    End = 5,      // a match or the session ends
    Watch = 6,    // the host to a machine without a seat: frames all machines confirmed
    Watched = 7,  // a machine without a seat to the host: the frames it holds
    Seats = 8,    // the host, between matches: who plays which seat in the next match
};

enum class EndReason : std::uint8_t { HostEnded = 1, HostLeft = 2, Desync = 3 };

// One machine's pads for one frame: its seats' pad bits and the menu pad
// (only the host's menu pad counts, only its restart bit).
struct MachineInput {
    std::uint8_t pad[MaxPlayers] = {};
    std::uint8_t menu = 0;
    bool operator==(const MachineInput&) const = default;
};

// The pads of every seat for one frame, as all machines agree on them.
struct FrameInput {
    std::uint8_t pad[MaxPlayers] = {};
    std::uint8_t menu = 0;
    // Seats the computer plays from this frame on: their machines left.
    std::uint8_t computerSeats = 0;
    bool operator==(const FrameInput&) const = default;
};

struct StartMessage {
    std::uint16_t match = 0;
    std::uint32_t seed = 0;
    std::uint8_t playerCount = 2;
    std::uint8_t seatOwner[MaxPlayers] = {};  // machine index, or ComputerSeat
    std::uint8_t mapChoice = 0;
    std::uint32_t wins[MaxPlayers] = {};  // the host's win counts, carried on in the match
};
struct InputsMessage {
    std::uint16_t match = 0;
    std::uint32_t senderFrame = 0;  // the frame the sender is about to run
    std::int8_t advantage = 0;      // the sender's frames ahead of the recipient, as it sees them
    std::uint32_t ackFrame = 0;     // count of the recipient's frames the sender holds
    std::uint32_t firstFrame = 0;
    std::uint8_t count = 0;  // 1 .. MaxInputFrames
    MachineInput input[MaxInputFrames];
};
struct FingerprintMessage {
    std::uint16_t match = 0;
    std::uint32_t frame = 0;
    std::uint64_t hash = 0;
};
struct LeaveMessage {
    std::uint16_t match = 0;
    std::uint8_t machine = 0;
    std::uint32_t fromFrame = 0;  // LeaveFrames or more; input[i] is frame fromFrame - LeaveFrames + i
    MachineInput input[LeaveFrames];
};
struct EndMessage {
    std::uint16_t match = 0;
    EndReason reason = EndReason::HostEnded;
    std::uint32_t frame = 0;
};

struct WatchMessage {
    std::uint16_t match = 0;
    std::uint32_t firstFrame = 0;
    std::uint8_t count = 0;  // 0 (the host is still there) .. MaxWatchFrames
    FrameInput input[MaxWatchFrames];
};
struct WatchedMessage {
    std::uint16_t match = 0;
    std::uint32_t known = 0;  // frames 0 .. known - 1 came in
};

// The seats as the next match will give them (as its start will), for the
// waiting screens; sent again whenever they change.
struct SeatsMessage {
    std::uint8_t playerCount = 2;
    std::uint8_t seatOwner[MaxPlayers] = {};  // machine index, or ComputerSeat
};

// A decoded message: its type and the one member of that type.
struct GameMessage {
    GameMessageType type = GameMessageType::Inputs;
    StartMessage start;
    InputsMessage inputs;
    FingerprintMessage fingerprint;
    LeaveMessage leave;
    EndMessage end;
    WatchMessage watch;
    WatchedMessage watched;
    SeatsMessage seats;
};

// Decodes one payload. False, with out unspecified, for anything that is not
// exactly one well-formed message: unknown type, wrong size, a count, index,
// seat owner or map out of range.
bool DecodeGameMessage(const std::uint8_t* data, std::size_t size, GameMessage& out);

// Writes the message of message.type into buffer (at least
// net::MaxPayloadSize bytes); returns its size. The fields must be within
// their ranges.
std::size_t EncodeGameMessage(const GameMessage& message, std::uint8_t* buffer);

// Whether machine may send message: a start, a leave, a watch or the seats only from
// the host (machine 0), an end from another machine only for a desync, a
// watched only from another machine.
bool MessageAllowedFrom(int machine, const GameMessage& message);

// What the session handed up from machine, decoded and checked: false for
// anything that is no message, or no message that machine may send.
bool ReadGameMessage(int machine, const net::Payload& payload, GameMessage& out);
