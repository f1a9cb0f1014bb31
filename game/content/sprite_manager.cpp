// The sprite table and the manager's loading, drawing order, steps and drawing.
#include "game/content/sprite_manager.h"

// Holds every sprite of the game in one table and runs the counted ones as a group. Loading raises
// spriteCount, and sorting, updating and drawing then work on slots 0 up to that count. UpdateAll
// must run before DrawAll, because it sets the frames and the drawOrder that DrawAll follows.
CSprite spriteTable[SpriteTableSize];
CSpriteManager spriteManager;

void ResetSpriteManager() {
    for (CSprite& sprite : spriteTable) sprite.Reset();
    spriteManager.roundPlayers = 2;
    spriteManager.roundAlive = 2;
    spriteManager.spriteCount = 0;
    for (std::int32_t& slot : spriteManager.drawOrder) slot = 0;
}

namespace {
int CountedSprites(std::int32_t count) {
    if (count < 0) return 0;
    return count > SpriteTableSize ? SpriteTableSize : count;
}
}  // namespace

int CSpriteManager::LoadSprite(int slot, const char* fileName) {
    if (slot < 0 || slot >= SpriteTableSize) return -1;
    if (spriteTable[slot].Load(fileName) != 1) return -1;
    // The count stands for slots 0 to spriteCount - 1, so slots have to be filled from 0 upward
    // without gaps, each once.
    ++spriteCount;
    return 1;
}

void CSpriteManager::SortDrawOrder() {
    std::int32_t key[SpriteTableSize];
    for (int k = 0; k < SpriteTableSize; ++k) {
        key[k] = spriteTable[k].sortKey;
        drawOrder[k] = k;
    }
    const int n = CountedSprites(spriteCount);
    for (int i = 0; i <= n - 2; ++i) {
        for (int j = n - 1; j >= i + 1; --j) {
            // Strictly less, so equal keys stay in slot order. Keys 30, 10, 20 end with drawOrder
            // 1, 2, 0, the lowest y drawn first and so behind.
            if (key[j] < key[j - 1]) {
                std::int32_t t = key[j];
                key[j] = key[j - 1];
                key[j - 1] = t;
                t = drawOrder[j];
                drawOrder[j] = drawOrder[j - 1];
                drawOrder[j - 1] = t;
            }
        }
    }
}

void CSpriteManager::UpdateAll(int viewX) {
    // Sorting comes before the updates, so the order rests on the sortKeys as they stood before
    // this pass.
    SortDrawOrder();
    const int n = CountedSprites(spriteCount);
    for (int k = 0; k < n; ++k) {
        spriteTable[k].viewX = viewX;
        spriteTable[k].viewY = 0;
        spriteTable[k].Update();
    }
}

void CSpriteManager::DrawAll() {
    const int n = CountedSprites(spriteCount);
    for (int k = 0; k < n; ++k) {
        const std::int32_t slot = drawOrder[k];
        if (slot >= 0 && slot < SpriteTableSize) spriteTable[slot].Draw();
    }
}
