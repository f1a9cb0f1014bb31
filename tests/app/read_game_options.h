// The game's command line read as the program reads it, with what it printed.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "game/app/command_line.h"
#include "tests/support/file_contents.h"

struct OptionsRead {
    int exitCode;
    GameOptions options;
    std::string output, errors;
};

// Reads argv into a copy of start (so a test can see which options are reset).
inline OptionsRead ReadOptions(std::vector<const char*> argv, const GameOptions& start = GameOptions{}) {
    OptionsRead r{0, start, "", ""};
    std::FILE* output = std::tmpfile();
    std::FILE* errors = std::tmpfile();
    r.exitCode = ReadGameOptions(static_cast<int>(argv.size()), argv.data(), r.options, output, errors);
    r.output = testsupport::FileContents(output);
    r.errors = testsupport::FileContents(errors);
    std::fclose(output);
    std::fclose(errors);
    return r;
}
