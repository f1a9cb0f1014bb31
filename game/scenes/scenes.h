// The six scene functions, one per scene number (see game/shell/scene_state.h).
#pragma once

void MatchScene();
void TitleScene();
void PlayerCountScene();
void PlayerKindsScene();
void ControllerSetupScene();
void MapSelectScene();
