// Online play as the game's scenes see it: the session of this machine (host
// or joined), the match run through the rollback engine, the lines the
// screens show about it. Without --host or --join nothing here is active and
// every scene is the local game's.
#pragma once
#include <cstdint>
#include <cstdio>

#include "game/online/online_options.h"
#include "game/online/online_stats.h"

// Opens the session the options ask for; true with nothing to do when they
// ask for none. False after one line on errors (the port cannot be had, the
// address is no address).
bool OpenOnline(const OnlineOptions& options, std::FILE* errors);
void CloseOnline();

bool OnlineHosting();
bool OnlineJoined();
// The joined machine was refused, or its host is gone: the session is over.
bool OnlineSessionOver();
// The joined machine was refused by the host (the game ends with code 2).
bool OnlineRefused();

// Takes what came in; run once a frame by every scene of a session.
void PumpOnline();

// The lines of the waiting screen: the machines of the session, then the
// last message (a refusal, the end of a match). Returns how many.
constexpr int OnlineLineCount = 6;
constexpr int OnlineLineSize = 80;
int OnlineScreenLines(char lines[OnlineLineCount][OnlineLineSize]);
// Machines in the session, this one included.
int OnlineMachineCount();

// A joined machine: the host started a match, to be entered now.
bool OnlineMatchStarting();

// The match scene of a session: its first frame starts the match (the host
// sends it to everyone), every frame runs the engine and draws the present.
// When the match ends (Escape on the host, the host gone, out of step) the
// scene goes back to the title (the waiting screen on a joined machine).
void OnlineMatchScene();

// The figures of every match of the session so far.
const OnlineStats& OnlineTotals();
