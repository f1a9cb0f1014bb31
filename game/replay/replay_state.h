// The match snapshot as bytes in a replay file: every element of the match
// state list (match_state_list.h) in its order, little-endian (32-bit ones as
// 4 bytes, bytes and flags as 1, the snapshot's zero bytes as they lie), and
// read back only within the values the list allows, so that a hostile file
// cannot put the rules out of their bounds.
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
