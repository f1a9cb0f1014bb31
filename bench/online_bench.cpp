// The worst frame a rollback can cost in online play: the match loaded from
// a snapshot eight frames back, those eight frames of four players run again
// silently (each saved again, as the rollback engine does), the present one
// run with its effects and drawn.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "el/el.h"
#include "game/content/bg.h"
#include "game/content/sprite_manager.h"
#include "game/match/match_drawing.h"
#include "game/match/match_maps.h"
#include "game/match/match_scene.h"
#include "game/match/match_settings.h"
#include "game/match/match_state.h"
#include "game/match/round.h"
#include "game/match/trails.h"
#include "game/online/match_simulation.h"
#include "game/shell/random.h"
#include "game/shell/resources.h"

namespace {

// Four computer players well into a round on map 0, full trails.
void PrepareMatch() {
    elSystem::SetWarningBoxes(false);
    elDraw::Screen(640, 480, 1);
    el4D::SetColorKey(0.0f, 0.0f, 0.0f);
    elDraw::SetColorKey(elDraw::ColorKeyGreen);
    const char* const files[4] = {"data/spr0.spr", "data/spr1.spr", "data/spr2.spr", "data/spr3.spr"};
    for (int i = 0; i < 4; ++i) {
        if (spriteManager.LoadSprite(i, files[i]) != 1) std::abort();
    }
    gomiImage = elDraw::LoadObject("data/gomi.bmp", 2);
    bomFlat = el4D::Flat::Load("data/bom.bmp", 1);
    subFlat = el4D::Flat::Load("data/sub.bmp", 1);
    matchMusic = elMusic::LoadObject("data/bgm1.mid");
    bomSound = elSound::LoadObject("data/bom.wav", 1);
    mapBackground.CreateWork(640, 480);
    mapBackground.LoadTileSheet("data/mainback.bmp");
    PreloadMatchMaps();

    playerCount = 4;
    for (int i = 0; i < 4; ++i) playerIsCom[i] = 1;
    mapChoice = 0;
    SeedRandom(12345);
    roundInitialised = true;
    RoundInit();
    for (int p = 0; p < 4; ++p) {
        for (int j = 0; j < TrailSlots; ++j) {
            trails[p][j].x = 48 + 32 * (j % 16);
            trails[p][j].y = 80 + 110 * p + 32 * (j / 16);
        }
        trailCount[p] = 40;
        trailDistance[p] = 10;
        spriteTable[p].x = 600;
        spriteTable[p].y = 40 + 110 * p;
        spriteTable[p].direction = 2;
    }
    matchFrame = 100;  // no turn of the random headings in the next 8 frames
    spriteManager.UpdateAll(0);
}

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
    PrepareMatch();
    // Four humans: the seats' pads steer, nobody is the computer's.
    for (int i = 0; i < 4; ++i) playerIsCom[i] = 0;
    simulation.Save(0);
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    elSystem::ResetState();
    return 0;
}
