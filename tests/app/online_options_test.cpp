// The options of online play on the game's command line: what each takes,
// and every value or combination that ends with exit code 2 and one line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/app/command_line.h"
#include "tests/app/read_game_options.h"

namespace {

// Runs whole command lines through ReadOptions and compares the exit code, the online fields and
// the error text with table rows. Accepted lines give exit code -1, and where a row does not name
// them, port 47800 and input delay 2 remain; refused lines give 2. Every call starts from fresh
// GameOptions, so no row depends on the one before it.
TEST(OnlineOptions, WhatEachOptionTakes) {
    struct Case {
        std::vector<const char*> argv;
        bool host, join;
        const char* address;
        int port, delay;
    } cases[] = {
        {{"game", "--host"}, true, false, "", 47800, 2},
        {{"game", "--host", "--port", "5000"}, true, false, "", 5000, 2},
        {{"game", "--host", "--port=5001", "--input-delay", "0"}, true, false, "", 5001, 0},
        {{"game", "--join", "10.0.0.1"}, false, true, "10.0.0.1", 47800, 2},
        {{"game", "--join=10.0.0.1:6000", "--input-delay=4"}, false, true, "10.0.0.1:6000", 47800, 4},
        {{"game", "--window", "--join", "host.example", "--frame-stats"},
         false,
         true,
         "host.example",
         47800,
         2},
        // No address: the find-a-game screen asks for one.
        {{"game", "--join"}, false, true, "", 47800, 2},
        {{"game", "--join", "--window"}, false, true, "", 47800, 2},
    };
    for (const Case& c : cases) {
        // Names only the first option, so rows that share it are told apart by the values in the
        // failure; argv needs at least two entries here.
        SCOPED_TRACE(c.argv[1]);
        const OptionsRead r = ReadOptions(c.argv);
        EXPECT_EQ(r.exitCode, -1) << r.errors;
        EXPECT_EQ(r.options.online.host, c.host);
        EXPECT_EQ(r.options.online.join, c.join);
        // Compares characters, and a null pointer would not equal "", so a bare --join has to
        // leave an empty string.
        EXPECT_STREQ(r.options.online.joinAddress, c.address);
        EXPECT_EQ(r.options.online.port, c.port);
        EXPECT_EQ(r.options.online.inputDelay, c.delay);
    }
    EXPECT_FALSE(ReadOptions({"game", "--window"}).options.online.host);
}

// The port rows sit just outside the range at 0 and 65536, and "80a" shows that trailing letters
// spoil a number. "--join --host" is refused as a pair, so --host is not taken as the address, and
// "--hostile" does not pass as --host.
TEST(OnlineOptions, BadValuesAndCombinationsEndWithTwo) {
    struct Case {
        std::vector<const char*> argv;
        // A fragment looked for anywhere in the error text, so a row need not repeat the whole
        // message.
        const char* says;
    } cases[] = {
        {{"game", "--host", "--join", "1.2.3.4"}, "--host does not go with --join"},
        {{"game", "--join", "--host"}, "--host does not go with --join"},
        {{"game", "--join="}, "needs the host's address"},
        {{"game", "--host", "--port"}, "1 to 65535"},
        {{"game", "--host", "--port", "0"}, "1 to 65535"},
        {{"game", "--host", "--port", "65536"}, "1 to 65535"},
        {{"game", "--host", "--port", "80a"}, "1 to 65535"},
        {{"game", "--host", "--port", "-1"}, "1 to 65535"},
        {{"game", "--host", "--input-delay", "5"}, "0 to 4"},
        {{"game", "--host", "--input-delay", ""}, "0 to 4"},
        {{"game", "--port", "5000"}, "--port goes with --host or --join"},
        {{"game", "--input-delay", "3"}, "--input-delay goes with --host or --join"},
        // The default value given is still an option given without a session.
        {{"game", "--input-delay", "2"}, "--input-delay goes with --host or --join"},
        {{"game", "--online-pictures", "/tmp/x"}, "--online-pictures goes with --host or --join"},
        {{"game", "--record", "r", "--host"}, "--record does not go with --host"},
        {{"game", "--join", "h", "--replay", "r"}, "--replay does not go with --join"},
        {{"game", "--host", "--online-pictures"}, "needs a folder"},
        {{"game", "--hostile"}, "unknown option"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const OptionsRead r = ReadOptions(c.argv);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.errors.find(c.says), std::string::npos) << r.errors;
        EXPECT_NE(r.errors.find("Usage:"), std::string::npos);
    }
}

}  // namespace
