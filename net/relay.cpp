// Which joined machines go through the host: a joined machine's routes and the host's book.
#include "net/relay.h"

namespace net {

void RouteTable::Appeared(int machine, std::uint32_t nowMs) {
    // A link does not move unlinkedSince_: one lost 5000 ms after Appeared sends the machine
    // through the host at the next Update, while one lost after 500 ms first waits out the rest of
    // RelayAfterMs.
    if (Valid(machine)) unlinkedSince_[machine] = nowMs;
}

bool RouteTable::Update(int machine, bool present, bool linked, std::uint32_t nowMs) {
    if (!Valid(machine)) return false;
    bool through = through_[machine];
    if (!present || linked)
        through = false;
    else if (nowMs - unlinkedSince_[machine] >= RelayAfterMs)
        through = true;
    const bool changed = through != through_[machine];
    through_[machine] = through;
    return changed;
}

std::uint8_t RouteTable::Relayed() const {
    std::uint8_t mask = 0;
    for (int m = 1; m < MaxMachines; ++m)
        if (through_[m]) mask = static_cast<std::uint8_t>(mask | (1u << m));
    return mask;
}

void RelayBook::Report(int machine, std::uint8_t mask) {
    // Only the bits of joined machines other than the reporter stay: 0x0F from machine 2 is kept
    // as 0x0A.
    if (Valid(machine)) reported_[machine] = static_cast<std::uint8_t>(mask & 0x0E & ~(1u << machine));
}

void RelayBook::Gone(int machine) {
    if (!Valid(machine)) return;
    reported_[machine] = 0;
    // The others' bits for it go too, or the next machine with this number would begin as relayed.
    for (int m = 1; m < MaxMachines; ++m)
        reported_[m] = static_cast<std::uint8_t>(reported_[m] & ~(1u << machine));
}

bool RelayBook::Pair(int a, int b) const {
    if (!Valid(a) || !Valid(b) || a == b) return false;
    return (reported_[a] & (1u << b)) != 0 || (reported_[b] & (1u << a)) != 0;
}

bool RelayBook::NextChange(int& a, int& b, bool& relayed) {
    for (int x = 1; x < MaxMachines; ++x) {
        for (int y = x + 1; y < MaxMachines; ++y) {
            const bool now = Pair(x, y);
            if (now == said_[x][y]) continue;
            // Marked as said here, so the next call goes on to another pair.
            said_[x][y] = now;
            a = x;
            b = y;
            relayed = now;
            return true;
        }
    }
    return false;
}

}  // namespace net
