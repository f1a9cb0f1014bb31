// The session service: this machine's session (host or joined) as the
// options ask for it, served once a frame; what came in goes to the match
// runner (online_match.h) and the status text (online_status.h). Without
// --host or --join nothing here is active.
#pragma once
#include <cstddef>
#include <cstdio>

#include "game/online/online_options.h"
#include "game/online/recent_hosts.h"
#include "net/session.h"

// Opens the session the options ask for; true with nothing to do when they
// ask for none. False after one line on errors (the port cannot be had, the
// address is no address).
bool OpenOnline(const OnlineOptions& options, std::FILE* errors);
void CloseOnline();

bool OnlineHosting();
bool OnlineJoined();

// The state this machine is in. A joined machine joins; with no answer it
// asks again every few seconds (RetryOnlineJoin asks at once) until a host
// answers or the player leaves; then it is in the session, refused, or its
// host is gone (over).
// A joined machine started without an address first finds a game.
enum class OnlineState { Off, Hosting, Finding, Joining, NoAnswer, InSession, Refused, Over };
OnlineState OnlineStateNow();
// The joined machine was refused, or its host is gone: the session is over.
bool OnlineSessionOver();
// The joined machine was refused by the host.
bool OnlineRefused();
// Joined, refused or after the host left: asks the host again now.
void RetryOnlineJoin();
// Joins asked so far (the first one included).
int OnlineJoinTries();
// Finding a game: joins the host at address (ADDRESS[:PORT], [IPv6]:PORT,
// a host name); false with why in error (the address layer's words, without
// the address) when it is no address or the port cannot be had.
bool JoinOnlineAt(const char* address, char* error, std::size_t errorSize);
// The code the next join proves (a private session's; empty: none), as the
// find-a-game screen takes it from the player. Never written anywhere.
void SetOnlineJoinCode(const char* code);
// The host refused the join started on the find-a-game screen for its code
// (it wants one, or another): the state is Finding again, with the refusal
// as the message. True once after each such refusal.
bool TakeOnlineCodeRefusal();
// The addresses joined lately (read when the session opened).
const RecentHosts& OnlineRecentHosts();
// The game's exit code after a session: 2 when the last answer of a host
// was a refusal (also one that brought the player back to find a game), 3 when no host ever answered, else
// gameExit.
int OnlineExitCode(int gameExit);

// Takes what came in; run once a frame by every scene of a session.
void PumpOnline();

// Machines in the session, this one included.
int OnlineMachineCount();

// The session itself, for the match runner and the status text.
net::Session& OnlineSessionLink();
const OnlineOptions& OnlineOptionsInUse();
const char* OnlineJoinAddress();
