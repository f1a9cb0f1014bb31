// Empty scenes until the real ones are written.
#include "game/scenes/scenes.h"

void MatchScene() {}
void TitleScene() {}
void PlayerCountScene() {}
void PlayerKindsScene() {}
void ControllerSetupScene() {}
void MapSelectScene() {}
