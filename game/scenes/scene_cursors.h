// The cursors of the menu scenes; each is set to 0 when its scene is entered.
#pragma once
#include <cstdint>

// Title item: 0 start, 1 controller set-up, 2 exit.
extern std::int32_t titleCursor;
// Player-count item: 0 two players, 1 three, 2 four.
extern std::int32_t countCursor;
// Player-kinds row, 0 to playerCount - 1.
extern std::int32_t kindCursor;
// Controller set-up row: 0 to 3 the players, 4 the back item.
extern std::int32_t setupCursor;
// Every cursor back to its program-start value.
void ResetSceneCursors();
