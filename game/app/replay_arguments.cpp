// Reading and checking the --record and --replay options.
#include "game/app/replay_arguments.h"

#include <cstring>
#include <initializer_list>

namespace {

// The file name of the option at argv[at] ("--name FILE" or "--name=FILE"):
// the arguments taken, 0 when argv[at] is not the option, -1 without a name.
int TakeFile(int argc, const char* const* argv, int at, const char* option, const char*& file) {
    // The file pointer is aimed into argv and nothing is copied, so the arguments must outlive the
    // options that hold it.
    const char* argument = argv[at];
    const std::size_t length = std::strlen(option);
    if (std::strncmp(argument, option, length) != 0) return 0;
    if (argument[length] == '=') {
        file = argument + length + 1;
        // "--record=" is the option with an empty name, hence -1 and not 0.
        return file[0] != '\0' ? 1 : -1;
    }
    // A longer word that merely begins with the name, such as "--recorder", is not this option.
    if (argument[length] != '\0') return 0;
    if (at + 1 >= argc || argv[at + 1] == nullptr || argv[at + 1][0] == '\0') return -1;
    file = argv[at + 1];
    return 2;
}

}  // namespace

int ReadReplayOption(int argc, const char* const* argv, int at, ReplayOptions& options, std::FILE* errors,
                     const char* name) {
    // TakeFile compares the argument without a null test of its own, so a null has to be turned
    // away here.
    if (argv[at] == nullptr) return 0;
    for (const char* option : {"--record", "--replay"}) {
        // The character at index 4 tells the two names apart: 'c' in "--record", 'p' in
        // "--replay". Another option in this list would need a different test, or it would land in
        // replayFile.
        const char*& file = option[4] == 'c' ? options.recordFile : options.replayFile;
        const int taken = TakeFile(argc, argv, at, option, file);
        if (taken < 0) std::fprintf(errors, "%s: %s needs a file name\n", name, option);
        // Only 0 moves on to the next name; both a taken option and the -1 of a missing name end
        // the search.
        if (taken != 0) return taken;
    }
    return 0;
}

// Returns at the first conflict, so one line at most is written even when several options clash.
bool CheckReplayOptions(const ReplayOptions& options, const OnlineOptions& online, std::FILE* errors,
                        const char* name) {
    if (options.recordFile != nullptr && (online.host || online.join)) {
        std::fprintf(errors, "%s: --record does not go with --host or --join\n", name);
        return false;
    }
    // The remaining rules concern only playback. Recording with online play was refused above, so
    // a lone --record or neither option passes here.
    if (options.replayFile == nullptr) return true;
    if (options.recordFile != nullptr) {
        std::fprintf(errors, "%s: --record and --replay do not go together\n", name);
        return false;
    }
    if (online.host || online.join) {
        std::fprintf(errors, "%s: --replay plays a file, not online\n", name);
        return false;
    }
    return true;
}

// Plain text for the help; the keys and the default folder named here are not taken from any
// constant and must be kept in step by hand.
void WriteReplayHelp(std::FILE* to) {
    std::fprintf(to,
                 "  --record FILE  keep each match played in FILE (it holds the last one);\n"
                 "                 without it the last match is kept as last-match.replay in\n"
                 "                 $XDG_DATA_HOME/trail-arena/ (~/.local/share/trail-arena/)\n"
                 "  --replay FILE  watch the match kept in FILE, full screen: Space pauses and\n"
                 "                 goes on, Right steps one frame while paused, Esc stops\n");
}
