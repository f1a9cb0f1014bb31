// The session's packet decoder: a table of good packets (each survives a
// round trip) and of bad ones (each is no packet), every cut or grown good
// session packet, and game packets carried as the bytes they hold.
#include "net/packet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// 2001:db8::7, a machine of the roster at an IPv6 address.
const std::uint8_t roster6[16] = {0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7};

// Fills the parts of every packet type whatever type is asked for, so that one builder serves all
// the tables. The values must stay acceptable to the decoder: the bad cases change one byte of
// these packets and rely on the rest being good.
net::Packet Make(net::PacketType type) {
    net::Packet p;
    p.type = type;
    // The program identity must be complete before the refusal, the peer hello and the ask copy it
    // further down.
    net::SetVersionText(p.hello.program, "1.0.0");
    p.hello.program.dataHash = 0x0123456789ABCDEFull;
    p.hello.program.messages = 0x0304;
    net::SetFieldText(p.hello.machineName, net::MachineNameSize, "lab-2");
    p.welcome = {0xDEADBEEF, 2};
    p.refuse.reason = net::RefuseReason::Data;
    p.refuse.host = p.hello.program;
    p.roster.session = 77;
    p.roster.machine[0] = {true, net::Address{0x0100007F, 47800}};
    p.roster.machine[2] = {true, net::Ipv6Address(roster6, 5000)};
    p.roster.machine[3] = {true, net::Address{0x0200007F, 5001}};
    p.peerHello.session = 77;
    p.peerHello.fromIndex = 3;
    p.peerHello.program = p.hello.program;
    p.game.size = 40;
    // Multiplying by 7 gives 40 different bytes, so a shifted or repeated payload shows. The last
    // one is 39 * 7 = 273, kept as 17.
    for (std::size_t i = 0; i < p.game.size; ++i) p.game.bytes[i] = static_cast<std::uint8_t>(i * 7);
    p.relay = {2, true};
    // Bit n stands for machine n: 0x0C is bits 2 and 3. The bad cases use 0x03, which has the
    // host's bit 0, and 0x12, which has bit 4 for a machine that can't exist.
    p.routes.relayed = 0x0C;
    p.ask.token = 0x11223344;
    p.ask.program = p.hello.program;
    p.answer.token = 0x11223344;
    net::SetFieldText(p.answer.machineName, net::MachineNameSize, "den-pc");
    net::SetVersionText(p.hello.program, "1.0.0");
    std::memcpy(p.answer.version, p.hello.program.version, sizeof p.answer.version);
    p.answer.port = 47801;
    p.answer.machines = 3;
    p.answer.freeNetSeats = 1;
    // dataMatches and inMatch are not set, so that set and unset flags alternate and one read from
    // its neighbour's place is noticed.
    p.answer.versionMatches = true;
    p.answer.wantsCode = true;
    for (std::size_t i = 0; i < net::SaltSize; ++i) p.challenge.salt[i] = static_cast<std::uint8_t>(i + 1);
    for (std::size_t i = 0; i < net::ChallengeSize; ++i)
        p.challenge.challenge[i] = static_cast<std::uint8_t>(~i);
    for (std::size_t i = 0; i < net::ProofSize; ++i) p.proof.proof[i] = static_cast<std::uint8_t>(i * 3);
    return p;
}

// The buffer has room for the longest packet; the result is cut to the length EncodePacket
// returns, so comparing two results compares their sizes too.
Bytes Encode(const net::Packet& p) {
    std::uint8_t buffer[net::MaxPacketSize];
    const std::size_t size = net::EncodePacket(p, buffer);
    return Bytes(buffer, buffer + size);
}

bool Decodes(const Bytes& bytes, net::Packet& out) {
    return net::DecodePacket(bytes.data(), bytes.size(), out);
}

// Game and Relay are not here because their length follows the payload: cut by a byte, they can
// still be good packets. A new type of fixed size belongs in this list, or the cut and grown test
// passes it by.
const net::PacketType sessionTypes[] = {
    net::PacketType::Hello,        net::PacketType::Welcome,         net::PacketType::Refuse,
    net::PacketType::Roster,       net::PacketType::PeerHello,       net::PacketType::Routes,
    net::PacketType::DiscoveryAsk, net::PacketType::DiscoveryAnswer, net::PacketType::Challenge,
    net::PacketType::Proof,
};

struct SizeCase {
    net::PacketType type;
    // The whole datagram, with magic and type. Make's 40 payload bytes give a game packet of 2 +
    // 40 = 42; a relay adds a byte for the machine and one for reliability, which makes 44.
    std::size_t size;
};
// Every session type has one size; a game packet is as long as its payload.
const SizeCase sizes[] = {
    {net::PacketType::Hello, 62},        {net::PacketType::Welcome, 7},
    {net::PacketType::Refuse, 29},       {net::PacketType::Roster, 86},
    {net::PacketType::PeerHello, 35},    {net::PacketType::Game, 42},
    {net::PacketType::Relay, 44},        {net::PacketType::Routes, 3},
    {net::PacketType::DiscoveryAsk, 68}, {net::PacketType::DiscoveryAnswer, 68},
    {net::PacketType::Challenge, 50},    {net::PacketType::Proof, 34},
};

// The packet is encoded again and compared as bytes, which needs no comparison of packets field by
// field. A field that both encoder and decoder left out would go unnoticed that way, so the next
// test looks at the fields themselves.
TEST(Packet, EveryTypeHasItsSizeAndSurvivesARoundTrip) {
    for (const SizeCase& c : sizes) {
        const Bytes bytes = Encode(Make(c.type));
        EXPECT_EQ(bytes.size(), c.size) << int(c.type);
        net::Packet back;
        ASSERT_TRUE(Decodes(bytes, back)) << int(c.type);
        EXPECT_EQ(back.type, c.type);
        EXPECT_EQ(Encode(back), bytes) << int(c.type);
    }
}

TEST(Packet, FieldsComeBackAsSent) {
    net::Packet back;
    ASSERT_TRUE(Decodes(Encode(Make(net::PacketType::Hello)), back));
    EXPECT_STREQ(back.hello.program.version, "1.0.0");
    EXPECT_EQ(back.hello.program.dataHash, 0x0123456789ABCDEFull);
    EXPECT_EQ(back.hello.program.messages, 0x0304);
    EXPECT_STREQ(back.hello.machineName, "lab-2");
    ASSERT_TRUE(Decodes(Encode(Make(net::PacketType::Roster)), back));
    EXPECT_TRUE(back.roster.machine[2].present);
    EXPECT_FALSE(back.roster.machine[1].present);
    EXPECT_TRUE(back.roster.machine[2].address == net::Ipv6Address(roster6, 5000));
    // The extra parentheses keep the preprocessor from taking the comma inside the braces as one
    // between macro arguments.
    EXPECT_TRUE(back.roster.machine[3].address == (net::Address{0x0200007F, 5001}));
    EXPECT_TRUE(back.roster.machine[0].address == (net::Address{0x0100007F, 47800}));
    ASSERT_TRUE(Decodes(Encode(Make(net::PacketType::Game)), back));
    EXPECT_EQ(back.game.size, 40u);
    EXPECT_EQ(back.game.bytes[39], static_cast<std::uint8_t>(39 * 7));
    // A relayed packet has its own machine and reliability, but its payload comes back in the same
    // game part as that of a direct one.
    ASSERT_TRUE(Decodes(Encode(Make(net::PacketType::Relay)), back));
    EXPECT_EQ(back.relay.machine, 2);
    EXPECT_TRUE(back.relay.reliable);
    EXPECT_EQ(back.game.size, 40u);
    EXPECT_EQ(back.game.bytes[39], static_cast<std::uint8_t>(39 * 7));
    ASSERT_TRUE(Decodes(Encode(Make(net::PacketType::Routes)), back));
    EXPECT_EQ(back.routes.relayed, 0x0C);
    ASSERT_TRUE(Decodes(Encode(Make(net::PacketType::DiscoveryAsk)), back));
    EXPECT_EQ(back.ask.token, 0x11223344u);
    EXPECT_EQ(back.ask.program.dataHash, 0x0123456789ABCDEFull);
    ASSERT_TRUE(Decodes(Encode(Make(net::PacketType::DiscoveryAnswer)), back));
    EXPECT_STREQ(back.answer.machineName, "den-pc");
    EXPECT_STREQ(back.answer.version, "1.0.0");
    EXPECT_EQ(back.answer.port, 47801);
    EXPECT_EQ(back.answer.machines, 3);
    EXPECT_EQ(back.answer.freeNetSeats, 1);
    EXPECT_TRUE(back.answer.versionMatches);
    // The two flags that Make leaves unset must come back unset between the ones that are set.
    EXPECT_FALSE(back.answer.dataMatches);
    EXPECT_TRUE(back.answer.wantsCode);
    EXPECT_FALSE(back.answer.inMatch);
    ASSERT_TRUE(Decodes(Encode(Make(net::PacketType::Challenge)), back));
    EXPECT_EQ(back.challenge.salt[15], 16);
    // ~31 cut to a byte is 224.
    EXPECT_EQ(back.challenge.challenge[31], static_cast<std::uint8_t>(~31u));
    ASSERT_TRUE(Decodes(Encode(Make(net::PacketType::Proof)), back));
    EXPECT_EQ(back.proof.proof[31], 93);
}

// No host sends more than it is sent: an ask is as long as its answer, and
// both are what the endpoint takes for discovery; nothing else is.
TEST(Packet, AnAskIsAsLongAsItsAnswerAndBothLookLikeDiscovery) {
    const Bytes ask = Encode(Make(net::PacketType::DiscoveryAsk));
    const Bytes answer = Encode(Make(net::PacketType::DiscoveryAnswer));
    EXPECT_EQ(ask.size(), net::DiscoveryPacketSize);
    EXPECT_GE(ask.size(), answer.size());
    EXPECT_TRUE(net::LooksLikeDiscovery(ask.data(), ask.size()));
    EXPECT_TRUE(net::LooksLikeDiscovery(answer.data(), answer.size()));
    for (net::PacketType type : sessionTypes) {
        if (type == net::PacketType::DiscoveryAsk || type == net::PacketType::DiscoveryAnswer) continue;
        Bytes other = Encode(Make(type));
        // Every other type is brought to the discovery size, so length alone can't tell them
        // apart: a Hello of 62 bytes gets six zeros, a Roster of 86 is cut to 68.
        other.resize(net::DiscoveryPacketSize, 0);
        EXPECT_FALSE(net::LooksLikeDiscovery(other.data(), other.size())) << int(type);
    }
    EXPECT_FALSE(net::LooksLikeDiscovery(ask.data(), ask.size() - 1));
    Bytes noTag = ask;
    // The tag takes bytes 2 to 5, after magic and type. One flipped bit in it must be enough for
    // the packet not to count as discovery.
    noTag[4] ^= 1;
    EXPECT_FALSE(net::LooksLikeDiscovery(noTag.data(), noTag.size()));
}

TEST(Packet, EveryCutOrGrownSessionPacketIsNoPacket) {
    for (net::PacketType type : sessionTypes) {
        const Bytes good = Encode(Make(type));
        // Starts at 0, so an empty datagram is tried for each type as well. A Hello of 62 bytes is
        // tried at 0 to 61, then at 63 below.
        for (std::size_t size = 0; size < good.size(); ++size) {
            net::Packet out;
            EXPECT_FALSE(net::DecodePacket(good.data(), size, out)) << int(type) << " cut to " << size;
        }
        Bytes grown = good;
        // The extra byte is zero, like padding, and must still be refused: a session packet's
        // length has to match exactly.
        grown.push_back(0);
        net::Packet out;
        EXPECT_FALSE(Decodes(grown, out)) << int(type) << " grown";
    }
}

// The payload is the game's: any length from one byte to the limit is carried
// as it is, straight or through the host, none is not, nor one over the limit.
TEST(Packet, AGamePacketCarriesAnyPayloadOfOneByteOrMore) {
    struct Route {
        net::PacketType type;
        // A relay's head {3, 0} means machine 3, unreliable; a direct game packet has none.
        Bytes head;  // after the magic and the type
    };
    const Route routes[] = {{net::PacketType::Game, {}}, {net::PacketType::Relay, {3, 0}}};
    const std::size_t lengths[] = {1, 2, 100, net::MaxPayloadSize};
    for (const Route& r : routes) {
        for (std::size_t length : lengths) {
            // Put together by hand instead of with Encode, so the layout is checked against bytes
            // that don't come from the encoder under test.
            Bytes bytes = {net::PacketMagic, static_cast<std::uint8_t>(r.type)};
            bytes.insert(bytes.end(), r.head.begin(), r.head.end());
            bytes.resize(bytes.size() + length, 0xEE);
            net::Packet out;
            ASSERT_TRUE(Decodes(bytes, out)) << length;
            EXPECT_EQ(out.game.size, length);
            EXPECT_EQ(Encode(out), bytes) << length;
            bytes.push_back(0xEE);
            // One byte more is still a good packet below the limit, as 100 becomes 101, and no
            // packet at the limit itself.
            EXPECT_EQ(Decodes(bytes, out), length < net::MaxPayloadSize) << length + 1;
        }
        // Only the head is left, 2 bytes for Game and 4 for Relay: well formed but without a
        // payload.
        Bytes empty = {net::PacketMagic, static_cast<std::uint8_t>(r.type)};
        empty.insert(empty.end(), r.head.begin(), r.head.end());
        net::Packet out;
        EXPECT_FALSE(Decodes(empty, out));
    }
}

// One byte changed in a good packet from Make, so that byte is the only reason to refuse it. A new
// case needs a value that breaks a rule, not merely one that differs from Make's.
struct BadCase {
    const char* what;
    net::PacketType type;
    // A roster shows how offsets are counted: 2 bytes of head and 4 of session, then 20 for each
    // machine (presence, family, 16 of address, 2 of port). Machine 1 starts at 6 + 20 = 26, and
    // machine 2's family is at 47. Offset 12 is the fifth address byte of machine 0, and 83 the
    // last one of machine 3, both of which an IPv4 address must leave zero.
    std::size_t offset;  // byte to overwrite
    std::uint8_t value;
};
// Offsets count from the packet's first byte (magic 0, type 1).
const BadCase badCases[] = {
    {"wrong magic", net::PacketType::Hello, 0, 0xA6},
    {"wrong magic on a game packet", net::PacketType::Game, 0, 0xA8},
    {"type zero", net::PacketType::Hello, 1, 0},
    {"unknown type", net::PacketType::Game, 1, 13},
    {"version text with a control byte", net::PacketType::Hello, 5, 0x07},
    {"version text with a high byte", net::PacketType::Hello, 4, 0xC3},
    {"text after the padding", net::PacketType::Hello, 19, 'x'},
    {"hello from a machine with a control byte in its name", net::PacketType::Hello, 31, 0x1B},
    {"hello from a machine with a high byte in its name", net::PacketType::Hello, 32, 0xFF},
    {"hello with a name after its padding", net::PacketType::Hello, 61, 'x'},
    {"welcome for the host's own index", net::PacketType::Welcome, 6, 0},
    {"welcome for a fifth machine", net::PacketType::Welcome, 6, 4},
    {"refusal without a reason", net::PacketType::Refuse, 2, 0},
    {"refusal for an unknown reason", net::PacketType::Refuse, 2, 7},
    {"roster without its host", net::PacketType::Roster, 6, 0},
    {"roster presence neither 0 nor 1", net::PacketType::Roster, 26, 2},
    {"roster address neither IPv4 (0) nor IPv6 (1)", net::PacketType::Roster, 47, 2},
    {"roster IPv4 address with more than its 4 bytes", net::PacketType::Roster, 12, 1},
    {"roster IPv4 address with a last byte", net::PacketType::Roster, 83, 9},
    {"peer hello from the host's index", net::PacketType::PeerHello, 6, 0},
    {"peer hello from index 4", net::PacketType::PeerHello, 6, 4},
    {"relay to or from the host", net::PacketType::Relay, 2, 0},
    {"relay to machine 5", net::PacketType::Relay, 2, 4},
    {"relay reliability neither 0 nor 1", net::PacketType::Relay, 3, 2},
    {"routes through the host to the host", net::PacketType::Routes, 2, 0x03},
    {"routes to a fifth machine", net::PacketType::Routes, 2, 0x12},
    {"ask without its tag", net::PacketType::DiscoveryAsk, 2, 'F'},
    {"ask with padding that is not zero", net::PacketType::DiscoveryAsk, 67, 1},
    {"ask whose version has a control byte", net::PacketType::DiscoveryAsk, 13, 0x1B},
    {"answer without its tag", net::PacketType::DiscoveryAnswer, 5, 0},
    {"answer from a machine with a control byte in its name", net::PacketType::DiscoveryAnswer, 14, 0x0A},
    {"answer with no machine in the session", net::PacketType::DiscoveryAnswer, 62, 0},
    {"answer with five machines", net::PacketType::DiscoveryAnswer, 62, 5},
    {"answer with four free seats", net::PacketType::DiscoveryAnswer, 63, 4},
    {"answer wanting a code neither 0 nor 1", net::PacketType::DiscoveryAnswer, 66, 2},
};

TEST(Packet, BadPacketsAreNoPackets) {
    for (const BadCase& c : badCases) {
        Bytes bytes = Encode(Make(c.type));
        // Guards the write below: if a packet type gets shorter, an old offset stops the test here
        // instead of writing past the vector.
        ASSERT_LT(c.offset, bytes.size()) << c.what;
        bytes[c.offset] = c.value;
        net::Packet out;
        EXPECT_FALSE(Decodes(bytes, out)) << c.what;
    }
}

TEST(Packet, NoDatagramOverTheLimitAndNoNullData) {
    Bytes big(net::MaxPacketSize + 1, 0);
    // Magic and type are those of a good game packet, so only the length is left to refuse it for.
    big[0] = net::PacketMagic;
    big[1] = static_cast<std::uint8_t>(net::PacketType::Game);
    net::Packet out;
    EXPECT_FALSE(Decodes(big, out));
    // A game packet could well be 10 bytes long, so the null pointer itself has to be the reason
    // here.
    EXPECT_FALSE(net::DecodePacket(nullptr, 10, out));
}

TEST(Packet, VersionTextIsCutAndCleaned) {
    net::ProgramIdentity id;
    // The control byte turns into '?' and the 24 characters are cut to 16, still ended by a zero
    // as EXPECT_STREQ needs. The escape ends before the 'v' because that is no hex digit; a letter
    // from a to f there would become part of it.
    net::SetVersionText(id, "a\x01very-long-version-text");
    EXPECT_STREQ(id.version, "a?very-long-vers");
}

}  // namespace
