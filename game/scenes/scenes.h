// The six scene functions, one per scene number (see game/shell/scene_state.h),
// and the table the game's frame loop runs them from.
#pragma once
#include "game/shell/scene_state.h"

void MatchScene();
void TitleScene();
void PlayerCountScene();
void PlayerKindsScene();
void ControllerSetupScene();
void MapSelectScene();

// Entry n - 1 is the function of scene number n.
extern const SceneFunction gameScenes[SceneCount];
