// The table of 256 sprites and the manager that loads, orders, steps and
// draws the loaded ones.
#pragma once
#include <cstdint>

#include "game/content/sprite.h"

constexpr int SpriteTableSize = 256;

extern CSprite spriteTable[SpriteTableSize];

class CSpriteManager {
public:
    // 1 and one more counted sprite on success, else -1 with the count unchanged.
    int LoadSprite(int slot, const char* fileName);
    // Stable bubble sort of the counted slots by sortKey, ascending.
    void SortDrawOrder();
    // Sorts, then sets each counted sprite's view offset and updates it.
    void UpdateAll(int viewX);
    // Draws the counted sprites in drawing order.
    void DrawAll();

    // The manager is one global object; this lets it be used through
    // spriteManager-> as well as spriteManager.
    CSpriteManager* operator->() { return this; }

    std::int32_t roundPlayers = 2;
    std::int32_t roundAlive = 2;
    std::int32_t spriteCount = 0;
    std::int32_t drawOrder[SpriteTableSize] = {};
};

extern CSpriteManager spriteManager;

// The sprite table and the manager back to their program-start values.
void ResetSpriteManager();
