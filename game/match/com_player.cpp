// The computer player's steering.
#include "game/match/com_player.h"

#include "game/base/random.h"
#include "game/content/direction.h"
#include "game/content/sprite_manager.h"
#include "game/match/match_state.h"
#include "game/match/trails.h"

std::int32_t comTimer = 0;
std::int32_t comFast[MaxPlayers] = {};

namespace {

constexpr std::int32_t SideProbe = 96;  // three tiles to the right
constexpr std::int32_t DownSideWidening = 45;

// The danger test of the check for heading d: a trail L pixels ahead, else
// a wall on the neighbouring tile.
bool DangerAhead(int player, int d, std::int32_t lookAhead) {
    switch (d) {
    case DirUp: return ProbeTrail(player, 0, -lookAhead, 0, 0) || HitsWall(player, 0, -1);
    case DirDown: return ProbeTrail(player, 0, lookAhead, 0, 0) || HitsWall(player, 0, 1);
    case DirRight: return ProbeTrail(player, lookAhead, 0, 0, 0) || HitsWall(player, 1, 0);
    case DirLeft: return ProbeTrail(player, -lookAhead, 0, 0, 0) || HitsWall(player, -1, 0);
    default: return false;
    }
}

// The turn away from danger on heading d while it is still the frame's
// starting heading.
std::int32_t TurnAway(int player, int d) {
    switch (d) {
    case DirUp: return ProbeTrail(player, SideProbe, 0, 0, 0) ? DirLeft : DirRight;
    case DirDown: return ProbeTrail(player, SideProbe, 0, DownSideWidening, 0) ? DirLeft : DirRight;
    default: return Random() % 2 == 1 ? DirDown : DirUp;
    }
}

int Difference(std::int32_t a, std::int32_t b) { return a > b ? a - b : b - a; }

}  // namespace

void ComSteer(int player) {
    CSprite& sprite = spriteTable[player];
    const std::int32_t start = sprite.direction;

    comTimer = NextCount(comTimer);
    const int period = Random() % 7 + 200;
    if (comTimer % period == 0) comFast[player] = comFast[player] == 0 ? 1 : 0;

    if (matchFrame % ComTurnPeriod == 0) {
        // Any heading but a reversal or a turn between left and down; speed
        // stays 3 and nothing is looked at.
        std::int32_t d = Random() % DirectionCount;
        while (Difference(start, d) == 1) d = Random() % DirectionCount;
        sprite.direction = d;
        return;
    }

    const std::int32_t fast = comFast[player] != 0 ? 1 : 0;
    playerSpeed[player] = fast * 3 + 3;
    const std::int32_t lookAhead = fast * 8 + 8;
    // Only the check of the current heading can fire, so one test a try.
    for (int tries = 0; DangerAhead(player, sprite.direction, lookAhead);) {
        if (sprite.direction == start) {
            sprite.direction = TurnAway(player, sprite.direction);
        } else {
            sprite.direction = Random() % DirectionCount;
        }
        if (++tries == ComMaxTries) {
            sprite.direction = DirDown;
            return;
        }
    }
}

void ResetComPlayer() {
    comTimer = 0;
    for (std::int32_t& fast : comFast) fast = 0;
}
