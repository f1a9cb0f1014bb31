// The computer player: runs straight on, now and then switches speed, takes
// a random heading every 60 frames and otherwise turns away from a trail or
// a wall just ahead.
#pragma once
#include <cstdint>

#include "game/match/match_settings.h"

// One counter for all computer players, +1 at every ComSteer; never reset.
extern std::int32_t comTimer;
// Per player: 0 slow (3 pixels a frame), 1 fast (6); never reset.
extern std::int32_t comFast[MaxPlayers];

// Frames between the computer players' random headings.
constexpr std::int32_t ComTurnPeriod = 60;
// Turns tried in one frame before the heading is set to down.
constexpr int ComMaxTries = 6;

void ComSteer(int player);
// comTimer and comFast back to their program-start values.
void ResetComPlayer();
