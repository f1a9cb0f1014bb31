// The key configuration file key.ini beside the programs (in the user's
// configuration folder when theirs is not writable), and the tables it fills.
#pragma once
#include <cstdint>
#include "common/input/pad.h"

extern std::int32_t keyTable[4][8];
extern const std::int32_t menuKeys[8];
extern const std::int32_t defaultKeyTable[4][8];
extern PadState playerPad[4];
extern PadState menuPad;

// Reads key.ini into keyTable, or writes it from keyTable when it is missing.
void LoadKeyConfig();
// Writes all 32 entries of keyTable.
void WriteKeyConfig();
