// The table the game's frame loop runs the scenes from, one function per
// scene number (see game/base/scene_state.h); each scene is declared in its
// own header, all of them included here.
#pragma once
#include "game/base/scene_state.h"
#include "game/match/match_scene.h"
#include "game/scenes/controller_setup_scene.h"
#include "game/scenes/map_select_scene.h"
#include "game/scenes/player_count_scene.h"
#include "game/scenes/player_kinds_scene.h"
#include "game/scenes/title_scene.h"
#include "game/scenes/waiting_scene.h"

// Entry n - 1 is the function of scene number n.
// The local game, exactly as it is.
extern const SceneFunction localScenes[SceneCount];
// The local game with every match recorded (replay_recorder.h).
extern const SceneFunction recordedScenes[SceneCount];
// A replay file played back in the title's place (replay_playback.h).
extern const SceneFunction playbackScenes[SceneCount];
// An online session, on the host and on a joined machine (online_session.h, online_match.h).
extern const SceneFunction hostScenes[SceneCount];
extern const SceneFunction joinedScenes[SceneCount];
