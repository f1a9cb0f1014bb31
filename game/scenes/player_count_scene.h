// The choice of two, three or four players (scene ScenePlayerCount).
#pragma once

void PlayerCountScene();
