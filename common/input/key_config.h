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
// A key.ini that is there but cannot be read at all (it cannot be opened, is
// not a regular file or is over the size limit) is left as it is and the
// built-in keys are used; KeyConfigReadProblem then says why.
void LoadKeyConfig();
// Writes all 32 entries of keyTable; false when the file could not be
// written (it is then as it was), and KeyConfigWriteProblem says why.
bool WriteKeyConfig();
// "<path>: <reason>" for the last LoadKeyConfig or WriteKeyConfig that
// failed so, "" when the last one did not.
const char* KeyConfigReadProblem();
const char* KeyConfigWriteProblem();
