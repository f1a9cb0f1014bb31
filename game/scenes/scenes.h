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
// A joined machine's screen between matches (online_play.h).
void WaitingScene();
// The title, or the waiting screen on a joined machine; the match, or the
// match of a session; each serves the session first when there is one.
void TitleOrWaitingScene();
void LocalOrOnlineMatchScene();

// Entry n - 1 is the function of scene number n.
extern const SceneFunction gameScenes[SceneCount];
