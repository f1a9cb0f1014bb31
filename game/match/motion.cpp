// Player control (pad or computer player, round restart) and motion with the edge wrap.
#include "game/match/motion.h"

#include "common/input/key_config.h"
#include "game/content/sprite_manager.h"
#include "game/match/com_player.h"
#include "game/match/match_state.h"
#include "game/match/trails.h"

// Turns pad or computer steering into a heading and speed, then into a step. ControlPlayer runs
// before MovePlayer, which uses the direction and playerSpeed it leaves; MovePlayer in turn feeds
// the trailDistance and lastMoveDir that DropTrail reads.
const std::int32_t dirStep[DirectionCount] = {+1, -1, +1, -1};  // right, left, down, up
std::int32_t lastMoveDir[MaxPlayers] = {};

void ControlPlayer(int player) {
    // Tested before the computer branch, so the restart works whoever steers the player.
    if (menuPad.pushed & PadC) roundInitialised = false;
    if (playerIsCom[player] != 0) {
        ComSteer(player);
        return;
    }
    CSprite& sprite = spriteTable[player];
    const std::int32_t held = playerPad[player].now;
    // With several directions held, right wins, then left, down and up; with none held the heading
    // stays.
    if (held & PadRight) {
        sprite.direction = DirRight;
    } else if (held & PadLeft) {
        sprite.direction = DirLeft;
    } else if (held & PadDown) {
        sprite.direction = DirDown;
    } else if (held & PadUp) {
        sprite.direction = DirUp;
    }
    if (held & PadA) playerSpeed[player] = DashSpeed;
}

void MovePlayer(int player) {
    CSprite& sprite = spriteTable[player];
    const std::int32_t d = sprite.direction;
    // The range test also guards the dirStep index. A player who is out takes no step.
    if (playerOut[player] == 0 && d >= 0 && d < DirectionCount) {
        const std::int32_t step = playerSpeed[player] * dirStep[d];
        if (Horizontal(d)) {
            sprite.x += step;
        } else {
            sprite.y += step;
        }
        trailDistance[player] += playerSpeed[player];
        lastMoveDir[player] = d;
    }
    // Overshoot is dropped: 647 + 3 = 650 becomes -8.
    if (sprite.x < WrapLow) {
        sprite.x = WrapRightX;
    } else if (sprite.x > WrapRightX) {
        sprite.x = WrapLow;
    } else if (sprite.y < WrapLow) {
        sprite.y = WrapBottomY;
    } else if (sprite.y > WrapBottomY) {
        sprite.y = WrapLow;
    }
}

void ResetMotion() {
    for (std::int32_t& dir : lastMoveDir) dir = DirRight;
}
