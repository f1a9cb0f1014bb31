// The match state as one value: everything a playing frame reads or writes,
// so that a match can be saved, put back and run on from there (replays,
// rewinding and rerunning frames in online play), and its 64-bit fingerprint.
//
//   MatchSnapshot s;          a fixed-size value type: copied with one
//   SaveMatchState(s);        assignment, no allocation anywhere
//   LoadMatchState(s);        every global below back as it was saved
//   MatchFingerprint(s);      64-bit hash of the whole value, cheap enough
//                             for every frame
//
// What is in it (and nothing else is read or written by a playing frame's
// rules or its drawing, beside loaded content and el's own state):
//   settings   playerCount, playerIsCom, playerDevice, playerJoystick, mapChoice
//   match      matchState, roundInitialised, matchFrame, playerOut, deathX,
//              deathY, roundEndTimer, playerWins, playerSpeed
//   motion     lastMoveDir
//   trails     trails (all 4 x 32 squares), trailCount, trailDistance
//   computer   comTimer, comFast
//   figures    sprites 0..3: x, y, direction, sortKey, viewX, viewY,
//              currentFrame, frameTimer, animStep, visible; and of
//              spriteManager roundPlayers, roundAlive and drawOrder[0..3]
//   pads       playerPad[0..3] and menuPad, every field
//   random     randomSeed
//   map        mapBackground's mapWidth, mapHeight and tiles (the round's
//              map itself, so a load reads no file)
//
// Left out on purpose: the shell's scene variables (currentScene, the
// switch on Escape, sceneEntered) belong to whoever runs the frames; the
// keyboard snapshot (keyboardState) is refreshed before every read; the
// figures' frame tables, images and every el handle are content loaded at
// start-up; drawOrder beyond the four figures is always 4, 5, ... (the game
// loads four sprites); the map's composed picture follows from the tiles
// (DrawMatch composes it again when a load changed them). Music and sound
// are effects, not state (match_effects.h).
//
// The layout has no padding, so equal states are equal bytes; the
// fingerprint hashes those bytes as little-endian 64-bit words.
#pragma once
#include <cstdint>
#include <type_traits>

#include "common/input/pad.h"
#include "game/content/bg.h"
#include "game/match/match_settings.h"
#include "game/match/trails.h"

// The version of the rules and of this layout: raised whenever a change
// makes the same input give another match (replays and online peers of
// another version are refused).
constexpr std::uint16_t MatchRulesVersion = 1;

struct FigureState {
    std::int32_t x;
    std::int32_t y;
    std::int32_t direction;
    std::int32_t sortKey;
    std::int32_t viewX;
    std::int32_t viewY;
    std::int32_t currentFrame;
    std::int32_t frameTimer;
    std::int32_t animStep;
    std::uint8_t visible;
    std::uint8_t unused[3];  // always 0
};

struct MatchSnapshot {
    // settings
    std::int32_t playerCount;
    std::int32_t playerIsCom[MaxPlayers];
    std::int32_t playerDevice[MaxPlayers];
    std::int32_t playerJoystick[MaxPlayers];
    std::int32_t mapChoice;
    // match
    std::int32_t matchState;
    std::int32_t matchFrame;
    std::int32_t roundEndTimer;
    std::int32_t deathX[MaxPlayers];
    std::int32_t deathY[MaxPlayers];
    std::int32_t playerWins[MaxPlayers];
    std::int32_t playerSpeed[MaxPlayers];
    std::uint8_t playerOut[MaxPlayers];
    std::uint8_t roundInitialised;
    std::uint8_t unused[3];  // always 0
    // motion
    std::int32_t lastMoveDir[MaxPlayers];
    // trails
    TrailSegment trails[MaxPlayers][TrailSlots];
    std::int32_t trailCount[MaxPlayers];
    std::int32_t trailDistance[MaxPlayers];
    // computer
    std::int32_t comTimer;
    std::int32_t comFast[MaxPlayers];
    // figures
    FigureState figures[MaxPlayers];
    std::int32_t roundPlayers;
    std::int32_t roundAlive;
    std::int32_t drawOrder[MaxPlayers];
    // pads
    PadState playerPads[MaxPlayers];
    PadState menuPad;
    // random
    std::uint32_t randomSeed;
    // map
    std::int32_t mapWidth;
    std::int32_t mapHeight;
    std::uint8_t tiles[MapTileCapacity];
};

static_assert(std::is_trivially_copyable_v<MatchSnapshot>);
static_assert(std::has_unique_object_representations_v<MatchSnapshot>,
              "no padding: equal states, equal bytes");

// Writes every global listed above into the snapshot.
void SaveMatchState(MatchSnapshot& snapshot);
// Puts every global listed above back as the snapshot has it. The next
// DrawMatch composes the map's picture anew when the tiles changed.
void LoadMatchState(const MatchSnapshot& snapshot);
// A 64-bit hash of the whole snapshot (equal snapshots, equal fingerprints;
// the same on every machine). Online play compares them to find a desync; a
// replay keeps one every 60 frames.
std::uint64_t MatchFingerprint(const MatchSnapshot& snapshot);
