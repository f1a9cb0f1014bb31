// The hosted session's seat choices.
#include "game/online/online_settings.h"

std::int32_t seatIsRemote[MaxPlayers] = {};
