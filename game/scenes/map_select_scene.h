// The map select (scene SceneMapSelect): each map as the match will show it,
// or random on black.
#pragma once

void MapSelectScene();
