// Cost of one frame of every menu scene with the real data: the scene's pad
// reading, drawing and present into el's back buffer (there is no window, so
// no upload; the upload is frame_bench's BM_Present). The match frame is
// match_bench's.
#include <benchmark/benchmark.h>

#include "el/el.h"
#include "el/testing.h"
#include "game/app/startup.h"
#include "game/base/scene_state.h"
#include "game/match/match_settings.h"
#include "game/scenes/scenes.h"

namespace {

bool started = false;

void StartOnce() {
    if (started) return;
    started = true;
    elSystem::ResetState();
    elSystem::SetWarningBoxes(false);
    StartUp();
}

// The scene's entered frame once, then its ordinary frames.
void SceneFrames(benchmark::State& state, std::int32_t scene, SceneFunction function) {
    StartOnce();
    playerCount = 4;
    SwitchScene(scene);
    previousScene = scene;
    sceneEntered = 1;
    function();
    sceneEntered = 0;
    for (auto _ : state) {
        function();
        if (currentScene != scene) {
            state.SkipWithError("the scene switched away");
            break;
        }
    }
}

void BM_TitleScene(benchmark::State& state) { SceneFrames(state, SceneTitle, TitleScene); }
void BM_PlayerCountScene(benchmark::State& state) { SceneFrames(state, ScenePlayerCount, PlayerCountScene); }
void BM_PlayerKindsScene(benchmark::State& state) { SceneFrames(state, ScenePlayerKinds, PlayerKindsScene); }
void BM_ControllerSetupScene(benchmark::State& state) {
    SceneFrames(state, SceneControllerSetup, ControllerSetupScene);
}
void BM_MapSelectScene(benchmark::State& state) { SceneFrames(state, SceneMapSelect, MapSelectScene); }

BENCHMARK(BM_TitleScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayerCountScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayerKindsScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ControllerSetupScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapSelectScene)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
