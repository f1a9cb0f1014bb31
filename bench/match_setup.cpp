// The set-up of a match of four computer players shared by the benchmarks
// of the match, its snapshot and online play.
#include "bench/match_setup.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "el/el.h"
#include "el/testing.h"
#include "game/base/random.h"
#include "game/base/resources.h"
#include "game/content/bg.h"
#include "game/content/sprite_manager.h"
#include "game/match/match_maps.h"
#include "game/match/match_scene.h"
#include "game/match/match_settings.h"
#include "game/match/match_state.h"
#include "game/match/round.h"
#include "game/match/trails.h"

namespace {
// The match state right after the content is loaded, before any set-up:
// where every played match starts, whatever ran before it.
MatchSnapshot loadedState;
bool contentLoaded = false;

void LoadMatchContent() {
    if (contentLoaded) return;
    contentLoaded = true;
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
    if (gomiImage == 0 || bomFlat == 0 || subFlat == 0) std::abort();
    mapBackground.CreateWork(640, 480);
    mapBackground.LoadTileSheet("data/mainback.bmp");
    PreloadMatchMaps();
    SaveMatchState(loadedState);
}
}  // namespace

void PrepareFourComputerMatch() {
    LoadMatchContent();
    LoadMatchState(loadedState);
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

// Found by playing these seeds: all four run with full trails at these ages,
// early and late in the match, at several win counts, on two maps.
const PlayedMatch playedMatches[PlayedMatchCount] = {
    {"seed6_map0_frame940", 6, 0, 940},     {"seed6_map0_frame14770", 6, 0, 14770},
    {"seed6_map0_frame18900", 6, 0, 18900}, {"seed6_map0_frame19020", 6, 0, 19020},
    {"seed4_map1_frame15520", 4, 1, 15520},
};

bool FourRunningTrailsFull() {
    if (spriteManager.roundAlive != 4) return false;
    for (int p = 0; p < 4; ++p) {
        if (ActiveTrailSlots(p) != TrailSlots) return false;
    }
    return true;
}

bool CapturePlayedMatch(const PlayedMatch& match, MatchSnapshot& state) {
    LoadMatchContent();
    LoadMatchState(loadedState);
    playerCount = 4;
    for (int i = 0; i < 4; ++i) playerIsCom[i] = 1;
    mapChoice = match.map;
    SeedRandom(match.seed);
    matchState = 1;
    roundInitialised = false;
    // The computer players read no pad: no key is pressed in any frame.
    const MatchInput noKeys{};
    for (int f = 0; f < match.frames; ++f) RunMatchFrameSilently(noKeys);
    SaveMatchState(state);
    return FourRunningTrailsFull();
}

int RunBenchmarks(int argc, char** argv) {
    ::benchmark::Initialize(&argc, argv);
    // An unknown argument returns 1 before any benchmark has run.
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    elSystem::ResetState();
    return 0;
}
