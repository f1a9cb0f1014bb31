// The key configuration program's command line: --help and --version.
#pragma once
#include <cstdio>

// Returns -1 when the program is to run; otherwise the exit code after
// writing what was asked: 0 after the help or the version (to output), 2
// after an unknown option or an argument, which gets a one-line error and the
// usage (to errors).
int ReadKeytoolOptions(int argc, const char* const* argv, std::FILE* output, std::FILE* errors);
