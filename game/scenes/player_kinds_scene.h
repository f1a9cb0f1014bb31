// Human or computer for each player in the match (scene ScenePlayerKinds).
#pragma once

void PlayerKindsScene();
