// Player control and motion: a pad (or the computer player) sets heading
// and speed; every figure runs on in whole pixels and wraps at the edges.
#pragma once
#include <cstdint>

#include "game/content/direction.h"
#include "game/match/match_settings.h"

// Sign of a step along each direction's axis.
extern const std::int32_t dirStep[DirectionCount];
// Direction of the last step actually taken; not reset between rounds.
extern std::int32_t lastMoveDir[MaxPlayers];
// lastMoveDir back to its program-start value.
void ResetMotion();

// Figure positions run from -8 to 648 in x and -8 to 488 in y.
// Speed of every step unless dashing (or a fast computer player).
constexpr std::int32_t NormalSpeed = 3;
constexpr std::int32_t DashSpeed = 6;

constexpr std::int32_t WrapLow = -8;
constexpr std::int32_t WrapRightX = 648;
constexpr std::int32_t WrapBottomY = 488;

// Round restart on menu button C, then the computer player or the pad's
// heading and dash.
void ControlPlayer(int player);
// One step in the heading at playerSpeed, then the first wrap rule that holds.
void MovePlayer(int player);
