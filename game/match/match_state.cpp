// Storage of the match tables, and the round's player count kept within them.
#include "game/match/match_state.h"

#include "game/content/sprite_manager.h"

// Holds the counters and per-player tables of the match. ResetMatchState returns them to zero but
// leaves spriteManager alone, so RoundPlayers still reports the last stored count.
std::int32_t matchState = 0;
bool roundInitialised = false;
std::int32_t matchFrame = 0;
std::uint8_t playerOut[MaxPlayers] = {};
std::int32_t deathX[MaxPlayers] = {};
std::int32_t deathY[MaxPlayers] = {};
std::int32_t roundEndTimer = 0;
std::int32_t playerWins[MaxPlayers] = {};
std::int32_t playerSpeed[MaxPlayers] = {};

void ResetMatchState() {
    matchState = 0;
    roundInitialised = false;
    matchFrame = 0;
    roundEndTimer = 0;
    for (int i = 0; i < MaxPlayers; ++i) {
        playerOut[i] = 0;
        deathX[i] = deathY[i] = 0;
        playerWins[i] = 0;
        playerSpeed[i] = 0;
    }
}

// Loops over the four-player tables use this as their bound: a stored -1 gives 0 and 7 gives 4.
int RoundPlayers() {
    const std::int32_t n = spriteManager.roundPlayers;
    if (n < 0) return 0;
    return n > MaxPlayers ? MaxPlayers : n;
}
