// The replay options on the game's command line: what each takes, and every
// form or combination that ends with exit code 2 and one line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/app/command_line.h"
#include "tests/app/read_game_options.h"

namespace {

// Checks the two replay file names and their error lines by running tables of command lines
// through ReadOptions, and reads the help text from ReadGameOptions directly. An option not given
// leaves a null name, which this helper turns into "(none)" so that both sides compare as text and
// a failure prints readably.
std::string Or(const char* text) { return text != nullptr ? text : "(none)"; }

// A repeated option keeps its last value, "y" after "x", and the form with "=" takes the rest as
// it stands, even a name that starts with dashes.
TEST(ReplayOptions, WhatEachOptionTakes) {
    struct Case {
        std::vector<const char*> argv;
        const char* record;
        const char* replay;
    } cases[] = {
        {{"game"}, nullptr, nullptr},
        {{"game", "--record", "a.replay"}, "a.replay", nullptr},
        {{"game", "--record=b.replay", "--window"}, "b.replay", nullptr},
        {{"game", "--replay", "c.replay"}, nullptr, "c.replay"},
        {{"game", "--frame-stats", "--replay=--odd name"}, nullptr, "--odd name"},
        {{"game", "--record", "x", "--record", "y"}, "y", nullptr},
    };
    for (const Case& c : cases) {
        // The first row holds only the program name, so argv[1] must not be read there.
        SCOPED_TRACE(c.argv.size() > 1 ? c.argv[1] : "no options");
        const OptionsRead r = ReadOptions(c.argv);
        EXPECT_EQ(r.exitCode, -1) << r.errors;
        EXPECT_EQ(Or(r.options.replay.recordFile), Or(c.record));
        EXPECT_EQ(Or(r.options.replay.replayFile), Or(c.replay));
        EXPECT_EQ(r.errors, "");
    }
}

TEST(ReplayOptions, AMissingNameOrTwoThatDoNotGoTogetherEndWithTwo) {
    struct Case {
        std::vector<const char*> argv;
        const char* line;
    } cases[] = {
        {{"game", "--record"}, "game: --record needs a file name\n"},
        {{"game", "--replay="}, "game: --replay needs a file name\n"},
        {{"game", "--replay", ""}, "game: --replay needs a file name\n"},
        {{"game", "--record", "a", "--replay", "b"}, "game: --record does not go with --replay\n"},
        {{"game", "--replay", "b", "--host"}, "game: --replay does not go with --host\n"},
        {{"game", "--recordx"}, "game: unknown option '--recordx'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const OptionsRead r = ReadOptions(c.argv);
        EXPECT_EQ(r.exitCode, 2);
        // Cuts the text after its first line feed, so the usage behind it is left out; with no
        // line feed, npos + 1 wraps to 0 and the empty piece fails the comparison.
        EXPECT_EQ(r.errors.substr(0, r.errors.find('\n') + 1), c.line);
        EXPECT_NE(r.errors.find("Usage: game"), std::string::npos);
    }
}

TEST(ReplayOptions, TheHelpTellsBoth) {
    std::FILE* output = std::tmpfile();
    std::FILE* errors = std::tmpfile();
    const char* argv[] = {"game", "--help"};
    GameOptions options;
    // Help is a normal end: exit code 0, with the text on output rather than errors.
    EXPECT_EQ(ReadGameOptions(2, argv, options, output, errors), 0);
    // Writing left the position at the end, so without this the loop would read nothing.
    std::rewind(output);
    std::string help;
    // A line longer than 511 characters arrives in pieces, which the loop joins again.
    char line[512];
    while (std::fgets(line, sizeof line, output) != nullptr) help += line;
    std::fclose(output);
    std::fclose(errors);
    EXPECT_NE(help.find("  --record FILE"), std::string::npos) << help;
    EXPECT_NE(help.find("  --replay FILE"), std::string::npos) << help;
    EXPECT_NE(help.find("last-match.replay"), std::string::npos) << help;
}

}  // namespace
