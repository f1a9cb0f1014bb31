// The game's message codec: a table of good messages (each survives a round
// trip) and of bad ones (each is no message), every cut or grown good
// message, and who may send what.
#include "game/online/game_messages.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Every part is filled whatever the type, with values the decoder accepts, so a test can take a
// good message of any type and spoil one field. Encoding writes only the part that type names.
GameMessage Make(GameMessageType type) {
    GameMessage m;
    m.type = type;
    // 70000 does not fit in 16 bits, so a win count cut to two bytes would come back wrong.
    m.start = {9, 12345, 4, {0, 1, ComputerSeat, 2}, 5, {1, 2, 3, 70000}};
    m.inputs.match = 9;
    m.inputs.senderFrame = 600;
    m.inputs.advantage = -3;
    m.inputs.ackFrame = 598;
    m.inputs.firstFrame = 590;
    m.inputs.count = MaxInputFrames;
    // Each frame carries its own index in the first pad byte, so a frame decoded from the wrong
    // place shows up: frame 7 must come back with 7 there.
    for (int i = 0; i < MaxInputFrames; ++i) m.inputs.input[i] = {{std::uint8_t(i), 1, 2, 3}, 4};
    m.fingerprint = {9, 120, 0xFEEDFACECAFEBEEFull};
    m.leave.match = 9;
    m.leave.machine = 2;
    m.leave.fromFrame = 700;
    // The index sits in the second pad byte here, so reading the pads in the wrong order shows
    // too.
    for (int i = 0; i < LeaveFrames; ++i) m.leave.input[i] = {{0, std::uint8_t(i), 0, 0}, 0};
    m.end = {9, EndReason::Desync, 240};
    m.watch.match = 9;
    m.watch.firstFrame = 300;
    m.watch.count = MaxWatchFrames;
    for (int i = 0; i < MaxWatchFrames; ++i) m.watch.input[i] = {{std::uint8_t(i), 0, 0, 9}, 4, 8};
    m.watched = {9, 290};
    // With three players the fourth seat lies past the count and must be the computer's; a
    // machine's number there makes the message bad, as the last bad case shows.
    m.seats = {3, {1, 0, 2, ComputerSeat}};
    return m;
}

// The buffer has the largest payload's size, and the result is trimmed to the bytes written, so
// its length is the message's exact size.
Bytes Encode(const GameMessage& m) {
    std::uint8_t buffer[net::MaxPayloadSize];
    const std::size_t size = EncodeGameMessage(m, buffer);
    return Bytes(buffer, buffer + size);
}

bool Decodes(const Bytes& bytes, GameMessage& out) {
    return DecodeGameMessage(bytes.data(), bytes.size(), out);
}

// The cut-and-grown test walks this list, so a new message type is covered there only once it is
// added here. The size table is separate and needs its own row.
const GameMessageType allTypes[] = {
    GameMessageType::Start, GameMessageType::Inputs, GameMessageType::Fingerprint, GameMessageType::Leave,
    GameMessageType::End,   GameMessageType::Watch,  GameMessageType::Watched,     GameMessageType::Seats};

// Sizes are the sum of the encoded fields. Leave, for example, has one byte of type, two of match,
// one of machine and four of frame, then 32 frames of five bytes: 8 + 160 = 168. An inputs frame
// also takes five bytes (four pads and the menu byte), a watch frame six, with the computer seats
// added.
struct SizeCase {
    GameMessageType type;
    std::size_t size;
};
// Every type has one size (the inputs message one per frame count).
const SizeCase sizes[] = {
    {GameMessageType::Start, 29},       {GameMessageType::Inputs, 17 + 5 * 16},
    {GameMessageType::Fingerprint, 15}, {GameMessageType::Leave, 168},
    {GameMessageType::End, 8},          {GameMessageType::Watch, 8 + 6 * 32},
    {GameMessageType::Watched, 7},      {GameMessageType::Seats, 6},
};

TEST(GameMessage, EveryTypeHasItsSizeAndSurvivesARoundTrip) {
    for (const SizeCase& c : sizes) {
        const Bytes bytes = Encode(Make(c.type));
        EXPECT_EQ(bytes.size(), c.size) << int(c.type);
        EXPECT_LE(bytes.size(), net::MaxPayloadSize);
        GameMessage back;
        ASSERT_TRUE(Decodes(bytes, back)) << int(c.type);
        EXPECT_EQ(back.type, c.type);
        // Encoding the decoded message again compares everything this type carries and ignores the
        // parts it does not. A field lost by both directions could still pass, which is why the
        // next test checks values by name.
        EXPECT_EQ(Encode(back), bytes) << int(c.type);
    }
}

// Values are chosen to show a wrong width, sign or position: -3 must keep its sign in a single
// byte, the 64-bit hash must keep both halves, and the last frame of a list must arrive as well as
// one in the middle.
TEST(GameMessage, FieldsComeBackAsSent) {
    GameMessage back;
    ASSERT_TRUE(Decodes(Encode(Make(GameMessageType::Inputs)), back));
    EXPECT_EQ(back.inputs.senderFrame, 600u);
    EXPECT_EQ(back.inputs.advantage, -3);
    EXPECT_EQ(back.inputs.ackFrame, 598u);
    EXPECT_EQ(back.inputs.firstFrame, 590u);
    EXPECT_EQ(back.inputs.input[7].pad[0], 7);
    EXPECT_EQ(back.inputs.input[15].menu, 4);
    ASSERT_TRUE(Decodes(Encode(Make(GameMessageType::Start)), back));
    EXPECT_EQ(back.start.seatOwner[2], ComputerSeat);
    EXPECT_EQ(back.start.seatOwner[3], 2);
    EXPECT_EQ(back.start.seed, 12345u);
    EXPECT_EQ(back.start.mapChoice, 5);
    EXPECT_EQ(back.start.wins[3], 70000u);
    ASSERT_TRUE(Decodes(Encode(Make(GameMessageType::Leave)), back));
    EXPECT_EQ(back.leave.fromFrame, 700u);
    EXPECT_EQ(back.leave.input[31].pad[1], 31);
    ASSERT_TRUE(Decodes(Encode(Make(GameMessageType::Fingerprint)), back));
    EXPECT_EQ(back.fingerprint.hash, 0xFEEDFACECAFEBEEFull);
    ASSERT_TRUE(Decodes(Encode(Make(GameMessageType::End)), back));
    EXPECT_EQ(back.end.reason, EndReason::Desync);
    EXPECT_EQ(back.end.frame, 240u);
    ASSERT_TRUE(Decodes(Encode(Make(GameMessageType::Seats)), back));
    EXPECT_EQ(back.seats.playerCount, 3);
    EXPECT_EQ(back.seats.seatOwner[0], 1);
    EXPECT_EQ(back.seats.seatOwner[2], 2);
    EXPECT_EQ(back.seats.seatOwner[3], ComputerSeat);
}

// Cuts run from zero bytes to one short of the whole, so they include cuts that fall exactly
// between two frames of an inputs or watch message. Those must fail too, because the frame count
// then promises more than is there.
TEST(GameMessage, EveryCutOrGrownMessageIsNoMessage) {
    for (GameMessageType type : allTypes) {
        const Bytes good = Encode(Make(type));
        for (std::size_t size = 0; size < good.size(); ++size) {
            GameMessage out;
            EXPECT_FALSE(DecodeGameMessage(good.data(), size, out)) << int(type) << " cut to " << size;
        }
        Bytes grown = good;
        grown.push_back(0);
        GameMessage out;
        EXPECT_FALSE(Decodes(grown, out)) << int(type) << " grown";
    }
}

// One byte of a good message is replaced. In a start message the type, two match bytes and four
// seed bytes put the player count at offset 7 and seat 1's owner at 9. In a watch message offset
// 13 is the eight-byte header plus four pads and the menu byte, so it hits the first frame's
// computer seats; 16 sets bit 4, a fifth seat.
struct BadCase {
    const char* what;
    GameMessageType type;
    std::size_t offset;  // byte to overwrite
    std::uint8_t value;
};
// Offsets count from the message's first byte (its type).
const BadCase badCases[] = {
    {"type zero", GameMessageType::End, 0, 0},
    {"unknown type", GameMessageType::End, 0, 9},
    {"start with one player", GameMessageType::Start, 7, 1},
    {"start with five players", GameMessageType::Start, 7, 5},
    {"seat owned by machine 4", GameMessageType::Start, 9, 4},
    {"seat owned by 0xFE", GameMessageType::Start, 11, 0xFE},
    {"map 6", GameMessageType::Start, 12, 6},
    {"inputs with no frame", GameMessageType::Inputs, 16, 0},
    {"inputs with 17 frames", GameMessageType::Inputs, 16, 17},
    {"leave of the host", GameMessageType::Leave, 3, 0},
    {"leave of machine 4", GameMessageType::Leave, 3, 4},
    {"end without a reason", GameMessageType::End, 3, 0},
    {"end for an unknown reason", GameMessageType::End, 3, 4},
    {"watch with 33 frames", GameMessageType::Watch, 7, 33},
    {"watch with a fifth computer seat", GameMessageType::Watch, 13, 16},
    {"seats for one player", GameMessageType::Seats, 1, 1},
    {"seats for five players", GameMessageType::Seats, 1, 5},
    {"a seat for machine 4", GameMessageType::Seats, 3, 4},
    {"a seat for 0xFE", GameMessageType::Seats, 2, 0xFE},
    {"a seat past the player count for a machine", GameMessageType::Seats, 5, 0},
};

TEST(GameMessage, BadMessagesAreNoMessages) {
    for (const BadCase& c : badCases) {
        Bytes bytes = Encode(Make(c.type));
        ASSERT_LT(c.offset, bytes.size()) << c.what;
        GameMessage out;
        // The untouched message must decode first; otherwise a rejection below could come from
        // something other than the replaced byte.
        ASSERT_TRUE(Decodes(bytes, out)) << c.what << ": the good one";
        bytes[c.offset] = c.value;
        EXPECT_FALSE(Decodes(bytes, out)) << c.what;
    }
}

TEST(GameMessage, InputFramesMustMatchTheCount) {
    GameMessage m = Make(GameMessageType::Inputs);
    for (int count = 1; count <= MaxInputFrames; ++count) {
        m.inputs.count = static_cast<std::uint8_t>(count);
        Bytes bytes = Encode(m);
        GameMessage out;
        EXPECT_TRUE(Decodes(bytes, out)) << count;
        // Byte 16 is the frame count, the last byte of the 17-byte header. A message with one
        // frame is 22 bytes long; told it holds two, it would need 27. A count of 1 is raised, not
        // lowered, since zero is bad for a reason of its own.
        bytes[16] = static_cast<std::uint8_t>(count == 1 ? 2 : count - 1);  // says one frame more or less
        EXPECT_FALSE(Decodes(bytes, out)) << count;
    }
}

// First frame plus count must still fit in 32 bits. Two frames from 0xFFFFFFFE add up to 2^32,
// which wraps to zero; from 0xFFFFFFFD they end at 0xFFFFFFFF and are accepted.
TEST(GameMessage, InputFramesMayNotRunPastTheLastFrameNumber) {
    GameMessage m = Make(GameMessageType::Inputs);
    m.inputs.count = 2;
    m.inputs.firstFrame = 0xFFFFFFFEu;
    GameMessage out;
    EXPECT_FALSE(Decodes(Encode(m), out));
    m.inputs.firstFrame = 0xFFFFFFFDu;
    EXPECT_TRUE(Decodes(Encode(m), out));
}

// Unlike inputs, a watch message may hold no frames at all, so the loop starts at zero.
TEST(GameMessage, WatchFramesMatchTheCountFromNoneOn) {
    GameMessage m = Make(GameMessageType::Watch);
    for (int count = 0; count <= MaxWatchFrames; ++count) {
        m.watch.count = static_cast<std::uint8_t>(count);
        Bytes bytes = Encode(m);
        GameMessage out;
        ASSERT_TRUE(Decodes(bytes, out)) << count;
        EXPECT_EQ(out.watch.count, count);
        if (count > 0) { EXPECT_EQ(out.watch.input[count - 1], m.watch.input[count - 1]) << count; }
        // Byte 7 is the watch count. Zero becomes 1, as it cannot go lower; the length no longer
        // fits either way.
        bytes[7] = static_cast<std::uint8_t>(count == 0 ? 1 : count - 1);
        EXPECT_FALSE(Decodes(bytes, out)) << count;
    }
    // The same limit on frame numbers as for inputs.
    m.watch.count = 2;
    m.watch.firstFrame = 0xFFFFFFFEu;
    GameMessage out;
    EXPECT_FALSE(Decodes(Encode(m), out));
}

// A leave message carries the LeaveFrames frames that come before fromFrame. With fromFrame 31
// there are only frames 0 to 30, one too few; 32 is the smallest that works.
TEST(GameMessage, LeaveNeedsItsFramesBeforeIt) {
    GameMessage m = Make(GameMessageType::Leave);
    m.leave.fromFrame = LeaveFrames - 1;
    GameMessage out;
    EXPECT_FALSE(Decodes(Encode(m), out));
    m.leave.fromFrame = LeaveFrames;
    EXPECT_TRUE(Decodes(Encode(m), out));
}

// The oversized message starts with a valid type, so the type byte is not what makes it bad. The
// null pointer comes with a length of 10, so the length alone does not give it away.
TEST(GameMessage, NoPayloadOverTheLimitAndNoNullData) {
    Bytes big(net::MaxPayloadSize + 1, 0);
    big[0] = static_cast<std::uint8_t>(GameMessageType::Inputs);
    GameMessage out;
    EXPECT_FALSE(Decodes(big, out));
    EXPECT_FALSE(DecodeGameMessage(nullptr, 10, out));
}

// Machine 0 is the host and 1 to 3 are joined machines. The reason matters only in End rows, as no
// other type encodes it; the other rows just fill the column.
struct SenderCase {
    const char* what;
    GameMessageType type;
    EndReason reason;
    int machine;
    bool allowed;
};
const SenderCase senders[] = {
    {"the host starts a match", GameMessageType::Start, EndReason::HostEnded, 0, true},
    {"a joined machine starts one", GameMessageType::Start, EndReason::HostEnded, 2, false},
    {"the host announces a leave", GameMessageType::Leave, EndReason::HostEnded, 0, true},
    {"a joined machine announces one", GameMessageType::Leave, EndReason::HostEnded, 1, false},
    {"a joined machine sends inputs", GameMessageType::Inputs, EndReason::HostEnded, 3, true},
    {"a joined machine sends a fingerprint", GameMessageType::Fingerprint, EndReason::HostEnded, 1, true},
    {"the host ends the match", GameMessageType::End, EndReason::HostEnded, 0, true},
    {"a joined machine ends it", GameMessageType::End, EndReason::HostEnded, 1, false},
    {"a joined machine says the host left", GameMessageType::End, EndReason::HostLeft, 2, false},
    {"a joined machine finds a desync", GameMessageType::End, EndReason::Desync, 2, true},
    {"a machine out of range", GameMessageType::Inputs, EndReason::HostEnded, 4, false},
    {"the host sends confirmed frames to watch", GameMessageType::Watch, EndReason::HostEnded, 0, true},
    {"a joined machine sends frames to watch", GameMessageType::Watch, EndReason::HostEnded, 1, false},
    {"a watching machine says what it holds", GameMessageType::Watched, EndReason::HostEnded, 3, true},
    {"the host says it watches", GameMessageType::Watched, EndReason::HostEnded, 0, false},
    {"the host tells the seats", GameMessageType::Seats, EndReason::HostEnded, 0, true},
    {"a joined machine tells seats", GameMessageType::Seats, EndReason::HostEnded, 2, false},
};

// ReadGameMessage both decodes and checks the sender. All the messages here are well formed, so a
// refusal comes from the machine's number. End depends on its reason as well: a joined machine may
// report a desync but may not end the match for the host.
TEST(GameMessage, OnlyTheHostStartsLeavesAndEnds) {
    for (const SenderCase& c : senders) {
        GameMessage m = Make(c.type);
        m.end.reason = c.reason;
        net::Payload payload;
        payload.size = EncodeGameMessage(m, payload.bytes);
        GameMessage out;
        EXPECT_EQ(ReadGameMessage(c.machine, payload, out), c.allowed) << c.what;
    }
}

}  // namespace
