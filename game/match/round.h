// The set-up of a round and a player going out of it.
#pragma once
#include <cstdint>

struct StartPlace {
    std::int32_t x;
    std::int32_t y;
    std::int32_t direction;
};
// Start positions and headings of the four figures.
extern const StartPlace startPlaces[4];

// Timer, players, visibility, trails, start places, match music and map.
void RoundInit();
// Hides the figure, marks the player out where it stands, counts it off and
// plays the explosion.
void PlayerGoesOut(int player);
