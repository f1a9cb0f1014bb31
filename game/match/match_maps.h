// The round's map, read from its file and kept: a rerun of a round's set-up
// (rules running silently, match_effects.h) takes the kept tiles and reads
// no file, so a rewind needs no disk and allocates nothing.
#pragma once
#include <cstdint>

// Map m (0..4) into mapBackground's tiles. With the effects on, from its file
// (a file that cannot be opened leaves the map as it was) and kept; while
// they are held, from what was kept, the file only when nothing is kept yet.
void LoadMatchMap(int m);
// Reads and keeps all five maps now (before a run that reruns frames).
void PreloadMatchMaps();
// A 64-bit hash of the five kept maps (each read first when not kept yet)
// and of the four figures' frame tables as their files give them: the game
// data the rules read. Reads files; not for a frame.
std::uint64_t MatchContentHash();
