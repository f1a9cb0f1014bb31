// The table the game's frame loop runs the scenes from, one function per
// scene number (see game/shell/scene_state.h); each scene is declared in its
// own header, all of them included here.
#pragma once
#include "game/match/match_scene.h"
#include "game/scenes/controller_setup_scene.h"
#include "game/scenes/map_select_scene.h"
#include "game/scenes/online_scenes.h"
#include "game/scenes/player_count_scene.h"
#include "game/scenes/player_kinds_scene.h"
#include "game/scenes/title_scene.h"
#include "game/scenes/waiting_scene.h"
#include "game/shell/scene_state.h"

// Entry n - 1 is the function of scene number n.
extern const SceneFunction gameScenes[SceneCount];
