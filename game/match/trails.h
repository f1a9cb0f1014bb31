// Trails and collisions: each player's ring of its 32 newest trail squares,
// the dropping of squares and the tests that put a player out.
#pragma once
#include <cstdint>

#include "game/match/match_settings.h"

struct TrailSegment {
    std::int32_t x;  // centre
    std::int32_t y;
    std::int32_t w;  // always 32
    std::int32_t h;  // always 32
};

constexpr int TrailSlots = 32;
// Pixels run per trail square, and how far behind the figure it lies.
constexpr std::int32_t TrailSpacing = 32;

// Row i is player i's ring; built at program start at (-128, -128), 32 x 32.
extern TrailSegment trails[MaxPlayers][TrailSlots];
// Squares dropped by the player this round; the next goes to slot count mod 32.
extern std::int32_t trailCount[MaxPlayers];
// Pixels run since the last square.
extern std::int32_t trailDistance[MaxPlayers];

// Puts every square back to its program-start value.
void BuildTrailTable();
// The squares, the counts and the distances back to their program-start values.
void ResetTrails();
// The player's active slots: 0 .. min(trailCount, 32) - 1.
int ActiveTrailSlots(int player);

// One square 32 pixels behind the figure once it has run more than 32.
void DropTrail(int player);
// The figure against every active square of every player of the round.
bool HitsTrail(int player);
// The map tile at the figure's reference tile plus the offsets is a wall.
bool HitsWall(int player, int columnOffset, int rowOffset);
// A box around the figure moved by the offsets, widened by the extras,
// against every active square. The point wraps into 1..640 x 1..480.
bool ProbeTrail(int player, int offsetX, int offsetY, int extraWidth, int extraHeight);
// dx < |a1 + a2| and dy < |b1 + b2|.
bool RectsOverlap(std::int32_t dx, std::int32_t dy, std::int32_t a1, std::int32_t b1, std::int32_t a2,
                  std::int32_t b2);
