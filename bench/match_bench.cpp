// Cost of the real match: one frame of four computer players with full
// trails (the rules, then DrawMatch into el's back buffer, no upload), its
// drawing and its trails alone, over several states: the neat one (trail
// squares laid in rows) and states captured from played matches at several
// ages. Each iteration starts from the same state, so every iteration
// computes the same frame, and each frame puts back what the one before
// drew over the map, as in a match.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/match_setup.h"
#include "el/el.h"
#include "el/testing.h"
#include "game/base/random.h"
#include "game/base/resources.h"
#include "game/content/bg.h"
#include "game/content/sprite_manager.h"
#include "game/match/match_drawing.h"
#include "game/match/match_scene.h"
#include "game/match/match_snapshot.h"
#include "game/match/match_state.h"
#include "game/match/trails.h"

namespace {

// The neat state first, then the played ones in playedMatches' order.
constexpr int StateCount = 1 + PlayedMatchCount;
MatchSnapshot states[StateCount];
std::string stateNames[StateCount];

// A frame of the rules from the state, leaving what DrawMatch draws.
void RulesFrom(int state) {
    LoadMatchState(states[state]);
    MatchRules();
}

void BM_MatchFrame(benchmark::State& state, int s) {
    for (auto _ : state) {
        LoadMatchState(states[s]);
        MatchPlay();
        benchmark::DoNotOptimize(elDraw::BackBuffer()[240 * 640 + 320]);
    }
    if (!FourRunningTrailsFull()) state.SkipWithError("a player went out: not the frame meant");
}

void BM_MatchRules(benchmark::State& state, int s) {
    for (auto _ : state) {
        RulesFrom(s);
        benchmark::DoNotOptimize(spriteTable[0].x);
    }
    if (!FourRunningTrailsFull()) state.SkipWithError("a player went out: not the frame meant");
}

void BM_DrawMatch(benchmark::State& state, int s) {
    RulesFrom(s);
    for (auto _ : state) {
        DrawMatch();
        benchmark::DoNotOptimize(elDraw::BackBuffer()[240 * 640 + 320]);
    }
}

// The trail squares of the four players as DrawMatch draws them, over the
// map drawn once before (and wholly put back, as the upload reads it).
void BM_DrawTrails(benchmark::State& state, int s) {
    RulesFrom(s);
    DrawMatch();
    benchmark::DoNotOptimize(elDraw::BackBuffer());
    for (auto _ : state) {
        for (int i = 0; i < 4; ++i) DrawTrails(i);
        benchmark::ClobberMemory();
    }
}

// The reference for the trails: the same squares, cut to the screen, copied
// plainly into a frame of this program's own from a copy of the square's
// pixels: a whole row as two 16-pixel vector moves (AVX-512 or AVX2 where
// the processor has it, as el's), a cut one with memcpy.
alignas(64) std::uint32_t plainFrame[640 * 480];
alignas(64) std::uint32_t plainSquare[32 * 32];
// Sixteen pixels at any 4-byte boundary: one vector move.
using SixteenPixels = std::uint32_t __attribute__((vector_size(64), aligned(4)));

#if defined(__x86_64__) && !defined(__clang__)
__attribute__((target_clones("avx512f", "avx2", "default")))
#endif
void PlainSquare(int left, int top) {
    const int x0 = left < 0 ? 0 : left, x1 = left + 32 > 640 ? 640 : left + 32;
    const int y0 = top < 0 ? 0 : top, y1 = top + 32 > 480 ? 480 : top + 32;
    if (x0 >= x1) return;
    const std::uint32_t* s = plainSquare + (y0 - top) * 32 + (x0 - left);
    std::uint32_t* d = plainFrame + y0 * 640 + x0;
    if (x1 - x0 == 32) {
        for (int y = y0; y < y1; ++y, s += 32, d += 640) {
            auto* to = reinterpret_cast<SixteenPixels*>(d);
            const auto* from = reinterpret_cast<const SixteenPixels*>(s);
            to[0] = from[0];
            to[1] = from[1];
        }
    } else {
        for (int y = y0; y < y1; ++y, s += 32, d += 640)
            std::memcpy(d, s, static_cast<std::size_t>(x1 - x0) * 4);
    }
}

void BM_PlainTrailCopies(benchmark::State& state, int s) {
    RulesFrom(s);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) plainSquare[y * 32 + x] = elDraw::ReadObjectPixel(gomiImage, x, y);
    }
    for (auto _ : state) {
        for (int p = 0; p < 4; ++p) {
            for (int j = 0; j < ActiveTrailSlots(p); ++j)
                PlainSquare(trails[p][j].x - 16, trails[p][j].y - 16);
        }
        benchmark::ClobberMemory();
    }
}

// The parts of DrawMatch in the neat state, to see where the time goes.
void BM_DrawMatchClearAndMap(benchmark::State& state) {
    RulesFrom(0);
    for (auto _ : state) {
        elDraw::ClearScreen();
        mapBackground.Draw();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawMatchClearAndMap)->Unit(benchmark::kMicrosecond);

void BM_DrawMatchFigures(benchmark::State& state) {
    RulesFrom(0);
    for (auto _ : state) {
        spriteManager.DrawAll();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawMatchFigures)->Unit(benchmark::kMicrosecond);

// Each benchmark once per state: Name/neat, Name/seed6_map0_frame940, ...
void RegisterPerState(const char* name, void (*run)(benchmark::State&, int)) {
    for (int s = 0; s < StateCount; ++s) {
        const std::string full = std::string(name) + "/" + stateNames[s];
        benchmark::RegisterBenchmark(full.c_str(), run, s)->Unit(benchmark::kMicrosecond);
    }
}

void PrepareStates() {
    PrepareFourComputerMatch();
    playerWins[0] = 3;
    playerWins[1] = 12;
    playerWins[2] = 7;
    playerWins[3] = 0;
    SaveMatchState(states[0]);
    stateNames[0] = "neat";
    for (int i = 0; i < PlayedMatchCount; ++i) {
        const PlayedMatch& m = playedMatches[i];
        if (!CapturePlayedMatch(m, states[1 + i])) {
            std::fprintf(stderr, "%s: not four running with full trails\n", m.name);
            std::exit(1);
        }
        stateNames[1 + i] = m.name;
    }
    RegisterPerState("BM_MatchFrame", BM_MatchFrame);
    RegisterPerState("BM_MatchRules", BM_MatchRules);
    RegisterPerState("BM_DrawMatch", BM_DrawMatch);
    RegisterPerState("BM_DrawTrails", BM_DrawTrails);
    RegisterPerState("BM_PlainTrailCopies", BM_PlainTrailCopies);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    PrepareStates();
    return RunBenchmarks(argc, argv);
}
