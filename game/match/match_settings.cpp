// Storage and start values of the match settings.
#include "game/match/match_settings.h"

// Starts a match with two human keyboard players on map 0 and joystick i for player i;
// ResetMatchSettings repeats these values by hand, so a changed start value has to be changed in
// both places.
std::int32_t playerCount = 2;
std::int32_t playerIsCom[MaxPlayers] = {0, 0, 0, 0};
std::int32_t playerDevice[MaxPlayers] = {0, 0, 0, 0};
std::int32_t playerJoystick[MaxPlayers] = {0, 1, 2, 3};
std::int32_t mapChoice = 0;
const char* const mapFiles[MapCount] = {"data/map0.mpd", "data/map1.mpd", "data/map2.mpd", "data/map3.mpd",
                                        "data/map4.mpd"};

void ResetMatchSettings() {
    playerCount = 2;
    for (int i = 0; i < MaxPlayers; ++i) {
        playerIsCom[i] = 0;
        playerDevice[i] = 0;
        playerJoystick[i] = i;
    }
    mapChoice = 0;
}
