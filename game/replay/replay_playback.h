// Playing a replay back, full screen like the match: the recorded input of
// every frame through the match rules, checked against the recorded
// fingerprints. Space pauses and goes on, Right steps one frame while
// paused (held, it repeats), Escape ends the game. At the end of the replay
// the last frame stays on the screen, and one line on standard output says
// that it ended.
#pragma once
#include <string>

// Reads and checks the file. Returns -1 when it can be played; otherwise
// the exit code, 2, with the line saying why ("FILE: not a replay file").
int OpenReplay(const char* path, std::string& line);
// The scene that plays the opened replay (it takes the title's place).
void ReplayScene();
// 0, or 2 once a fingerprint differed and playback stopped.
extern int replayExitCode;
// Frames played so far (tests).
int ReplayFramesPlayed();
