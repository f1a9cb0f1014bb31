// The finder of the find-a-game screen: one HostFinder, asked once a frame.
#include "game/online/online_find.h"

#include "game/online/program_identity.h"
#include "platform/clock.h"

namespace {

net::HostFinder finder;
// Kept apart from the finder and handed over in StartFindingGames, so a change made while the
// finder is open waits for the next opening.
bool broadcast = true;

}  // namespace

bool StartFindingGames(std::uint16_t port, std::FILE* errors) {
    char error[160];
    // Has to come before Open, since the setting is taken as the finder opens.
    finder.SetBroadcast(broadcast);
    if (!finder.Open(port, ThisProgramIdentity(), error, sizeof error)) {
        std::fprintf(errors, "trail-arena: cannot look for games: %s\n", error);
        return false;
    }
    return true;
}

bool AskAlsoAt(const net::AddressList& addresses) {
    bool added = false;
    for (int i = 0; finder.IsOpen() && i < addresses.count && i < net::MaxResolved; ++i)
        added = finder.AddAddress(addresses.address[i]) || added;
    return added;
}

void StopFindingGames() { finder.Close(); }
void SetFindingBroadcast(bool on) { broadcast = on; }
bool FindingGames() { return finder.IsOpen(); }
void PumpFindingGames() { finder.Poll(platform::Milliseconds()); }
int FoundGameCount() { return finder.Count(); }

// An entry goes away once its host falls silent, so look the pointer up again after each pump
// instead of keeping it.
const net::FoundHost* FoundGame(int i) { return i >= 0 && i < finder.Count() ? &finder.At(i) : nullptr; }

int ListFindEntries(const net::AddressList* recentResolved, int recentCount, const net::FoundHost* found,
                    int foundCount, FindEntry* entries, int maxEntries) {
    bool taken[net::MaxFoundHosts] = {};
    // taken has one flag per possible host, so the count is cut before it is used as an index.
    if (foundCount > net::MaxFoundHosts) foundCount = net::MaxFoundHosts;
    int n = 0;
    for (int r = 0; r < recentCount && n < maxEntries; ++r) {
        FindEntry& entry = entries[n++];
        entry = FindEntry{r, -1};
        const net::AddressList& list = recentResolved[r];
        for (int f = 0; f < foundCount && entry.found < 0; ++f) {
            // taken[f] both skips a host an earlier recent address claimed and ends this loop on a
            // match. If recents 0 and 1 both resolve to host 0, the entries are {0, 0} and {1,
            // -1}.
            for (int a = 0; a < list.count && a < net::MaxResolved && !taken[f]; ++a) {
                if (list.address[a] == found[f].address) {
                    entry.found = f;
                    taken[f] = true;
                }
            }
        }
    }
    // The recent addresses have filled their places first, so when maxEntries is short it is these
    // unclaimed hosts that drop off.
    for (int f = 0; f < foundCount && n < maxEntries; ++f)
        if (!taken[f]) entries[n++] = FindEntry{-1, f};
    return n;
}

const char* FoundGameProblem(const net::FoundHost& host) {
    // The first reason that holds wins: a full host of another version reads "other version", not
    // "full".
    return !host.versionMatches                ? "other version"
           : !host.dataMatches                 ? "other data files"
           : host.inMatch                      ? "in a match"
           : host.machines >= net::MaxMachines ? "full"
                                               : "";
}

// Derived from the reason text, so a new reason added there also blocks joining.
bool FoundGameJoinable(const net::FoundHost& host) { return FoundGameProblem(host)[0] == '\0'; }

void FoundGameLine(const net::FoundHost& host, char* out, std::size_t size) {
    char where[net::AddressTextSize];
    net::FormatAddress(host.address, where, sizeof where);
    const char* state = FoundGameProblem(host);
    if (!host.versionMatches) {
        std::snprintf(out, size, "%s  %s  other version %s%s", host.machineName, where, host.version,
                      host.wantsCode ? "  code" : "");
        return;
    }
    // The plural s is left off for exactly one seat, so zero reads "0 free NET seats". The two
    // spaces before the reason appear only when there is one.
    std::snprintf(out, size, "%s  %s  %d/%d machines  %d free NET seat%s%s%s%s", host.machineName, where,
                  host.machines, net::MaxMachines, host.freeNetSeats, host.freeNetSeats == 1 ? "" : "s",
                  host.wantsCode ? "  code" : "", state[0] != '\0' ? "  " : "", state);
}
