// Routes between the joined machines of a session. Joined machines send to
// each other straight; two that have had no link since RelayAfterMs after
// they met, or lost the one they had after that, send through the host, and
// go straight again once a link comes up. RouteTable is a joined machine's view (which machines it
// reaches only through the host); RelayBook is the host's (which pairs it
// relays for, from what the joined machines report), with the changes to
// say on the log.
#pragma once
#include <cstdint>

#include "net/packet.h"

namespace net {

// How long two joined machines try to link before they go through the host.
constexpr std::uint32_t RelayAfterMs = 2000;
// A link that has brought nothing for this long may be lost already (it
// closes only after SilentLimitMs): what goes over it also goes through the
// host until it brings something again.
constexpr std::uint32_t DoubtAfterMs = 400;

class RouteTable {
public:
    void Reset() { *this = RouteTable{}; }
    // Machine is new in the roster (or at another address): no link yet.
    void Appeared(int machine, std::uint32_t nowMs);
    // Takes machine's state now; true when its route changed.
    bool Update(int machine, bool present, bool linked, std::uint32_t nowMs);
    bool ThroughHost(int machine) const { return Valid(machine) && through_[machine]; }
    // Bit m set: machine m is reached through the host.
    std::uint8_t Relayed() const;

private:
    static bool Valid(int machine) { return machine >= 1 && machine < MaxMachines; }
    std::uint32_t unlinkedSince_[MaxMachines] = {};
    bool through_[MaxMachines] = {};
};

class RelayBook {
public:
    void Reset() { *this = RelayBook{}; }
    // Machine reaches the machines of mask (bit m: machine m) only through the host.
    void Report(int machine, std::uint8_t mask);
    void Gone(int machine);
    bool Pair(int a, int b) const;
    // The next pair whose relaying changed since it was last said: true with
    // the pair (a < b) and whether the host relays for it now.
    bool NextChange(int& a, int& b, bool& relayed);

private:
    static bool Valid(int machine) { return machine >= 1 && machine < MaxMachines; }
    std::uint8_t reported_[MaxMachines] = {};
    bool said_[MaxMachines][MaxMachines] = {};
};

}  // namespace net
