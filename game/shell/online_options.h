// The game's options for online play: --host, --join ADDRESS[:PORT],
// --port N, --input-delay N, --online-pictures FOLDER. Without --host or --join the game is the local
// game, exactly as always.
#pragma once
#include <cstdint>
#include <cstdio>

struct OnlineOptions {
    bool host = false;
    bool join = false;
    char joinAddress[256] = {};  // as given: a name or IPv4 address, maybe :PORT
    std::uint16_t port = 47800;  // the host's port; a joined machine's own when given
    bool portGiven = false;
    int inputDelay = 2;  // frames, 0 to 4
    // Where to write the picture of every 600th frame all machines confirmed
    // (for bug reports and the tests); empty: none.
    char picturesFolder[512] = {};
};

// Takes argv[at] when it is an online option (with its value in argv[at + 1]
// or after '='): returns the arguments taken (1 or 2); 0 when it is none; -1
// after one line on errors when its value is missing or out of range.
int ReadOnlineOption(int argc, const char* const* argv, int at, OnlineOptions& options, std::FILE* errors,
                     const char* name);
// After every option: false, after one line on errors, for a combination that
// makes no sense (both --host and --join; --port or --input-delay alone).
bool CheckOnlineOptions(const OnlineOptions& options, std::FILE* errors, const char* name);
// The help's lines about online play.
void WriteOnlineHelp(std::FILE* to);
