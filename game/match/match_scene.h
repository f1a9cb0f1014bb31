// The match scene: a seeding frame, then playing frames in a fixed order.
// MatchScene itself is declared with the other scenes.
#pragma once
#include <cstdint>

// The scene's first frame: seeds the random generator from the clock.
// Returns the next matchState (1).
std::int32_t MatchSeed();
// One playing frame: the rules, then the drawing and presenting of the
// frame. Returns the next matchState (1).
std::int32_t MatchPlay();
// The rules of a playing frame, in order: menu keys (Escape, Space), each
// player's pad and control step, then the round-end pause or each player's
// motion, trail and tests; then the figures' animation.
void MatchRules();
