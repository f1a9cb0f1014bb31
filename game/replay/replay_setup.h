// The game's scene table as the replay options want it: with --replay FILE
// the replay's playback takes the title's place; otherwise the match scene
// is recorded, into the --record FILE or the default last-match.replay.
#pragma once
#include <cstdio>

#include "game/shell/replay_options.h"
#include "game/shell/scene_state.h"

// Fills scenes from the game's own table. Returns -1 when the game is to
// run; otherwise the exit code (2, a replay that cannot be played, after one
// line on errors).
int PrepareReplayScenes(const ReplayOptions& options, const SceneFunction game[SceneCount],
                        SceneFunction scenes[SceneCount], std::FILE* errors);
// The exit code after the game ran: its own, else 2 when a replay played
// back went its own way.
int ReplayExitCode(int gameExitCode);
