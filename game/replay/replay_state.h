// The match snapshot as bytes in a replay file: every field of MatchSnapshot
// in its order, little-endian (int32 as 4 bytes, byte fields as 1), and read
// back only within the values the game itself can reach, so that a hostile
// file cannot put the rules out of their bounds.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/match/match_snapshot.h"

// Bytes of a snapshot in a file.
std::size_t ReplayStateBytes();
// Writes ReplayStateBytes() bytes.
void WriteReplayState(const MatchSnapshot& snapshot, std::uint8_t* out);
// Reads ReplayStateBytes() bytes; false (snapshot undefined) when a value is
// out of range.
bool ReadReplayState(const std::uint8_t* in, MatchSnapshot& snapshot);
