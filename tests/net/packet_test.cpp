// The packet decoder: a table of good packets (each survives a round trip)
// and of bad ones (each is no packet), and every cut or grown good packet.
#include "net/packet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The bodies of all types are filled whatever type is asked for, with values the decoder accepts.
// A test can therefore spoil one byte or field and know that the rest of the packet is still good.
net::Packet Make(net::PacketType type) {
    net::Packet p;
    p.type = type;
    net::SetVersionText(p.hello.program, "1.0.0");
    p.hello.program.dataHash = 0x0123456789ABCDEFull;
    p.welcome = {0xDEADBEEF, 2};
    p.refuse.reason = net::RefuseReason::Data;
    p.refuse.host = p.hello.program;
    p.roster.session = 77;
    // The host's slot 0 has to be present or the roster is no packet. Slots 1 and 3 stay absent,
    // so both kinds of slot are encoded.
    p.roster.machine[0] = {true, 0x0100007F, 47800};
    p.roster.machine[2] = {true, 0x0200007F, 5000};
    p.peerHello.session = 77;
    p.peerHello.fromIndex = 3;
    p.peerHello.program = p.hello.program;
    // The last win count, 70000, does not fit in 16 bits, so a win field narrowed to two bytes
    // would show up when it is read back.
    p.start = {9, 12345, 4, {0, 1, net::ComputerSeat, 2}, 5, {1, 2, 3, 70000}};
    p.inputs.match = 9;
    p.inputs.senderFrame = 600;
    p.inputs.advantage = -3;
    p.inputs.ackFrame = 598;
    p.inputs.firstFrame = 590;
    p.inputs.count = net::MaxInputFrames;
    for (int i = 0; i < net::MaxInputFrames; ++i) p.inputs.input[i] = {{std::uint8_t(i), 1, 2, 3}, 4};
    p.fingerprint = {9, 120, 0xFEEDFACECAFEBEEFull};
    p.leave.match = 9;
    p.leave.machine = 2;
    p.leave.fromFrame = 700;
    for (int i = 0; i < net::LeaveFrames; ++i) p.leave.input[i] = {{0, std::uint8_t(i), 0, 0}, 0};
    p.end = {9, net::EndReason::Desync, 240};
    return p;
}

// Only the bytes the encoder reports are kept. The rest of the buffer is uninitialised and must
// not enter a comparison.
Bytes Encode(const net::Packet& p) {
    std::uint8_t buffer[net::MaxPacketSize];
    const std::size_t size = net::EncodePacket(p, buffer);
    return Bytes(buffer, buffer + size);
}

bool Decodes(const Bytes& bytes, net::Packet& out) {
    return net::DecodePacket(bytes.data(), bytes.size(), out);
}

// Kept by hand: a new packet type has to be added here and in the size table below, or the tests
// pass it by.
const net::PacketType allTypes[] = {
    net::PacketType::Hello,  net::PacketType::Welcome,     net::PacketType::Refuse,
    net::PacketType::Roster, net::PacketType::PeerHello,   net::PacketType::Start,
    net::PacketType::Inputs, net::PacketType::Fingerprint, net::PacketType::Leave,
    net::PacketType::End,
};

struct SizeCase {
    net::PacketType type;
    std::size_t size;
};
// Every type has one size (the input packet one per frame count).
const SizeCase sizes[] = {
    {net::PacketType::Hello, 28},           {net::PacketType::Welcome, 7},
    {net::PacketType::Refuse, 27},          {net::PacketType::Roster, 34},
    {net::PacketType::PeerHello, 33},       {net::PacketType::Start, 30},
    {net::PacketType::Inputs, 18 + 5 * 16}, {net::PacketType::Fingerprint, 16},
    {net::PacketType::Leave, 169},          {net::PacketType::End, 9},
};

TEST(Packet, EveryTypeHasItsSizeAndSurvivesARoundTrip) {
    for (const SizeCase& c : sizes) {
        const Bytes bytes = Encode(Make(c.type));
        EXPECT_EQ(bytes.size(), c.size) << int(c.type);
        net::Packet back;
        ASSERT_TRUE(Decodes(bytes, back)) << int(c.type);
        EXPECT_EQ(back.type, c.type);
        // Encoding the decoded packet again compares all its encoded fields at once. A mistake
        // that encoder and decoder share can cancel out here, which is why the next test looks at
        // fields by name.
        EXPECT_EQ(Encode(back), bytes) << int(c.type);
    }
}

TEST(Packet, FieldsComeBackAsSent) {
    net::Packet back;
    ASSERT_TRUE(Decodes(Encode(Make(net::PacketType::Inputs)), back));
    EXPECT_EQ(back.inputs.senderFrame, 600u);
    EXPECT_EQ(back.inputs.advantage, -3);
    EXPECT_EQ(back.inputs.firstFrame, 590u);
    // Make puts the frame's place in the list into the first pad, so the value 7 at place 7 shows
    // that frames keep their order.
    EXPECT_EQ(back.inputs.input[7].pad[0], 7);
    EXPECT_EQ(back.inputs.input[15].menu, 4);
    ASSERT_TRUE(Decodes(Encode(Make(net::PacketType::Hello)), back));
    EXPECT_STREQ(back.hello.program.version, "1.0.0");
    EXPECT_EQ(back.hello.program.dataHash, 0x0123456789ABCDEFull);
    ASSERT_TRUE(Decodes(Encode(Make(net::PacketType::Start)), back));
    EXPECT_EQ(back.start.seatOwner[2], net::ComputerSeat);
    EXPECT_EQ(back.start.seed, 12345u);
    EXPECT_EQ(back.start.wins[3], 70000u);
}

TEST(Packet, EveryCutOrGrownPacketIsNoPacket) {
    for (net::PacketType type : allTypes) {
        const Bytes good = Encode(Make(type));
        // A cut may still end on a whole frame. The input packet of 16 frames has 98 bytes, and
        // cut to 93 it holds exactly 15 frames, yet it must fail because its count still says 16.
        for (std::size_t size = 0; size < good.size(); ++size) {
            net::Packet out;
            EXPECT_FALSE(net::DecodePacket(good.data(), size, out)) << int(type) << " cut to " << size;
        }
        Bytes grown = good;
        grown.push_back(0);
        net::Packet out;
        EXPECT_FALSE(Decodes(grown, out)) << int(type) << " grown";
    }
}

// One byte of a good packet is overwritten per row. In the roster, six bytes come before the
// machines and each machine takes seven, so offset 13 is the presence byte of machine 1. In the
// hello, the text fills bytes 4 to 19, so an 'x' at 19 stands after the zeros that follow "1.0.0".
// A change of layout moves these offsets.
struct BadCase {
    const char* what;
    net::PacketType type;
    std::size_t offset;  // byte to overwrite
    std::uint8_t value;
};
// Offsets count from the packet's first byte (magic 0, type 1).
const BadCase badCases[] = {
    {"wrong magic", net::PacketType::Hello, 0, 0xA6},
    {"type zero", net::PacketType::Hello, 1, 0},
    {"unknown type", net::PacketType::End, 1, 11},
    {"version text with a control byte", net::PacketType::Hello, 5, 0x07},
    {"version text with a high byte", net::PacketType::Hello, 4, 0xC3},
    {"text after the padding", net::PacketType::Hello, 19, 'x'},
    {"welcome for the host's own index", net::PacketType::Welcome, 6, 0},
    {"welcome for a fifth machine", net::PacketType::Welcome, 6, 4},
    {"refusal without a reason", net::PacketType::Refuse, 2, 0},
    {"refusal for an unknown reason", net::PacketType::Refuse, 2, 6},
    {"roster without its host", net::PacketType::Roster, 6, 0},
    {"roster presence neither 0 nor 1", net::PacketType::Roster, 13, 2},
    {"peer hello from the host's index", net::PacketType::PeerHello, 6, 0},
    {"peer hello from index 4", net::PacketType::PeerHello, 6, 4},
    {"start with one player", net::PacketType::Start, 8, 1},
    {"start with five players", net::PacketType::Start, 8, 5},
    {"seat owned by machine 4", net::PacketType::Start, 10, 4},
    {"map 6", net::PacketType::Start, 13, 6},
    {"inputs with no frame", net::PacketType::Inputs, 17, 0},
    {"inputs with 17 frames", net::PacketType::Inputs, 17, 17},
    {"leave of the host", net::PacketType::Leave, 4, 0},
    {"leave of machine 4", net::PacketType::Leave, 4, 4},
    {"end without a reason", net::PacketType::End, 4, 0},
    {"end for an unknown reason", net::PacketType::End, 4, 4},
};

TEST(Packet, BadPacketsAreNoPackets) {
    for (const BadCase& c : badCases) {
        Bytes bytes = Encode(Make(c.type));
        // A row whose offset lies past the packet would make the next line write outside the
        // vector, so the test stops here instead.
        ASSERT_LT(c.offset, bytes.size()) << c.what;
        bytes[c.offset] = c.value;
        net::Packet out;
        EXPECT_FALSE(Decodes(bytes, out)) << c.what;
    }
}

TEST(Packet, InputFramesMustMatchTheCount) {
    net::Packet p = Make(net::PacketType::Inputs);
    for (int count = 1; count <= net::MaxInputFrames; ++count) {
        p.inputs.count = static_cast<std::uint8_t>(count);
        Bytes bytes = Encode(p);
        net::Packet out;
        EXPECT_TRUE(Decodes(bytes, out)) << count;
        // A count of 1 is changed to 2 and not to 0, because 0 is refused by a rule of its own.
        // For 2 frames the packet has 28 bytes, while a count of 1 calls for 23.
        bytes[17] = static_cast<std::uint8_t>(count == 1 ? 2 : count - 1);  // says one frame more or less
        EXPECT_FALSE(Decodes(bytes, out)) << count;
    }
}

TEST(Packet, InputFramesMayNotRunPastTheLastFrameNumber) {
    net::Packet p = Make(net::PacketType::Inputs);
    p.inputs.count = 2;
    // Two frames from 0xFFFFFFFE would include 0xFFFFFFFF, and the frame after them would wrap to
    // 0. Starting one lower, the last frame is 0xFFFFFFFE and the packet is good.
    p.inputs.firstFrame = 0xFFFFFFFEu;
    net::Packet out;
    EXPECT_FALSE(Decodes(Encode(p), out));
    p.inputs.firstFrame = 0xFFFFFFFDu;
    EXPECT_TRUE(Decodes(Encode(p), out));
}

TEST(Packet, LeaveNeedsItsFramesBeforeIt) {
    net::Packet p = Make(net::PacketType::Leave);
    // The packet carries the LeaveFrames inputs just before fromFrame. One frame too early, the
    // first of them would be frame -1; at exactly LeaveFrames it is frame 0.
    p.leave.fromFrame = net::LeaveFrames - 1;
    net::Packet out;
    EXPECT_FALSE(Decodes(Encode(p), out));
    p.leave.fromFrame = net::LeaveFrames;
    EXPECT_TRUE(Decodes(Encode(p), out));
}

TEST(Packet, NoDatagramOverTheLimitAndNoNullData) {
    Bytes big(net::MaxPacketSize + 1, 0);
    big[0] = net::PacketMagic;
    big[1] = static_cast<std::uint8_t>(net::PacketType::Inputs);
    net::Packet out;
    EXPECT_FALSE(Decodes(big, out));
    // The size claims ten bytes, so the null pointer has to be refused before the first byte is
    // read.
    EXPECT_FALSE(net::DecodePacket(nullptr, 10, out));
}

TEST(Packet, VersionTextIsCutAndCleaned) {
    net::ProgramIdentity id;
    // The text is cut to 16 characters and the control byte becomes '?'. The decoder refuses
    // control bytes in this text, so an uncleaned version would make the sender's own hello no
    // packet.
    net::SetVersionText(id, "a\x01very-long-version-text");
    EXPECT_STREQ(id.version, "a?very-long-vers");
}

}  // namespace
