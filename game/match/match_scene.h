// The match scene: a seeding frame, then playing frames in a fixed order.
// MatchScene itself is declared with the other scenes.
//
// A playing frame is the rules, then the drawing. The rules run from the
// devices (the local game), from given input (replays, online play), or
// silently: with music and sound held back and nothing drawn, for a rerun of
// frames already shown after a rewind with LoadMatchState (match_snapshot.h).
// None of them allocates.
#pragma once
#include <cstdint>

#include "game/match/match_input.h"

// The scene's first frame: seeds the random generator from the clock.
// Returns the next matchState (1).
std::int32_t MatchSeed();
// One playing frame: the rules from the devices, then the drawing and
// presenting of the frame. Returns the next matchState (1).
std::int32_t MatchPlay();
// The rules of a playing frame, in order: menu keys (Escape, Space), each
// player's pad and control step, then the round-end pause or each player's
// motion, trail and tests; then the figures' animation. The pads come from
// the devices; what was read is left in lastFrameInput.
void MatchRules();
// The same rules with the pads stepped from the given bits; no device is read.
void MatchRules(const MatchInput& input);
// The rules from the input with music and sound held back (matchEffectsHeld)
// and nothing drawn: a rerun is silent and invisible.
void RunMatchFrameSilently(const MatchInput& input);
// The frame as the player sees it: the rules from the input with their
// music and sound, then DrawMatch (which presents it).
void RunMatchFrameShown(const MatchInput& input);
