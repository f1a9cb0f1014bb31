// The connect guard: which connects may take a peer slot, per address and in all.
#include "net/connect_guard.h"

namespace net {

namespace {

// ENet's datagram header: a big-endian word of flags and the peer id, then
// the sender's time when its top flag is set; then the commands, each
// opening with its number in the low four bits.
constexpr unsigned SentTimeFlag = 0x8000;
constexpr unsigned CompressedFlag = 0x4000;
constexpr unsigned PeerIdMask = 0x0FFF;
constexpr unsigned NoPeerYet = 0x0FFF;  // what a connect is sent to
constexpr unsigned CommandMask = 0x0F;
constexpr unsigned ConnectCommand = 2;
constexpr std::size_t ConnectCommandSize = 48;

}  // namespace

ConnectGuard::Kind ConnectGuard::Classify(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size < 2) return Kind::Junk;
    const unsigned word = static_cast<unsigned>(data[0]) << 8 | data[1];
    if ((word & PeerIdMask) != NoPeerYet) return Kind::Other;
    const std::size_t header = (word & SentTimeFlag) != 0 ? 4 : 2;
    // This side compresses nothing, so ENet drops a compressed one anyway.
    if ((word & CompressedFlag) != 0 || size < header + ConnectCommandSize) return Kind::Junk;
    return (data[header] & CommandMask) == ConnectCommand ? Kind::Connect : Kind::Junk;
}

ConnectGuard::Entry* ConnectGuard::Find(const Address& from) {
    for (Entry& e : entries_)
        if (e.used && SameHost(e.from, from)) return &e;
    return nullptr;
}

// The entry of from, made new in a free place or in place of the one heard
// from least lately that has no connect in progress.
ConnectGuard::Entry& ConnectGuard::Take(const Address& from, std::uint32_t nowMs) {
    if (Entry* e = Find(from)) return *e;
    Entry* place = nullptr;
    for (Entry& e : entries_) {
        if (!e.used) {
            place = &e;
            break;
        }
        if (e.inProgress) continue;
        if (place == nullptr || nowMs - e.lastSeen > nowMs - place->lastSeen) place = &e;
    }
    // Every entry with a connect in progress: more than the slots allow, so never.
    if (place == nullptr) place = &entries_[0];
    *place = Entry{};
    place->used = true;
    place->from = from;
    place->from.port = 0;
    place->refilledAt = nowMs;
    return *place;
}

bool ConnectGuard::Suspect(const Entry& e, std::uint32_t nowMs) const {
    return e.failed && nowMs - e.failedAt < SuspectMs;
}

void ConnectGuard::Expire(std::uint32_t nowMs) {
    for (Entry& e : entries_)
        if (e.inProgress && nowMs - e.since >= ForgetMs) e.inProgress = false;
}

int ConnectGuard::InProgress(std::uint32_t nowMs) const {
    int count = 0;
    for (const Entry& e : entries_) count += e.inProgress && nowMs - e.since < ForgetMs ? 1 : 0;
    return count;
}

bool ConnectGuard::Admit(const Address& from, const std::uint8_t* data, std::size_t size,
                         std::uint32_t nowMs) {
    const Kind kind = Classify(data, size);
    if (kind == Kind::Other) return true;
    if (kind == Kind::Junk) {
        ++counts_.junk;
        return false;
    }
    ++counts_.connects;
    Expire(nowMs);
    Entry& e = Take(from, nowMs);
    e.lastSeen = nowMs;
    const std::uint32_t refills = (nowMs - e.refilledAt) / RefillMs;
    if (refills > 0) {
        e.tokens = e.tokens + refills > Burst ? Burst : e.tokens + refills;
        e.refilledAt += refills * RefillMs;
    }
    if (e.inProgress || e.tokens == 0) return false;
    const bool suspect = Suspect(e, nowMs);
    int fresh = 0, suspects = 0;
    for (const Entry& other : entries_) {
        if (!other.inProgress) continue;
        ++(other.suspect ? suspects : fresh);
    }
    if (suspect ? suspects >= SuspectSlots : fresh >= FreshSlots) return false;
    --e.tokens;
    e.inProgress = true;
    e.suspect = suspect;
    e.since = nowMs;
    ++counts_.admitted;
    return true;
}

void ConnectGuard::Verified(const Address& from) {
    if (Entry* e = Find(from)) {
        e->inProgress = false;
        e->failed = false;
    }
}

void ConnectGuard::Failed(const Address& from, std::uint32_t nowMs) {
    Entry& e = Take(from, nowMs);
    e.inProgress = false;
    e.failed = true;
    e.failedAt = nowMs;
}

void ConnectGuard::Settle(const Address* holding, int count, std::uint32_t nowMs) {
    for (Entry& e : entries_) {
        if (!e.inProgress) continue;
        bool held = false;
        for (int i = 0; i < count && !held; ++i) held = SameHost(holding[i], e.from);
        if (!held) Failed(e.from, nowMs);
    }
}

}  // namespace net
