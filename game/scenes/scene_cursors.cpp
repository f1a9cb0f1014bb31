// Storage and start values of the menu scenes' cursors.
#include "game/scenes/scene_cursors.h"

std::int32_t titleCursor = 0;
std::int32_t countCursor = 0;
std::int32_t kindCursor = 0;
std::int32_t setupCursor = 0;

void ResetSceneCursors() { titleCursor = countCursor = kindCursor = setupCursor = 0; }
