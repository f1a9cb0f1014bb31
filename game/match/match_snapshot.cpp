// Saving and loading the match state as one value, and its fingerprint.
#include "game/match/match_snapshot.h"

#include <bit>
#include <cstring>

#include "common/input/key_config.h"
#include "game/base/random.h"
#include "game/content/sprite_manager.h"
#include "game/match/com_player.h"
#include "game/match/match_effects.h"
#include "game/match/match_state.h"
#include "game/match/motion.h"

namespace {

template <typename T, std::size_t N>
void CopyArray(T (&to)[N], const T (&from)[N]) {
    std::memcpy(to, from, sizeof to);
}

void SaveFigure(FigureState& f, const CSprite& s) {
    f.x = s.x;
    f.y = s.y;
    f.direction = s.direction;
    f.sortKey = s.sortKey;
    f.viewX = s.viewX;
    f.viewY = s.viewY;
    f.currentFrame = s.currentFrame;
    f.frameTimer = s.frameTimer;
    f.animStep = s.animStep;
    f.visible = s.visible ? 1 : 0;
    f.unused[0] = f.unused[1] = f.unused[2] = 0;
}

void LoadFigure(CSprite& s, const FigureState& f) {
    s.x = f.x;
    s.y = f.y;
    s.direction = f.direction;
    s.sortKey = f.sortKey;
    s.viewX = f.viewX;
    s.viewY = f.viewY;
    s.currentFrame = f.currentFrame;
    s.frameTimer = f.frameTimer;
    s.animStep = f.animStep;
    s.visible = f.visible != 0;
}

std::uint64_t LittleEndianWord(const unsigned char* bytes) {
    std::uint64_t w;
    std::memcpy(&w, bytes, sizeof w);
    if constexpr (std::endian::native == std::endian::big) {
        std::uint64_t swapped = 0;
        for (int i = 0; i < 8; ++i) swapped |= ((w >> (8 * i)) & 0xFF) << (8 * (7 - i));
        w = swapped;
    }
    return w;
}

std::uint64_t MixWord(std::uint64_t h, std::uint64_t w) {
    h ^= w * 0x9E3779B97F4A7C15ull;
    h = (h << 27) | (h >> 37);
    return h * 0xBF58476D1CE4E5B9ull + 0x94D049BB133111EBull;
}

}  // namespace

void SaveMatchState(MatchSnapshot& s) {
    s.playerCount = playerCount;
    CopyArray(s.playerIsCom, playerIsCom);
    CopyArray(s.playerDevice, playerDevice);
    CopyArray(s.playerJoystick, playerJoystick);
    s.mapChoice = mapChoice;

    s.matchState = matchState;
    s.matchFrame = matchFrame;
    s.roundEndTimer = roundEndTimer;
    CopyArray(s.deathX, deathX);
    CopyArray(s.deathY, deathY);
    CopyArray(s.playerWins, playerWins);
    CopyArray(s.playerSpeed, playerSpeed);
    CopyArray(s.playerOut, playerOut);
    s.roundInitialised = roundInitialised ? 1 : 0;
    s.unused[0] = s.unused[1] = s.unused[2] = 0;

    CopyArray(s.lastMoveDir, lastMoveDir);

    std::memcpy(s.trails, trails, sizeof s.trails);
    CopyArray(s.trailCount, trailCount);
    CopyArray(s.trailDistance, trailDistance);

    s.comTimer = comTimer;
    CopyArray(s.comFast, comFast);

    for (int i = 0; i < MaxPlayers; ++i) SaveFigure(s.figures[i], spriteTable[i]);
    s.roundPlayers = spriteManager.roundPlayers;
    s.roundAlive = spriteManager.roundAlive;
    std::memcpy(s.drawOrder, spriteManager.drawOrder, sizeof s.drawOrder);

    CopyArray(s.playerPads, playerPad);
    s.menuPad = menuPad;

    s.randomSeed = randomSeed;

    s.mapWidth = mapBackground.mapWidth;
    s.mapHeight = mapBackground.mapHeight;
    CopyArray(s.tiles, mapBackground.tiles);
}

void LoadMatchState(const MatchSnapshot& s) {
    playerCount = s.playerCount;
    CopyArray(playerIsCom, s.playerIsCom);
    CopyArray(playerDevice, s.playerDevice);
    CopyArray(playerJoystick, s.playerJoystick);
    mapChoice = s.mapChoice;

    matchState = s.matchState;
    matchFrame = s.matchFrame;
    roundEndTimer = s.roundEndTimer;
    CopyArray(deathX, s.deathX);
    CopyArray(deathY, s.deathY);
    CopyArray(playerWins, s.playerWins);
    CopyArray(playerSpeed, s.playerSpeed);
    CopyArray(playerOut, s.playerOut);
    roundInitialised = s.roundInitialised != 0;

    CopyArray(lastMoveDir, s.lastMoveDir);

    std::memcpy(trails, s.trails, sizeof trails);
    CopyArray(trailCount, s.trailCount);
    CopyArray(trailDistance, s.trailDistance);

    comTimer = s.comTimer;
    CopyArray(comFast, s.comFast);

    for (int i = 0; i < MaxPlayers; ++i) LoadFigure(spriteTable[i], s.figures[i]);
    spriteManager.roundPlayers = s.roundPlayers;
    spriteManager.roundAlive = s.roundAlive;
    std::memcpy(spriteManager.drawOrder, s.drawOrder, sizeof s.drawOrder);

    CopyArray(playerPad, s.playerPads);
    menuPad = s.menuPad;

    randomSeed = s.randomSeed;

    mapBackground.mapWidth = s.mapWidth;
    mapBackground.mapHeight = s.mapHeight;
    CopyArray(mapBackground.tiles, s.tiles);
    mapPictureStale = true;
}

std::uint64_t MatchFingerprint(const MatchSnapshot& snapshot) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&snapshot);
    constexpr std::size_t Words = sizeof snapshot / 8;
    std::uint64_t h = 0x6A09E667F3BCC908ull ^ sizeof snapshot;
    for (std::size_t i = 0; i < Words; ++i) h = MixWord(h, LittleEndianWord(bytes + 8 * i));
    std::uint64_t tail = 0;
    for (std::size_t i = Words * 8; i < sizeof snapshot; ++i)
        tail |= std::uint64_t{bytes[i]} << (8 * (i - Words * 8));
    h = MixWord(h, tail);
    h ^= h >> 31;
    h *= 0x94D049BB133111EBull;
    return h ^ (h >> 29);
}
