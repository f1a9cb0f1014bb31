// Scene numbers and the shell variables through which scenes hand over.
#pragma once
#include <cstdint>

constexpr std::int32_t SceneMatch = 1;
constexpr std::int32_t SceneTitle = 2;
constexpr std::int32_t ScenePlayerCount = 3;
constexpr std::int32_t ScenePlayerKinds = 4;
constexpr std::int32_t SceneControllerSetup = 5;
constexpr std::int32_t SceneMapSelect = 6;
constexpr int SceneCount = 6;

// Scene number to run each frame; 0 = none.
extern std::int32_t currentScene;
// The scene number at the end of the previous frame; 0 = a switch was asked for.
extern std::int32_t previousScene;
// 1 in the first frame a scene runs after a switch.
extern std::int32_t sceneEntered;
// 1 while the game is the active application.
extern std::int32_t appActive;
// 0 running, 1 asked to close from outside, 2 elSystem::Shutdown has run.
extern std::int32_t closeState;

// The variables above back to their program-start values.
void ResetSceneState();

// A scene function; table entry n - 1 runs for scene number n.
using SceneFunction = void (*)();

// The switch: the new scene runs from the next frame on, entered.
inline void SwitchScene(std::int32_t scene) {
    currentScene = scene;
    previousScene = 0;
}
