// Each machine's replay of an online match, for a bug report above all (a
// match that went out of step): online-match.replay in the user's data
// folder, written as the frames are confirmed (through the one replay
// writer, replay_recorder.h) and made whole when the match ends or the game
// does (FinishRecording). A seat handed to the computer when its machine
// left is a leave record, so the file holds the whole match; a match of no
// confirmed frames leaves the replay before it as it was.
#pragma once
#include <cstdint>
#include <string>

#include "game/online/frame_input.h"

// Whether online replays can be kept in the data folder; false with the
// reason (checked once at start, for one warning).
bool CheckOnlineReplayFolder(std::string& reason);
// Starts the file with the state the match starts from (the present one).
void BeginOnlineReplay();
// Adds the frame's input, with the seats the computer plays on it; print:
// the fingerprint of the state after it, needed after every 60th frame
// (hasPrint false when unknown: the file then stops there).
void AddOnlineReplayFrame(const FrameInput& input, bool hasPrint, std::uint64_t print);
// Makes the file whole; its path, or null when none was kept (none was
// being written, it held no frames, or it could not be written: reason).
const char* FinishOnlineReplay(std::string& reason);
// Frames in the file so far.
std::uint32_t OnlineReplayFrames();
