// The check every datagram passes before ENet sees it, so that strangers
// cannot keep players out by holding peer slots with connects they never
// finish (half-open) or finish and then say nothing (silent). Plain code
// over a millisecond clock; Link runs it in ENet's intercept hook and tells
// it how each connect it let through ended.
//
// A datagram that is not an ENet connect goes on (ENet drops what is for no
// peer of its own). A connect from an address (an IPv4 address, whatever
// the port) goes on only when:
// - no other connect from that address is in progress;
// - the address has not used up its connects (Burst in a row, one more
//   every RefillMs);
// - fewer than FreshSlots connects are in progress from addresses with no
//   failed connect in the last SuspectMs, or fewer than SuspectSlots from
//   addresses with one; a new player's first connect is never behind a
//   flooding address, however many of them there are.
#pragma once
#include <cstddef>
#include <cstdint>

#include "net/address.h"

namespace net {

// How long a stranger has to finish its connect, and then to say who it is.
constexpr std::uint32_t ConnectTimeoutMs = 1000;

class ConnectGuard {
public:
    static constexpr int Tracked = 64;
    static constexpr int FreshSlots = 12;
    static constexpr int SuspectSlots = 2;
    static constexpr int Burst = 4;
    static constexpr std::uint32_t RefillMs = 1000;
    static constexpr std::uint32_t SuspectMs = 30000;
    // A connect in progress that Link never ended is forgotten after this.
    static constexpr std::uint32_t ForgetMs = 4 * ConnectTimeoutMs;

    struct Counts {
        std::uint32_t connects = 0;  // connect datagrams seen
        std::uint32_t admitted = 0;
        std::uint32_t junk = 0;  // datagrams for no peer that are no connect either
    };

    void Reset() { *this = ConnectGuard{}; }
    // A datagram from `from` (its port aside) arrived: true when ENet may have it.
    bool Admit(const Address& from, const std::uint8_t* data, std::size_t size, std::uint32_t nowMs);
    // The connect in progress from `from` ended with a peer that said who it is.
    void Verified(const Address& from);
    // It ended without: it timed out or closed first.
    void Failed(const Address& from, std::uint32_t nowMs);
    // The addresses that hold a stranger's peer now: a connect in progress
    // from any other address took no slot (ENet turned it down), and failed.
    void Settle(const Address* holding, int count, std::uint32_t nowMs);
    // Connects in progress now.
    int InProgress(std::uint32_t nowMs) const;
    const Counts& Seen() const { return counts_; }

    enum class Kind { Other, Connect, Junk };
    // What a datagram is, read as ENet's header and first command: a
    // connect (to no peer yet, a whole connect command first), junk (to no
    // peer, and no connect), or something for a peer.
    static Kind Classify(const std::uint8_t* data, std::size_t size);

private:
    struct Entry {
        Address from;  // the port left zero
        bool used = false;
        bool inProgress = false;
        bool suspect = false;  // counted as a suspect's connect while in progress
        std::uint32_t since = 0;
        std::uint32_t lastSeen = 0;
        std::uint32_t tokens = Burst;
        std::uint32_t refilledAt = 0;
        std::uint32_t failedAt = 0;
        bool failed = false;
    };
    Entry* Find(const Address& from);
    Entry& Take(const Address& from, std::uint32_t nowMs);
    bool Suspect(const Entry& e, std::uint32_t nowMs) const;
    void Expire(std::uint32_t nowMs);

    Entry entries_[Tracked];
    Counts counts_;
};

}  // namespace net
