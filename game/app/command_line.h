// The game's command line, read against its one option table (the display,
// the figures, replays, online play). Without options the game runs exactly
// as always (full screen, no figures, the local game).
#pragma once
#include <cstdio>

#include "game/online/online_options.h"
#include "game/replay/replay_options.h"

struct GameOptions {
    bool window = false;        // an ordinary window instead of the full-screen pop-up
    bool frameStats = false;    // frame period figures on standard error at exit
    bool integerScale = false;  // full screen at whole-number scales only
    bool sharpScale = false;    // kept for old command lines; changes nothing
    OnlineOptions online;       // --host, --join and theirs
    ReplayOptions replay;       // --record, --replay
};

// The options the game was started with.
extern GameOptions gameOptions;

// Reads the arguments into options. Returns -1 when the game is to run;
// otherwise the exit code, after writing what was asked: 0 after the help
// (to output) or the version (to output), 2 after an unknown option or an
// argument, which gets a one-line error and the usage (to errors).
int ReadGameOptions(int argc, const char* const* argv, GameOptions& options, std::FILE* output,
                    std::FILE* errors);
