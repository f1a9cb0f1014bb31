// The host's port on the home router for as long as the session is open:
// asked for when the session opens, renewed from the frames, removed when it
// closes (the game's normal exit, which a closed window and SIGTERM take too).
#pragma once
#include <cstdint>

// Starts asking the router for UDP port; returns at once.
void StartPortMapping(std::uint16_t port);
// Once a frame: takes the router's answer; a new status goes to standard
// error once, as an "online: " line.
void TickPortMapping();
// Removes the mapping, waiting for the router 1 s at most.
void StopPortMapping();
// The status line for the screens; empty when no mapping was asked for.
const char* PortMappingStatus();
