// The finder of the find-a-game screen: one HostFinder, asked once a frame.
#include "game/online/online_find.h"

#include "game/online/program_identity.h"
#include "platform/clock.h"

namespace {

net::HostFinder finder;

}  // namespace

bool StartFindingGames(std::uint16_t port, std::FILE* errors) {
    char error[160];
    if (!finder.Open(port, ThisProgramIdentity(), error, sizeof error)) {
        std::fprintf(errors, "trail-arena: cannot look for games: %s\n", error);
        return false;
    }
    return true;
}

bool AskAlsoAt(const char* address) {
    net::Address at;
    if (!finder.IsOpen() || !net::ParseAddress(address, net::DefaultPort, at)) return false;
    return finder.AddAddress(at);
}

void StopFindingGames() { finder.Close(); }
bool FindingGames() { return finder.IsOpen(); }
void PumpFindingGames() { finder.Poll(platform::Milliseconds()); }
int FoundGameCount() { return finder.Count(); }

const net::FoundHost* FoundGame(int i) { return i >= 0 && i < finder.Count() ? &finder.At(i) : nullptr; }

const char* FoundGameProblem(const net::FoundHost& host) {
    return !host.versionMatches                ? "other version"
           : !host.dataMatches                 ? "other data files"
           : host.inMatch                      ? "in a match"
           : host.machines >= net::MaxMachines ? "full"
                                               : "";
}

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
    std::snprintf(out, size, "%s  %s  %d/%d machines  %d free NET seat%s%s%s%s", host.machineName, where,
                  host.machines, net::MaxMachines, host.freeNetSeats, host.freeNetSeats == 1 ? "" : "s",
                  host.wantsCode ? "  code" : "", state[0] != '\0' ? "  " : "", state);
}
