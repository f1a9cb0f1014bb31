// Finding games on the local network, for the find-a-game screen: while it
// looks, this machine asks about once a second on the session port
// (broadcast, and any addresses added) and lists the hosts that answer.
//
// The screen calls StartFindingGames once as it opens, PumpFindingGames once
// a frame, lists FoundGameCount() entries of FoundGame(i) (in the order they
// were first heard; an entry stays while its host answers, for 3.5 s after
// the last answer), and StopFindingGames as it closes. To join an entry:
// FormatAddress(FoundGame(i)->address) is the --join address; a host with
// wantsCode needs the player's code.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "net/discovery.h"

// Opens the finder's socket; port is the session port asked on (the
// options' port, net::DefaultPort unless given). False after one line on
// errors when no socket can be had.
bool StartFindingGames(std::uint16_t port, std::FILE* errors);
// Also asks the addresses one text resolved to (as ResolveAddress gives
// them) besides the broadcasts; false when none could be added.
bool AskAlsoAt(const net::AddressList& addresses);
void StopFindingGames();
// Whether the asks also go to the broadcast addresses (on unless set off;
// a test keeps them on loopback). Taken as the finder opens.
void SetFindingBroadcast(bool on);
bool FindingGames();
// Sends the ask when due and takes the answers; once a frame.
void PumpFindingGames();

int FoundGameCount();
// The i-th host found (0 .. FoundGameCount() - 1), nullptr past the end.
const net::FoundHost* FoundGame(int i);
// One line for the list: "NAME  ADDRESS:PORT  2/4 machines  1 free NET seat
// code" and, when the host runs another version or other data files, why it
// cannot be joined. Never longer than size - 1.
void FoundGameLine(const net::FoundHost& host, char* out, std::size_t size);
// Whether the host can be joined from here: same version and data, not
// full, not in a match.
bool FoundGameJoinable(const net::FoundHost& host);
// One entry of the find-a-game screen's list: a recent address (recent >=
// 0), a host found (found >= 0), or both when the host found answered from
// an address the recent one resolved to: then it is listed once, where the
// recent address is, with what the host said of itself.
struct FindEntry {
    int recent = -1;
    int found = -1;
};
constexpr int MaxFindEntries = 5 + net::MaxFoundHosts;
// The list: the recent addresses in their order (each with the first host
// found at one of its resolved addresses, matched by address and port),
// then the hosts found that no recent address names. Returns how many
// entries were filled (at most maxEntries).
int ListFindEntries(const net::AddressList* recentResolved, int recentCount, const net::FoundHost* found,
                    int foundCount, FindEntry* entries, int maxEntries);
// Why a host cannot be joined ("other version", "other data files", "in a
// match", "full"); "" when it can.
const char* FoundGameProblem(const net::FoundHost& host);
