// Cost of the match snapshot: saving and loading it, its fingerprint, and
// the worst rerun online play asks for: a load and 8 frames of four computer
// players with music, sound and drawing held back.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/match_setup.h"

#include "game/content/sprite_manager.h"
#include "game/match/match_scene.h"
#include "game/match/match_snapshot.h"
#include "game/match/match_state.h"

namespace {

MatchSnapshot saved;

void BM_SaveMatchState(benchmark::State& state) {
    MatchSnapshot s;
    for (auto _ : state) {
        SaveMatchState(s);
        benchmark::DoNotOptimize(s);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SaveMatchState)->Unit(benchmark::kNanosecond);

void BM_LoadMatchState(benchmark::State& state) {
    for (auto _ : state) {
        LoadMatchState(saved);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LoadMatchState)->Unit(benchmark::kNanosecond);

void BM_MatchFingerprint(benchmark::State& state) {
    for (auto _ : state) { benchmark::DoNotOptimize(MatchFingerprint(saved)); }
}
BENCHMARK(BM_MatchFingerprint)->Unit(benchmark::kNanosecond);

void BM_LoadAndEightSilentFramesFourComputers(benchmark::State& state) {
    const MatchInput input{};
    for (auto _ : state) {
        LoadMatchState(saved);
        for (int f = 0; f < 8; ++f) RunMatchFrameSilently(input);
        benchmark::DoNotOptimize(spriteTable[0].x);
    }
    if (spriteManager.roundAlive != 4) state.SkipWithError("a player went out: not the frames meant");
}
BENCHMARK(BM_LoadAndEightSilentFramesFourComputers)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    PrepareFourComputerMatch();
    SaveMatchState(saved);
    return RunBenchmarks(argc, argv);
}
