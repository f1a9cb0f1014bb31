// The match runner of a session: a match every machine plays through the
// rollback engine, with this machine's replay of it, the pictures asked for
// and the figures of every match so far.
#pragma once

#include "game/online/online_stats.h"
#include "net/packet.h"

// A joined machine: the host started a match, to be entered now.
bool OnlineMatchStarting();

// The match scene of a session: its first frame starts the match (the host
// sends it to everyone), every frame runs the engine and draws the present.
// When the match ends (Escape on the host, the host gone, out of step) the
// scene goes back to the title (the waiting screen on a joined machine).
void OnlineMatchScene();

// From the session service: a game packet's bytes from a machine of the
// session (read and checked here), and a machine whose link closed (0: the
// host).
void OnlinePacketArrived(int machine, const net::Payload& payload);
void OnlineMachineClosed(int machine);
// The host ends a match being played for everyone (the game is closing).
void EndOnlineMatchByHost();

// The seats this machine plays in the next match, a bit a seat (none: it
// watches): on the host from its screens as they are now, on a joined
// machine as the host last told it. False when not known (yet).
bool OnlineNextSeats(std::uint8_t& seats);
// The host, between matches: tells every joined machine the seats of the
// next match when they changed or a machine came or went (reliable). Run
// by the session service after each poll.
void TellOnlineSeats();
// A joined machine entered a session (again): nothing told yet.
void ForgetOnlineSeats();

// The figures of every match of the session so far.
const OnlineStats& OnlineTotals();
