// The game's replay options: --record FILE keeps each match played in FILE,
// --replay FILE plays FILE back. Without them the game is the local game,
// which keeps its last match as last-match.replay in the user's data folder.
#pragma once
#include <cstdio>

#include "game/shell/online_options.h"

struct ReplayOptions {
    const char* recordFile = nullptr;
    const char* replayFile = nullptr;
};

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
