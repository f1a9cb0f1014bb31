// Reading the replay options from the command line: --record FILE and
// --replay FILE.
#pragma once
#include <cstdio>

#include "game/online/online_options.h"
#include "game/replay/replay_options.h"

// Takes argv[at] when it is --record or --replay (with the file name in
// argv[at + 1] or after '='): returns the arguments taken (1 or 2); 0 when it
// is neither; -1 after one line on errors when the name is missing or empty.
int ReadReplayOption(int argc, const char* const* argv, int at, ReplayOptions& options, std::FILE* errors,
                     const char* name);
// After every option: false, after one line on errors, for --record with
// --replay, or --replay with online play.
bool CheckReplayOptions(const ReplayOptions& options, const OnlineOptions& online, std::FILE* errors,
                        const char* name);
// The help's lines about replays.
void WriteReplayHelp(std::FILE* to);
