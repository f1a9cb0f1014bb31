// What the command line asks of replays: --record FILE keeps each match
// played in FILE, --replay FILE plays FILE back. Without them the game keeps
// its last match as last-match.replay in the user's data folder.
#pragma once

struct ReplayOptions {
    const char* recordFile = nullptr;
    const char* replayFile = nullptr;
};
