// The game's command line, the --window scale and the --frame-stats figures.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "game/app/command_line.h"
#include "game/app/entry.h"
#include "game/app/frame_stats.h"
#include "tests/app/read_game_options.h"

namespace {

// Options the reading must reset start out set.
OptionsRead Read(std::vector<const char*> argv) {
    // Both flags start true, so a row expecting false passes only if ReadOptions clears them and
    // does not just leave unnamed options alone.
    GameOptions start;
    start.window = start.frameStats = true;
    return ReadOptions(std::move(argv), start);
}

// Compared byte for byte after the error line, with the program name "game" that those cases pass
// as argv[0]. A new option has to be added here and in everyOption.
const std::string Usage =
    "Usage: game [--window] [--integer-scale] [--sharp-scale] [--frame-stats]\n"
    "            [--host | --join [ADDRESS[:PORT]]] [--no-port-mapping] [--port N]\n"
    "            [--input-delay N] [--online-pictures FOLDER] [--code WORD]\n"
    "            [--record FILE | --replay FILE]\n"
    "       game --help | --version\n";

// Every option the game reads, as the usage and the help must name it.
const char* const everyOption[] = {
    "--window", "--integer-scale",   "--sharp-scale", "--frame-stats", "--host",
    "--join",   "--no-port-mapping", "--port",        "--input-delay", "--online-pictures",
    "--code",   "--record",          "--replay",      "--help",        "--version"};

// Each row is a command line that lets the game start. Order and repetition make no difference,
// and an argument vector without even a program name reads as no options.
TEST(CommandLine, OptionsThatRunTheGame) {
    struct Case {
        std::vector<const char*> argv;
        bool window, frameStats, integerScale, sharpScale;
    } cases[] = {
        {{"game"}, false, false, false, false},
        {{"game", "--window"}, true, false, false, false},
        {{"game", "--frame-stats"}, false, true, false, false},
        {{"game", "--frame-stats", "--window"}, true, true, false, false},
        {{"game", "--window", "--window"}, true, false, false, false},
        {{"game", "--integer-scale"}, false, false, true, false},
        {{"game", "--integer-scale", "--frame-stats"}, false, true, true, false},
        {{"game", "--sharp-scale"}, false, false, false, true},
        {{}, false, false, false, false},
    };
    for (const Case& c : cases) {
        // argv[1] exists only from two entries up; the row with just the program name and the
        // empty row take the fixed text instead.
        SCOPED_TRACE(c.argv.size() > 1 ? c.argv[1] : "no options");
        const OptionsRead outcome = Read(c.argv);
        // -1 means the game is to run; command lines that end the program give 0 or 2 in the tests
        // below.
        EXPECT_EQ(outcome.exitCode, -1);
        EXPECT_EQ(outcome.options.window, c.window);
        EXPECT_EQ(outcome.options.frameStats, c.frameStats);
        EXPECT_EQ(outcome.options.integerScale, c.integerScale);
        EXPECT_EQ(outcome.options.sharpScale, c.sharpScale);
        EXPECT_EQ(outcome.output, "");
        EXPECT_EQ(outcome.errors, "");
    }
}

// Help and version print to the output stream and leave the error stream empty, the reverse of the
// unknown-option cases.
TEST(CommandLine, HelpAndVersionEndWithZero) {
    // The usage must name the program by the last part of this path, so the folder is dropped.
    OptionsRead help = Read({"/usr/bin/trail-arena", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    // With start position 0, rfind can match only at the very beginning, so this asks whether the
    // help starts with the usage line.
    EXPECT_EQ(help.output.rfind(
                  "Usage: trail-arena [--window] [--integer-scale] [--sharp-scale] [--frame-stats]\n", 0),
              0u)
        << help.output;
    for (const char* option : everyOption) {
        // The line break and two spaces demand an entry of the option's own; the usage lines
        // indent further and put a bracket first, so a mention there does not count.
        EXPECT_NE(help.output.find(std::string("\n  ") + option), std::string::npos) << option;
        // The usage is the text up to the first blank line, so an option explained below but left
        // out of the usage fails here.
        EXPECT_NE(help.output.substr(0, help.output.find("\n\n")).find(option), std::string::npos)
            << option << " missing from the usage";
    }
    // The files the pictures option writes are named as the game names them.
    EXPECT_NE(help.output.find("matchM-frameN.bmp"), std::string::npos);
    EXPECT_EQ(help.errors, "");

    // An ordinary option before --version does not keep the version from ending the program.
    OptionsRead version = Read({"game", "--window", "--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, std::string("game (Trail Arena) ") + PROGRAM_VERSION + "\n");
    EXPECT_EQ(version.errors, "");
}

// Reading stops at the first bad argument: with "--bogus --help" the error is reported and no help
// is printed. "--window=2" is unknown as a whole, since the option takes no value, and an empty
// string counts as an argument, not an option.
TEST(CommandLine, UnknownOptionOrArgumentGivesOneLineTheUsageAndTwo) {
    struct Case {
        std::vector<const char*> argv;
        std::string firstLine;
    } cases[] = {
        {{"game", "--bogus"}, "game: unknown option '--bogus'\n"},
        {{"game", "--window=2"}, "game: unknown option '--window=2'\n"},
        {{"game", "-w"}, "game: unknown option '-w'\n"},
        {{"game", "--bogus", "--help"}, "game: unknown option '--bogus'\n"},
        {{"game", "--window", "map3"}, "game: unexpected argument 'map3'\n"},
        {{"game", ""}, "game: unexpected argument ''\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine);
        const OptionsRead outcome = Read(c.argv);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_EQ(outcome.errors, c.firstLine + Usage);
        EXPECT_EQ(outcome.output, "");
    }
}

// The rows around 1296 x 1008 fix the room kept for the frame: scale 2 needs 1280 x 960 for the
// picture plus 16 across and 48 down, and one pixel less either way falls back to 1. The scale
// never drops below 1, even for a 0 x 0 screen or one smaller than the picture.
TEST(WindowScale, LargestWholeScaleThatFitsWithItsFrame) {
    struct Case {
        int width, height, scale;
    } cases[] = {
        {640, 480, 1},   {320, 200, 1},   {1280, 720, 1},  {1296, 1008, 2}, {1295, 1008, 1},
        {1296, 1007, 1}, {1920, 1080, 2}, {1600, 1200, 2}, {3840, 2160, 4}, {0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(GameWindowScale(c.width, c.height), c.scale);
    }
}

// Feeds frame ends with the given periods (microseconds) after a first frame.
void Feed(const std::vector<std::uint64_t>& periods, std::uint64_t& clock) {
    MarkFrameEnd(clock);
    // The clock moves on before each mark, so n periods make n + 1 frame ends. It is the caller's
    // variable, which lets a second call go on from where the first stopped.
    for (std::uint64_t period : periods) MarkFrameEnd(clock += period);
}

// Sorted, the 101 periods are 15990, 97 times 16000, 17000, 17001 and 250000. The 51st is the
// median and the 100th the 99th percentile.
TEST(FrameStats, MedianPercentileLongestAndCountOver17) {
    StartFrameStats();
    std::vector<std::uint64_t> periods(97, 16000);
    periods.push_back(17000);   // exactly 17 ms is not over
    periods.push_back(17001);   // over
    periods.push_back(250000);  // beyond the table: still the exact longest
    // The shortest period arrives last, so a result that relied on the order of arrival would come
    // out wrong.
    periods.push_back(15990);
    std::uint64_t clock = 1000000;
    MarkFirstFrameDrawn(183200);
    MarkFirstFrameDrawn(999999);  // only the first counts
    Feed(periods, clock);
    FrameStatsSummary s = SummarizeFrameStats();
    EXPECT_EQ(s.frames, 102u);
    EXPECT_EQ(s.periods, 101u);
    EXPECT_DOUBLE_EQ(s.medianMs, 16.0);
    EXPECT_DOUBLE_EQ(s.percentile99Ms, 17.001);  // the 100th of 101 periods
    EXPECT_DOUBLE_EQ(s.longestMs, 250.0);
    EXPECT_EQ(s.over17Ms, 2u);

    std::FILE* out = std::tmpfile();
    WriteFrameStats(out);
    // The line rounds what the summary keeps exactly: 17.001 prints as 17.00 and 183200
    // microseconds as 183 ms.
    EXPECT_EQ(testsupport::FileContents(out),
              "frame-stats: 102 frames, median 16.00 ms, 99th percentile 17.00 ms, longest 250.00 ms, 2 over "
              "17 ms, first frame 183 ms after start\n");
    std::fclose(out);
}

// The first feed gives three frames and two periods, the second two frames and one period. Without
// the break, the ten seconds would count as a fourth period, as the longest and as one over 17 ms.
TEST(FrameStats, TimeInTheBackgroundIsNoPeriod) {
    StartFrameStats();
    std::uint64_t clock = 5000;
    Feed({16000, 16000}, clock);
    BreakFrameStats();  // away for ten seconds
    clock += 10000000;
    Feed({16000}, clock);
    const FrameStatsSummary s = SummarizeFrameStats();
    EXPECT_EQ(s.frames, 5u);
    EXPECT_EQ(s.periods, 3u);
    EXPECT_DOUBLE_EQ(s.longestMs, 16.0);
    EXPECT_EQ(s.over17Ms, 0u);
}

// The counts are shared by the whole test program, so zero frames here also means that starting
// clears what earlier tests recorded. The median and percentile of no periods must read 0.
TEST(FrameStats, NothingRecordedUntilStartedAndNoFramesReadsZero) {
    StartFrameStats();
    FrameStatsSummary s = SummarizeFrameStats();
    EXPECT_EQ(s.frames, 0u);
    EXPECT_EQ(s.medianMs, 0.0);
    EXPECT_EQ(s.percentile99Ms, 0.0);
    EXPECT_TRUE(FrameStatsRunning());
    // One frame alone is no period.
    MarkFrameEnd(100);
    s = SummarizeFrameStats();
    EXPECT_EQ(s.frames, 1u);
    EXPECT_EQ(s.periods, 0u);
}

}  // namespace
