// The settings of a hosted session's set-up screens: which seats another
// machine plays (taken by the joined machines in the order they joined).
#pragma once
#include <cstdint>

#include "game/match/match_settings.h"

// 1: the seat is played by another machine (the player kinds' NET choice).
extern std::int32_t seatIsRemote[MaxPlayers];
