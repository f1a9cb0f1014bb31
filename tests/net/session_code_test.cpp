// The private session's proof: right only for its challenge, its hello and
// its code; and the handshake on the fake network: the right code joins, a
// wrong one or none is refused with its own message, a code where none is
// wanted joins, and the code is in no datagram.
#include "net/session_code.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/session.h"
#include "tests/net/fake_link.h"

namespace {

// One proof is made with the right key, challenge and hello, then checked with one of the three
// changed at a time, so a failing case names the input that the proof does not cover.
TEST(CodeProof, HoldsOnlyForItsChallengeHelloAndCode) {
    std::uint8_t salt[net::SaltSize] = {1, 2, 3};
    net::CodeKey right, wrong, otherSalt;
    ASSERT_TRUE(net::MakeCodeKey("blue-fox", salt, right));
    // Only the case of the last letter differs: codes are compared as typed.
    ASSERT_TRUE(net::MakeCodeKey("blue-foX", salt, wrong));
    std::uint8_t salt2[net::SaltSize] = {1, 2, 4};
    ASSERT_TRUE(net::MakeCodeKey("blue-fox", salt2, otherSalt));
    std::uint8_t challenge[net::ChallengeSize], another[net::ChallengeSize];
    net::RandomBytes(challenge, sizeof challenge);
    net::RandomBytes(another, sizeof another);
    // Were both challenges equal, the replay case below would test nothing.
    ASSERT_NE(std::memcmp(challenge, another, sizeof challenge), 0);
    const std::uint8_t hello[] = {0xA7, 1, 3, 0, '1', '.', '0'};
    std::uint8_t otherHello[sizeof hello];
    std::memcpy(otherHello, hello, sizeof hello);
    // Turns the version text in the hello from "1.0" into "2.0" and keeps the length, so only the
    // content can make the proof fail.
    otherHello[4] = '2';
    std::uint8_t proof[net::ProofSize];
    net::ProveCode(right, challenge, hello, sizeof hello, proof);
    struct Case {
        const char* what;
        const net::CodeKey* key;
        const std::uint8_t* challenge;
        const std::uint8_t* hello;
        bool holds;
    };
    const Case cases[] = {
        {"the host's own key, challenge and hello", &right, challenge, hello, true},
        {"the answer replayed to another challenge", &right, another, hello, false},
        {"the answer with another hello", &right, challenge, otherHello, false},
        {"a key of another code", &wrong, challenge, hello, false},
        {"a key of the same code with another salt", &otherSalt, challenge, hello, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(net::CheckCodeProof(*c.key, c.challenge, c.hello, sizeof hello, proof), c.holds) << c.what;
    // After a failed MakeCodeKey the key must accept nothing, not even the proof that holds under
    // the right key.
    net::CodeKey none;
    EXPECT_FALSE(net::MakeCodeKey("", salt, none));
    EXPECT_FALSE(net::CheckCodeProof(none, challenge, hello, sizeof hello, proof));
}

// Every machine here gives this same identity, so a refusal cannot come from a different version,
// data or messages and must be about the code.
net::ProgramIdentity Self() {
    net::ProgramIdentity id;
    net::SetVersionText(id, "1.0.0");
    id.dataHash = 42;
    id.messages = 2;
    return id;
}

// The refusal is a piece of the message the joiner gets, not the whole of it.
struct HandshakeCase {
    const char* what;
    const char* hostCode;  // nullptr: a session open to all
    const char* joinCode;
    const char* refusal;  // nullptr: joins
};
const HandshakeCase handshakes[] = {
    {"the right code joins", "blue-fox", "blue-fox", nullptr},
    {"a wrong code is refused", "blue-fox", "red-fox", "the host wants another code"},
    {"no code where one is wanted", "blue-fox", nullptr, "the host wants a code"},
    {"a code where none is wanted joins all the same", nullptr, "blue-fox", nullptr},
    {"no code, none wanted", nullptr, nullptr, nullptr},
};

TEST(CodeHandshake, OnTheFakeNetwork) {
    for (const HandshakeCase& c : handshakes) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<std::uint8_t>> crossed;  // outlives the endpoints, which send as they close
        // Locals go in reverse order: the sessions first, then their endpoints, then the network
        // they send through. Keep this order when adding one.
        fake::Network network;
        fake::Endpoint hostEnd(network, fake::Network::Ip(1)), joinEnd(network, fake::Network::Ip(2));
        net::Session host(hostEnd), joiner(joinEnd);
        // The drop hook serves as a listener: it keeps a copy of each datagram and returns false,
        // so nothing is lost.
        network.drop = [&](const fake::Datagram& d) {
            crossed.push_back(d.bytes);
            return false;
        };
        char error[128];
        // The code is set before Host and, below, before Join, so it is in place when the first
        // hello goes out. A null one leaves the session open.
        host.SetCode(c.hostCode);
        ASSERT_TRUE(host.Host(net::DefaultPort, Self(), error, sizeof error)) << error;
        EXPECT_EQ(host.WantsCode(), c.hostCode != nullptr);
        joiner.SetCode(c.joinCode);
        ASSERT_TRUE(joiner.Join(net::Address{fake::Network::Ip(1), net::DefaultPort}, 0, Self(), error,
                                sizeof error));
        std::string refused, notice;
        // Ends when both sides agree that the joiner is in, or when both have told of the refusal.
        // The two messages can come in different milliseconds, so stopping at the first would
        // leave the other unchecked; 5,000 virtual ms bound a handshake that gets nowhere.
        for (int t = 0;
             t < 5000 && (refused.empty() || notice.empty()) && !(joiner.InSession() && host.Present(1));
             ++t) {
            ++network.now;
            net::SessionEvent e;
            while (host.Poll(network.now, e))
                if (e.kind == net::SessionEventKind::Notice) notice = e.message;
            while (joiner.Poll(network.now, e))
                if (e.kind == net::SessionEventKind::Refused) refused = e.message;
        }
        // Both sides are checked in either outcome, so that neither can believe in a join the
        // other does not know of.
        if (c.refusal == nullptr) {
            EXPECT_TRUE(joiner.InSession()) << refused;
            EXPECT_TRUE(host.Present(1));
        } else {
            EXPECT_FALSE(joiner.InSession());
            EXPECT_FALSE(host.Present(1));
            EXPECT_NE(refused.find(c.refusal), std::string::npos) << refused;
            // The host's line says why, and never the code.
            EXPECT_NE(notice.find(c.joinCode != nullptr ? "another code" : "without giving the code"),
                      std::string::npos)
                << notice;
        }
        // Both codes are looked for, since with a wrong one the joiner's guess must stay private
        // as much as the host's code.
        for (const char* code : {c.hostCode, c.joinCode}) {
            if (code == nullptr) continue;
            EXPECT_EQ(notice.find(code), std::string::npos);
            EXPECT_EQ(refused.find(code), std::string::npos);
            for (const auto& bytes : crossed) {
                // Built from the range and not from a C string, so zero bytes do not end the text
                // and the search covers the whole datagram.
                const std::string text(bytes.begin(), bytes.end());
                ASSERT_EQ(text.find(code), std::string::npos) << "the code crossed the network";
            }
        }
    }
}

// A proof seen on the network is no use to anyone else: sent again in
// answer to another challenge, by a machine that says the very same hello,
// it is refused.
TEST(CodeHandshake, AProofReplayedToAnotherChallengeIsRefused) {
    std::vector<std::uint8_t> seenProof;
    fake::Network network;
    // Picks the proof out by its size and by the type in its second byte, and keeps the whole
    // datagram with the two bytes before the proof, ready to be sent again unchanged.
    network.drop = [&](const fake::Datagram& d) {
        if (d.kind == fake::Datagram::Kind::Data && d.bytes.size() == 2 + net::ProofSize &&
            d.bytes[1] == static_cast<std::uint8_t>(net::PacketType::Proof))
            seenProof = d.bytes;
        return false;
    };
    fake::Endpoint hostEnd(network, fake::Network::Ip(1)), joinEnd(network, fake::Network::Ip(2)),
        replayEnd(network, fake::Network::Ip(3));
    // Only two of the three endpoints get a session. The third is driven by hand below, as a
    // session would work out a proof of its own.
    net::Session host(hostEnd), joiner(joinEnd);
    char error[128];
    host.SetCode("blue-fox");
    ASSERT_TRUE(host.Host(net::DefaultPort, Self(), error, sizeof error)) << error;
    joiner.SetCode("blue-fox");
    const net::Address hostAddress{fake::Network::Ip(1), net::DefaultPort};
    ASSERT_TRUE(joiner.Join(hostAddress, 0, Self(), error, sizeof error));
    std::string notice;
    // Used in both loops, so the host keeps answering on the same clock; the latest notice
    // replaces the one before.
    auto pollHost = [&] {
        net::SessionEvent e;
        while (host.Poll(network.now, e))
            if (e.kind == net::SessionEventKind::Notice) notice = e.message;
    };
    for (int t = 0; t < 3000 && !joiner.InSession(); ++t) {
        ++network.now;
        pollHost();
        net::SessionEvent e;
        // The joiner's events are of no interest, but it must be polled until it has none left, or
        // its side of the handshake would stand still.
        while (joiner.Poll(network.now, e)) {}
    }
    ASSERT_TRUE(joiner.InSession());
    // Makes sure a proof was really caught; otherwise the refusal below could come from sending
    // nothing of use.
    ASSERT_EQ(seenProof.size(), 2 + net::ProofSize);

    // The replaying machine: the same hello, the proof it saw.
    ASSERT_TRUE(replayEnd.Open(0, error, sizeof error));
    const int peer = replayEnd.Connect(hostAddress);
    ASSERT_GE(peer, 0);
    net::Packet hello;
    hello.type = net::PacketType::Hello;
    hello.hello.program = Self();
    bool challenged = false, refused = false;
    // Starts as a reason the test does not expect, so Code can only come from a packet that was
    // received.
    net::RefuseReason reason = net::RefuseReason::Version;
    for (int t = 0; t < 3000 && !refused; ++t) {
        ++network.now;
        pollHost();
        net::LinkEvent e;
        while (replayEnd.Poll(e)) {
            net::Packet p;
            // The hello has to wait for the connection; the proof in turn waits for the host's
            // challenge.
            if (e.kind == net::LinkEventKind::Connected) replayEnd.SendPacket(peer, hello, true);
            // Lets only received data that decodes go on, as the other events carry no packet to
            // look at.
            if (e.kind != net::LinkEventKind::Received || !net::DecodePacket(e.data, e.size, p)) continue;
            // Answered once only, so a challenge that is repeated does not bring a second proof.
            if (p.type == net::PacketType::Challenge && !challenged) {
                challenged = true;
                // Sent as raw bytes, exactly as seen. The host drew a new challenge for this link,
                // so a proof made for the joiner's does not fit it.
                replayEnd.Send(peer, seenProof.data(), seenProof.size(), true);
            } else if (p.type == net::PacketType::Refuse) {
                refused = true;
                reason = p.refuse.reason;
            }
        }
    }
    // Shows that the host got as far as asking for a proof, so the refusal is not one given to the
    // hello.
    EXPECT_TRUE(challenged);
    ASSERT_TRUE(refused);
    EXPECT_EQ(reason, net::RefuseReason::Code);
    EXPECT_NE(notice.find("another code"), std::string::npos) << notice;
    // The joiner holds index 1, so 2 is the place the replaying machine would have taken.
    EXPECT_FALSE(host.Present(2));
}

}  // namespace
