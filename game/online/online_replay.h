// Each machine's replay of an online match, for a bug report above all (a
// match that went out of step): online-match.replay in the user's data
// folder, written as the frames are confirmed and made whole when the match
// ends. The replay file has no word for a seat handed to the computer, so
// it stops at the frame a machine left.
#pragma once
#include <cstdint>

#include "game/online/frame_input.h"

// Starts the file with the state the match starts from (the present one).
void BeginOnlineReplay();
// Adds the frame's input; print: the fingerprint of the state after it,
// needed after every 60th frame (0 when unknown: the file then stops).
void AddOnlineReplayFrame(const FrameInput& input, bool hasPrint, std::uint64_t print);
// Stops adding frames (the file is made whole at the end).
void StopOnlineReplay();
// Makes the file whole; its path, or null when none was kept.
const char* FinishOnlineReplay();
// Frames in the file so far.
std::uint32_t OnlineReplayFrames();
