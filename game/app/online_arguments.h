// Reading the online options from the command line: --host, --join
// ADDRESS[:PORT], --port N, --input-delay N, --online-pictures FOLDER.
#pragma once
#include <cstdio>

#include "game/online/online_options.h"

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
