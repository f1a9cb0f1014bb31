// The shell variables' storage.
#include "game/base/scene_state.h"

// Holds the scene and shell variables, which start at 0, the value ResetSceneState gives back to
// them.
std::int32_t currentScene = 0;
std::int32_t previousScene = 0;
std::int32_t sceneEntered = 0;
std::int32_t appActive = 0;
std::int32_t closeState = 0;

void ResetSceneState() { currentScene = previousScene = sceneEntered = appActive = closeState = 0; }
