// The match the match benchmarks measure, and their common main.
#pragma once
#include <cstdint>

#include "game/match/match_snapshot.h"

// Four computer players well into a round on map 0, full trails, with the
// match's images, music, sound and maps loaded; aborts when they do not load.
void PrepareFourComputerMatch();

// A state of a played match: four computer players on a map from a seed,
// played silently from the first frame for so many frames (the age).
struct PlayedMatch {
    const char* name;
    std::uint32_t seed;
    std::int32_t map;
    std::int32_t frames;
};
// Ages at which all four still run and every trail has its 32 squares.
constexpr int PlayedMatchCount = 5;
extern const PlayedMatch playedMatches[PlayedMatchCount];

// Plays the match (after PrepareFourComputerMatch, which loads the content)
// and saves its state at the age. The same match gives the same state on
// every run. False when the state is not four running with full trails (the
// rules changed: choose other ages).
bool CapturePlayedMatch(const PlayedMatch& match, MatchSnapshot& state);

// Whether all four run and every trail has its 32 squares.
bool FourRunningTrailsFull();

// Runs the benchmarks the command line names, then resets el; main's result.
int RunBenchmarks(int argc, char** argv);
