// The way of playing the command line asks for (local, a replay played back,
// an online session as host or joined), picked once before the first frame:
// its own scene table, and whatever it opens first.
#pragma once
#include <cstdio>

#include "game/app/command_line.h"
#include "game/base/scene_state.h"

struct PlayMode {
    const SceneFunction* scenes = nullptr;  // null: the game does not run
    int exitCode = 0;                       // when it does not run
    bool online = false;
};

PlayMode PickPlayMode(const GameOptions& options, std::FILE* errors);
