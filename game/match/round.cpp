// The set-up of a round and a player going out.
#include "game/match/round.h"

#include "game/base/random.h"
#include "game/base/resources.h"
#include "game/content/bg.h"
#include "game/content/direction.h"
#include "game/content/sprite_manager.h"
#include "game/match/match_effects.h"
#include "game/match/match_maps.h"
#include "game/match/match_state.h"
#include "game/match/trails.h"

const StartPlace startPlaces[4] = {
    {32, 32, DirRight},
    {608, 434, DirLeft},
    {32, 448, DirUp},
    {600, 32, DirDown},
};

namespace {

// A choice outside the five maps and random loads nothing: the round is
// played on the map already there, as when a map file cannot be opened.
// A silent set-up leaves the picture to the next DrawMatch.
void LoadRoundMap() {
    std::int32_t m = mapChoice;
    if (m == MapRandom) m = Random() % MapCount;
    LoadMatchMap(m);
    if (matchEffectsHeld) {
        mapPictureStale = true;
    } else {
        mapBackground.RenderTiles();
    }
}

}  // namespace

void RoundInit() {
    roundEndTimer = 0;
    // The tables hold four players; a stored count beyond them is cut to fit.
    std::int32_t players = playerCount;
    if (players < 0) players = 0;
    if (players > MaxPlayers) players = MaxPlayers;
    spriteManager.roundPlayers = players;
    spriteManager.roundAlive = players;
    for (int i = 0; i < MaxPlayers; ++i) spriteTable[i].SetVisible(false);
    for (int i = 0; i < players; ++i) {
        trailCount[i] = 0;
        trailDistance[i] = 0;
        playerOut[i] = 0;
        spriteTable[i].SetVisible(true);
    }
    for (int i = 0; i < MaxPlayers; ++i) {
        spriteTable[i].x = startPlaces[i].x;
        spriteTable[i].y = startPlaces[i].y;
        spriteTable[i].direction = startPlaces[i].direction;
    }
    PlayMatchMusic(matchMusic);
    LoadRoundMap();
}

void PlayerGoesOut(int player) {
    CSprite& sprite = spriteTable[player];
    sprite.SetVisible(false);
    playerOut[player] = 1;
    deathX[player] = sprite.x;
    deathY[player] = sprite.y;
    --spriteManager.roundAlive;
    PlayMatchSound(bomSound);
}
