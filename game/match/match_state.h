// The match's own state: fixed tables for four players, zero at program
// start. Player i is slot i of spriteTable; its position and heading are the
// sprite's x, y and direction.
#pragma once
#include <cstdint>

#include "game/match/match_settings.h"

// 0 seeding (the scene's first frame), 1 playing.
extern std::int32_t matchState;
// True once the current round is set up; clearing it starts a new round on
// the next playing frame.
extern bool roundInitialised;
// +1 at every playing frame; never reset.
extern std::int32_t matchFrame;
// 1 while the player is out of the current round.
extern std::uint8_t playerOut[MaxPlayers];
// The sprite centre where the player went out.
extern std::int32_t deathX[MaxPlayers];
extern std::int32_t deathY[MaxPlayers];
// Frames counted since fewer than two players were left.
extern std::int32_t roundEndTimer;
// Rounds won; only ever incremented, never reset.
extern std::int32_t playerWins[MaxPlayers];
// Pixels to move in this frame: 3, or 6 while dashing.
extern std::int32_t playerSpeed[MaxPlayers];

// Frames of the pause after a round is decided before the win is given.
constexpr std::int32_t RoundEndFrames = 100;

// Every table above back to its program-start value.
void ResetMatchState();
// The players of the round (spriteManager.roundPlayers), kept within the
// tables whatever was stored there.
int RoundPlayers();

// A counter's next value: wraps at the top instead of overflowing.
inline std::int32_t NextCount(std::int32_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + 1u);
}
