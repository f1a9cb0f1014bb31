// What this program says of itself to other machines: its version, the
// hash of its data files and the version of its messages.
#pragma once
#include "net/packet.h"

// Read once (the data files are hashed on the first call).
const net::ProgramIdentity& ThisProgramIdentity();
