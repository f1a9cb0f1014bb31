// Cost of the real match: one frame of four computer players with full
// trails (the rules, then DrawMatch into el's back buffer, no upload), and
// the rules alone. Each iteration starts from the same saved state, so every
// iteration computes the same frame.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/match_setup.h"

#include <cstring>

#include "common/input/key_config.h"
#include "el/el.h"
#include "el/testing.h"
#include "game/base/random.h"
#include "game/content/bg.h"
#include "game/content/sprite_manager.h"
#include "game/match/com_player.h"
#include "game/match/match_drawing.h"
#include "game/match/match_scene.h"
#include "game/match/match_settings.h"
#include "game/match/match_state.h"
#include "game/match/motion.h"
#include "game/match/trails.h"

namespace {

// Everything a frame changes, saved once and put back before each frame.
struct Saved {
    TrailSegment trails[MaxPlayers][TrailSlots];
    std::int32_t trailCount[MaxPlayers], trailDistance[MaxPlayers], lastMoveDir[MaxPlayers];
    std::int32_t x[MaxPlayers], y[MaxPlayers], direction[MaxPlayers], sortKey[MaxPlayers];
    std::int32_t frameTimer[MaxPlayers], animStep[MaxPlayers], currentFrame[MaxPlayers];
    std::int32_t comFast[MaxPlayers], playerWins[MaxPlayers];
    std::uint8_t playerOut[MaxPlayers];
    bool visible[MaxPlayers];
    std::int32_t roundAlive, comTimer, matchFrame, roundEndTimer;
    std::uint32_t seed;
} saved;

void Save() {
    std::memcpy(saved.trails, trails, sizeof trails);
    for (int i = 0; i < MaxPlayers; ++i) {
        const CSprite& s = spriteTable[i];
        saved.trailCount[i] = trailCount[i];
        saved.trailDistance[i] = trailDistance[i];
        saved.lastMoveDir[i] = lastMoveDir[i];
        saved.x[i] = s.x;
        saved.y[i] = s.y;
        saved.direction[i] = s.direction;
        saved.sortKey[i] = s.sortKey;
        saved.frameTimer[i] = s.frameTimer;
        saved.animStep[i] = s.animStep;
        saved.currentFrame[i] = s.currentFrame;
        saved.visible[i] = s.visible;
        saved.comFast[i] = comFast[i];
        saved.playerWins[i] = playerWins[i];
        saved.playerOut[i] = playerOut[i];
    }
    saved.roundAlive = spriteManager.roundAlive;
    saved.comTimer = comTimer;
    saved.matchFrame = matchFrame;
    saved.roundEndTimer = roundEndTimer;
    saved.seed = randomSeed;
}

void Restore() {
    std::memcpy(trails, saved.trails, sizeof trails);
    for (int i = 0; i < MaxPlayers; ++i) {
        CSprite& s = spriteTable[i];
        trailCount[i] = saved.trailCount[i];
        trailDistance[i] = saved.trailDistance[i];
        lastMoveDir[i] = saved.lastMoveDir[i];
        s.x = saved.x[i];
        s.y = saved.y[i];
        s.direction = saved.direction[i];
        s.sortKey = saved.sortKey[i];
        s.frameTimer = saved.frameTimer[i];
        s.animStep = saved.animStep[i];
        s.currentFrame = saved.currentFrame[i];
        s.visible = saved.visible[i];
        comFast[i] = saved.comFast[i];
        playerWins[i] = saved.playerWins[i];
        playerOut[i] = saved.playerOut[i];
    }
    spriteManager.roundAlive = saved.roundAlive;
    comTimer = saved.comTimer;
    matchFrame = saved.matchFrame;
    roundEndTimer = saved.roundEndTimer;
    randomSeed = saved.seed;
}

// Four computer players in a running round on map 0, each with 32 trail
// squares laid in two rows, figures in the open on the right.
void PrepareMatch() {
    PrepareFourComputerMatch();
    playerWins[0] = 3;
    playerWins[1] = 12;
    playerWins[2] = 7;
    playerWins[3] = 0;
    Save();
}

void BM_MatchFrameFourComputers(benchmark::State& state) {
    for (auto _ : state) {
        Restore();
        MatchPlay();
        benchmark::DoNotOptimize(elDraw::BackBuffer()[240 * 640 + 320]);
    }
    if (spriteManager.roundAlive != 4) state.SkipWithError("a player went out: not the frame meant");
}
BENCHMARK(BM_MatchFrameFourComputers)->Unit(benchmark::kMicrosecond);

void BM_MatchRulesFourComputers(benchmark::State& state) {
    for (auto _ : state) {
        Restore();
        MatchRules();
        benchmark::DoNotOptimize(spriteTable[0].x);
    }
    if (spriteManager.roundAlive != 4) state.SkipWithError("a player went out: not the frame meant");
}
BENCHMARK(BM_MatchRulesFourComputers)->Unit(benchmark::kMicrosecond);

void BM_DrawMatchFullTrails(benchmark::State& state) {
    Restore();
    MatchRules();
    for (auto _ : state) {
        DrawMatch();
        benchmark::DoNotOptimize(elDraw::BackBuffer()[240 * 640 + 320]);
    }
}
BENCHMARK(BM_DrawMatchFullTrails)->Unit(benchmark::kMicrosecond);

// The parts of DrawMatch, to see where the time goes.
void BM_DrawMatchClearAndMap(benchmark::State& state) {
    for (auto _ : state) {
        elDraw::ClearScreen();
        mapBackground.Draw();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawMatchClearAndMap)->Unit(benchmark::kMicrosecond);

void BM_DrawMatchTrails(benchmark::State& state) {
    Restore();
    for (auto _ : state) {
        for (int i = 0; i < 4; ++i) DrawTrails(i);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawMatchTrails)->Unit(benchmark::kMicrosecond);

void BM_DrawMatchFigures(benchmark::State& state) {
    Restore();
    for (auto _ : state) {
        spriteManager.DrawAll();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawMatchFigures)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    PrepareMatch();
    return RunBenchmarks(argc, argv);
}
