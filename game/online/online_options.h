// What the command line asks of online play: host or join, the port, the
// input delay and the pictures folder. Without host or join the game is the
// local game, exactly as always.
#pragma once
#include <cstdint>

#include "game/online/rollback.h"
#include "net/link.h"

struct OnlineOptions {
    bool host = false;
    bool join = false;
    char joinAddress[256] = {};             // as given: a name or IPv4 address, maybe :PORT
    std::uint16_t port = net::DefaultPort;  // the host's port; a joined machine's own when given
    bool portGiven = false;
    bool portMapping = true;             // the host asks the home router for its port
    int inputDelay = DefaultInputDelay;  // frames, 0 to MaxInputDelay
    // Where to write the picture of every 600th frame all machines confirmed
    // (for bug reports and the tests); empty: none.
    char picturesFolder[512] = {};
    // A private session's code (with --host: the one it wants; with --join:
    // the one given); empty: none. Never written anywhere.
    char code[65] = {};
};
