// Finding hosts on the local network. A machine that looks for games sends
// a discovery ask about once a second to the session port: broadcast to
// 255.255.255.255 and to each interface's broadcast address, and to any
// addresses it was given (IPv4 or IPv6). Every host answers from its session socket
// (HostAnswers, run by the endpoint on each discovery datagram) with its
// machine name, port, machines, free NET seats, whether the asker's version
// and data match and whether it wants a code. A host answers at most a few
// asks a second per address, and an answer is never longer than its ask.
#pragma once
#include <cstddef>
#include <cstdint>

#include "net/address.h"
#include "net/packet.h"

namespace net {

// Answers per address and per second; and for all addresses together.
constexpr int AnswersPerAddress = 4;
constexpr int AnswersInAll = 64;
constexpr std::uint32_t AnswerWindowMs = 1000;

// Counts answers per asking address in windows of AnswerWindowMs; the
// clock is the caller's.
class AnswerLimit {
public:
    // True when one more answer to `to` (its port aside) may go at nowMs (and counts it).
    bool Allow(const Address& to, std::uint32_t nowMs);

private:
    static constexpr int Tracked = 32;
    struct Entry {
        Address to;
        std::uint32_t since = 0;
        int count = 0;
        bool used = false;
    };
    Entry entries_[Tracked];
    std::uint32_t allSince_ = 0;
    int allCount_ = 0;
    bool allStarted_ = false;
};

// What a host says of itself in its answers.
struct HostFacts {
    ProgramIdentity program;
    char machineName[MachineNameSize + 1] = {};
    std::uint16_t port = 0;
    std::uint8_t machines = 1;
    std::uint8_t freeNetSeats = MaxMachines - 1;
    bool wantsCode = false;
    bool inMatch = false;
};

// The host's side: facts kept up to date by the session, asks answered
// within the limit.
class HostAnswers {
public:
    HostFacts facts;
    // Takes a datagram from `from` that LooksLikeDiscovery; true with the
    // answer in reply (replySize bytes, never more than size) when one is
    // due. False for anything that is no ask, and over the limit.
    bool Answer(const Address& from, const std::uint8_t* data, std::size_t size, std::uint32_t nowMs,
                std::uint8_t* reply, std::size_t& replySize);

private:
    AnswerLimit limit_;
    Packet packet_;
};

// This machine's name as a discovery answer carries it: gethostname, cut
// to MachineNameSize, printable ASCII only.
void ThisMachineName(char* out, std::size_t size);

// A host found: where its session is and what it said last.
struct FoundHost {
    Address address;  // the answer's sender, at the session port it names
    char machineName[MachineNameSize + 1] = {};
    char version[VersionTextSize + 1] = {};
    std::uint8_t machines = 1;
    std::uint8_t freeNetSeats = 0;
    bool versionMatches = false;
    bool dataMatches = false;
    bool wantsCode = false;
    bool inMatch = false;
    std::uint32_t lastHeardMs = 0;
};

constexpr int MaxFoundHosts = 16;
constexpr int MaxAskAddresses = 8;
// A host is asked again this often; one that has not answered for
// ForgetHostMs is off the list.
constexpr std::uint32_t AskEveryMs = 1000;
constexpr std::uint32_t ForgetHostMs = 3500;

// The asking side: its own UDP socket, asks out about once a second,
// answers in. Hosts stay in the order they were first heard.
class HostFinder {
public:
    HostFinder() = default;
    HostFinder(const HostFinder&) = delete;
    HostFinder& operator=(const HostFinder&) = delete;
    ~HostFinder();

    // Opens the socket (any port, broadcast allowed). self goes into every
    // ask. False with a reason when no socket can be had.
    bool Open(std::uint16_t sessionPort, const ProgramIdentity& self, char* error, std::size_t errorSize);
    void Close();
    bool IsOpen() const { return socket_ >= 0; }
    // Whether asks also go to the broadcast addresses (on unless set off).
    void SetBroadcast(bool on) { broadcast_ = on; }
    // An address asked besides the broadcasts (at most MaxAskAddresses):
    // loopback, or a host beyond the local network.
    bool AddAddress(const Address& address);

    // Sends the ask when due, takes the answers that came, forgets hosts
    // that fell silent. Call once a frame.
    void Poll(std::uint32_t nowMs);

    int Count() const { return count_; }
    // i in 0 .. Count() - 1.
    const FoundHost& At(int i) const { return found_[i]; }
    // Datagrams refused by the decoder (for the tests).
    int Refused() const { return refused_; }

private:
    void SendAsks();
    void Take(const Address& from, const std::uint8_t* data, std::size_t size, std::uint32_t nowMs);

    int socket_ = -1;
    int socket6_ = -1;  // for IPv6 addresses given, where this machine has IPv6
    std::uint16_t sessionPort_ = DefaultPort;
    bool broadcast_ = true;
    bool asked_ = false;
    std::uint32_t lastAskMs_ = 0;
    std::uint32_t token_ = 0;
    ProgramIdentity self_;
    Address extra_[MaxAskAddresses];
    int extraCount_ = 0;
    FoundHost found_[MaxFoundHosts];
    int count_ = 0;
    int refused_ = 0;
    Packet packet_;
};

}  // namespace net
