// The match settings: written by the set-up scenes, read by the match.
#pragma once
#include <cstdint>

constexpr int MaxPlayers = 4;
constexpr int MapCount = 5;
// mapChoice value for a random map at every round.
constexpr std::int32_t MapRandom = 5;

// Players in the match, 2 to 4.
extern std::int32_t playerCount;
// Per player: 1 computer, 0 human; never reset.
extern std::int32_t playerIsCom[MaxPlayers];
// Per player: 0 keyboard, 1 joystick; never reset.
extern std::int32_t playerDevice[MaxPlayers];
// Per player: the joystick (0 to 3) used when playerDevice is 1; never reset.
extern std::int32_t playerJoystick[MaxPlayers];
// 0 to 4 the maps of mapFiles, 5 random.
extern std::int32_t mapChoice;
// The settings above back to their program-start values.
void ResetMatchSettings();
// The five map files, entry m for map m.
extern const char* const mapFiles[MapCount];
