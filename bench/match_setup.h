// The match the match benchmarks measure, and their common main.
#pragma once

// Four computer players well into a round on map 0, full trails, with the
// match's images, music, sound and maps loaded; aborts when they do not load.
void PrepareFourComputerMatch();

// Runs the benchmarks the command line names, then resets el; main's result.
int RunBenchmarks(int argc, char** argv);
