// A session of up to four machines: the host (machine 0) takes machines in
// (1 to 3, in the order they joined) after a handshake that compares the
// protocol, the program version and the hash of the data files; every
// joined machine also links with every other, so that each sends its inputs
// straight to all the others. Only the host's and the roster's addresses
// are ever linked; anything else is dropped.
#pragma once
#include <cstddef>
#include <cstdint>

#include "net/discovery.h"
#include "net/link.h"
#include "net/packet.h"
#include "net/relay.h"
#include "net/session_code.h"

namespace net {

enum class SessionEventKind {
    None,
    Entered,        // this machine is in the session (joined: the host took it)
    Refused,        // joined: the host refused this machine; message says why
    RosterChanged,  // a machine came or went
    MachineLeft,    // machine's link closed or fell silent
    HostLeft,       // joined: the host is gone; the session is over
    Notice,         // something worth a line on standard error (a refusal, a relayed pair)
    Received,       // a game packet from a machine of the session: its payload
};

struct SessionEvent {
    SessionEventKind kind = SessionEventKind::None;
    int machine = -1;
    Payload payload;       // Received: the game's bytes, for the game's own decoder
    bool forCode = false;  // Refused: for the code (the host wants one, or another)
    char message[256] = {};
};

class Session {
public:
    // A session over the machine's real endpoint (ENet).
    Session() : link_(&ownLink_) {}
    // A session over another endpoint (the tests' fake network), which
    // outlives it.
    explicit Session(DatagramLink& link) : link_(&link) {}
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Opens the session on this machine at port.
    bool Host(std::uint16_t port, const ProgramIdentity& self, char* error, std::size_t errorSize);
    // Asks the host at host to take this machine in; localPort 0 for any.
    bool Join(const Address& host, std::uint16_t localPort, const ProgramIdentity& self, char* error,
              std::size_t errorSize);
    // The same with the addresses a name resolved to: when one gives no
    // answer (its connect fails or the join deadline passes), the next is
    // tried; a refusal is an answer.
    bool Join(const AddressList& hosts, std::uint16_t localPort, const ProgramIdentity& self, char* error,
              std::size_t errorSize);
    void Close();

    // Handles what has come in and what is due at nowMs; gives the next
    // event, false when there is none.
    bool Poll(std::uint32_t nowMs, SessionEvent& event);

    // Sends a game packet holding payload (1 to MaxPayloadSize bytes) to a
    // machine of the session (not to itself): straight, or through the host
    // to a joined machine this one has had no link with for RelayAfterMs (and
    // both ways over a link that has brought nothing for DoubtAfterMs).
    void Send(int machine, const std::uint8_t* payload, std::size_t size, bool reliable);
    void SendToAll(const std::uint8_t* payload, std::size_t size, bool reliable);
    void Flush() { link_->Flush(); }

    bool IsHost() const { return host_; }
    std::uint16_t LocalPort() const { return link_->Port(); }
    bool InSession() const { return selfIndex_ >= 0; }
    int SelfIndex() const { return selfIndex_; }
    // In the roster (for this machine and the host: in the session).
    bool Present(int machine) const;
    // Linked to this machine now (the self counts as linked).
    bool Linked(int machine) const;
    // Joined machines in the order they joined: fills order, returns how many.
    int JoinOrder(int order[MaxMachines - 1]) const;
    Address MachineAddress(int machine) const;
    // The host: the name a joined machine gave in its hello (printable ASCII,
    // possibly empty); "" for any other machine or on a joined machine.
    const char* MachineName(int machine) const;
    // Machines a and b exchange their packets through the host: on the host,
    // as the joined machines report it; on a joined machine, for itself.
    bool RelayedPair(int a, int b) const;
    // While the host holds a match, newcomers are refused.
    void SetInMatch(bool inMatch) { inMatch_ = inMatch; }

    // The code of a private session, given before Host or Join (nullptr or
    // empty: none). The host then takes only machines that prove they know
    // it; a joining machine proves it when the host asks. A joining machine
    // with a code joins a host that wants none all the same.
    void SetCode(const char* code);
    bool WantsCode() const { return hostKey_.set; }
    // The host: the NET seats no machine holds yet, as its discovery answers
    // say (MaxMachines - 1 until the game says otherwise).
    void SetFreeNetSeats(int seats);

private:
    enum class PeerRole { None, Unverified, Host, Machine };
    struct PeerSlot {
        PeerRole role = PeerRole::None;
        int machine = -1;
        std::uint32_t since = 0;
        std::uint32_t lastHello = 0;
        std::uint32_t lastHeard = 0;  // a datagram came
        bool helloSeen = false;       // mesh: the other side's PeerHello came
        // The host, when it wants a code: the challenge sent and the hello it answers.
        bool challenged = false;
        std::uint8_t challenge[ChallengeSize] = {};
        HelloPacket hello;
    };
    struct Member {
        bool present = false;
        Address address;
        int peer = -1;
        std::uint32_t joinSerial = 0;
        char name[MachineNameSize + 1] = {};  // the host: as the machine's hello gave it
    };

    bool Open(std::uint16_t port, const ProgramIdentity& self, char* error, std::size_t errorSize);
    bool HandleLink(const LinkEvent& link, std::uint32_t nowMs, SessionEvent& event);
    bool HandleHostPacket(int peer, const Packet& packet, SessionEvent& event);
    bool TakeHello(int peer, const HelloPacket& hello, SessionEvent& event);
    void Challenge(int peer, const HelloPacket& hello);
    bool AnswerChallenge(int peer, const ChallengePacket& challenge, SessionEvent& event);
    Packet OwnHello() const;
    void UpdateDiscovery();
    bool HandleJoinedPacket(int peer, const Packet& packet, std::uint32_t nowMs, SessionEvent& event);
    bool HandleClosed(int peer, std::uint32_t nowMs, SessionEvent& event);
    bool ConnectToHost();
    bool TryNextHost(std::uint32_t nowMs);
    void NoAnswer(SessionEvent& event);
    void Refuse(int peer, RefuseReason reason, const ProgramIdentity& theirs, SessionEvent& event);
    void SendRoster();
    void SendPeerHello(int peer, std::uint32_t nowMs);
    void ConnectToRoster(std::uint32_t nowMs);
    bool DueWork(std::uint32_t nowMs, SessionEvent& event);
    bool TakeGamePacket(int machine, const Packet& packet, SessionEvent& event);
    bool RouteWork(std::uint32_t nowMs, SessionEvent& event);
    void Forward(int from, const Packet& packet);

    Link ownLink_;
    DatagramLink* link_;
    LinkEvent linkEvent_;
    Packet packet_;
    ProgramIdentity self_;
    char selfName_[MachineNameSize + 1] = {};  // this machine's, for its hello
    bool host_ = false;
    bool inMatch_ = false;
    bool ended_ = false;
    bool started_ = false;
    bool warned_ = false;  // the endpoint's warning, if any, went out as a notice
    std::uint32_t startMs_ = 0;
    int selfIndex_ = -1;
    std::uint32_t session_ = 0;
    std::uint32_t joinSerial_ = 0;
    Address hostAddress_;
    AddressList hosts_;
    int hostTried_ = 0;
    Member members_[MaxMachines];
    PeerSlot peers_[MaxPeers];
    RouteTable routes_;  // joined: which machines go through the host
    RelayBook relays_;   // host: which pairs it relays for
    std::uint32_t nowMs_ = 0;
    char code_[MaxCodeSize + 1] = {};
    CodeKey hostKey_;         // the host's, made once from its code
    CodeKey joinKey_;         // a joining machine's, for the salt the host sent
    bool proofSent_ = false;  // a joining machine answers one challenge per host it tries
    HostAnswers discovery_;
    int freeNetSeats_ = MaxMachines - 1;
};

}  // namespace net
