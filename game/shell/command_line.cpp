// The game's options: --window, --integer-scale, --sharp-scale, --frame-stats, --help, --version; anything
// else ends with 2.
#include "game/shell/command_line.h"

#include <cstring>

#include "platform/paths.h"

// Turns the argument list into a GameOptions and tells the caller whether to go on. The reader
// walks the arguments once, tries its own flags first, offers the rest to the online and replay
// readers, and checks combinations only after the last argument. It returns -1 to run the game, 0
// after help or version, and 2 after an error; main exits with any result of 0 or more.
GameOptions gameOptions;

namespace {

void WriteUsage(std::FILE* to, const char* name) {
    std::fprintf(to,
                 "Usage: %s [--window] [--integer-scale] [--sharp-scale] [--frame-stats]\n       %s --help | "
                 "--version\n",
                 name, name);
}

// The online and replay parts write their own lines, so the order of these calls is the order of
// the help text.
void WriteHelp(std::FILE* to, const char* name) {
    WriteUsage(to, name);
    std::fprintf(to,
                 "Trail Arena, a local multiplayer arcade game for two to four players.\n"
                 "\n"
                 "  --window       play in an ordinary window, at the largest whole-number\n"
                 "                 scale of 640 x 480 that fits the screen, instead of full screen\n"
                 "  --integer-scale  full screen at the largest whole-number scale only, also\n"
                 "                 where no whole scale fills the screen's height\n"
                 "  --sharp-scale  kept for old command lines, changes nothing: full screen\n"
                 "                 fills the screen's height sharply by default\n"
                 "  --frame-stats  at exit, write one line to standard error: the frames run,\n"
                 "                 the median, 99th percentile and longest frame period, and\n"
                 "                 the number of frames over 17 ms; the same line so far on\n"
                 "                 each SIGUSR1\n"
                 "  --help         show this help and exit\n"
                 "  --version      show the version and exit\n");
    WriteOnlineHelp(to);
    WriteReplayHelp(to);
    std::fprintf(to,
                 "\n"
                 "Keys are read from key.ini; change them with the key configuration program.\n");
}

}  // namespace

int ReadGameOptions(int argc, const char* const* argv, GameOptions& options, std::FILE* output,
                    std::FILE* errors) {
    const char* name = platform::ProgramName(argc > 0 ? argv[0] : nullptr, "game");
    // A reused object starts from the defaults, so nothing stays set from an earlier call.
    options = GameOptions{};
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i] != nullptr ? argv[i] : "";
        // Help and version end the reading at once: an unknown argument after --help goes unseen,
        // but one before it has already ended with 2.
        if (std::strcmp(argument, "--help") == 0) {
            WriteHelp(output, name);
            return 0;
        }
        if (std::strcmp(argument, "--version") == 0) {
            std::fprintf(output, "%s (Trail Arena) %s\n", name, PROGRAM_VERSION);
            return 0;
        }
        if (std::strcmp(argument, "--window") == 0) {
            options.window = true;
        } else if (std::strcmp(argument, "--integer-scale") == 0) {
            options.integerScale = true;
        } else if (std::strcmp(argument, "--sharp-scale") == 0) {
            options.sharpScale = true;
        } else if (std::strcmp(argument, "--frame-stats") == 0) {
            options.frameStats = true;
        } else if (const int taken = ReadOnlineOption(argc, argv, i, options.online, errors, name);
                   taken != 0) {
            // The online reader has already written its error line, so only the usage follows.
            if (taken < 0) {
                WriteUsage(errors, name);
                return 2;
            }
            // The loop's own ++i takes one argument, so only the rest is skipped here: for --port
            // 5000 at i = 1, taken is 2, i becomes 2, and the next turn starts at 3.
            i += taken - 1;
        } else if (const int used = ReadReplayOption(argc, argv, i, options.replay, errors, name);
                   used != 0) {
            if (used < 0) {
                WriteUsage(errors, name);
                return 2;
            }
            i += used - 1;
        } else {
            platform::WriteArgumentError(errors, name, argument);
            WriteUsage(errors, name);
            return 2;
        }
    }
    // The || stops at the first failed check, so the second adds no error line of its own.
    if (!CheckOnlineOptions(options.online, errors, name) ||
        !CheckReplayOptions(options.replay, options.online, errors, name)) {
        WriteUsage(errors, name);
        return 2;
    }
    return -1;
}
