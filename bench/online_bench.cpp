// The worst frame a rollback can cost in online play: the match loaded from
// a snapshot eight frames back, those eight frames of four players run again
// silently (each saved again, as the rollback engine does), the present one
// run with its effects and drawn.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/match_setup.h"

#include "game/content/sprite_manager.h"
#include "game/match/match_drawing.h"
#include "game/match/match_scene.h"
#include "game/match/match_settings.h"
#include "game/online/match_simulation.h"

namespace {

MatchSimulation simulation;

// Four human seats whose pads come through the seam, as from four machines
// (running straight on: nobody goes out in these frames).
const FrameInput neutral{};

void BM_RollbackEightFramesAndDraw(benchmark::State& state) {
    for (auto _ : state) {
        simulation.Load(0);
        for (int f = 0; f < 8; ++f) {
            simulation.Run(neutral, false);
            simulation.Save(f + 1);
        }
        simulation.Run(neutral, true);
        simulation.Save(9);
        DrawMatch();
        benchmark::DoNotOptimize(spriteTable[0].x);
    }
    if (spriteManager.roundAlive != 4) state.SkipWithError("a player went out: not the frames meant");
}
BENCHMARK(BM_RollbackEightFramesAndDraw)->Unit(benchmark::kMicrosecond);

// The same without a rollback: one frame run and drawn, for comparison.
void BM_OneFrameAndDraw(benchmark::State& state) {
    for (auto _ : state) {
        simulation.Load(0);
        simulation.Run(neutral, true);
        simulation.Save(1);
        DrawMatch();
        benchmark::DoNotOptimize(spriteTable[0].x);
    }
}
BENCHMARK(BM_OneFrameAndDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    PrepareFourComputerMatch();
    // Four humans: the seats' pads steer, nobody is the computer's.
    for (int i = 0; i < 4; ++i) playerIsCom[i] = 0;
    simulation.Save(0);
    return RunBenchmarks(argc, argv);
}
