// The replay options put to work: with --replay FILE the file is opened for
// playback; otherwise every match is recorded, into the --record FILE or the
// default last-match.replay.
#pragma once
#include <string>

#include "game/replay/replay_options.h"

// Returns -1 when the game is to run, line then empty or a warning that
// matches will not be kept ("cannot write the replay F: ...", "matches
// cannot be kept: ..."); otherwise the exit code (2, a replay that cannot
// be played) with line saying why. The program prints the line.
int SetUpReplays(const ReplayOptions& options, std::string& line);
// The exit code after the game ran: its own, else 2 when a replay played
// back went its own way.
int ReplayExitCode(int gameExitCode);
