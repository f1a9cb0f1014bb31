// The key configuration program's options: --help and --version; anything else ends with 2.
#include "keytool/command_line.h"

#include <cstring>

#include "platform/paths.h"

namespace {

// The name fills both lines, so it is passed twice. The stream is a parameter because --help
// writes to output and a bad argument to errors.
void WriteUsage(std::FILE* to, const char* name) {
    std::fprintf(to, "Usage: %s\n       %s --help | --version\n", name, name);
}

}  // namespace

int ReadKeytoolOptions(int argc, const char* const* argv, std::FILE* output, std::FILE* errors) {
    const char* name = platform::ProgramName(argc > 0 ? argv[0] : nullptr, "keytool");
    // The first argument settles the result, since each way through the body returns: "--version
    // --help" shows only the version. Without arguments the loop is skipped and -1 lets the
    // program run.
    for (int i = 1; i < argc; ++i) {
        // A null entry becomes empty text, which strcmp can take, and then ends as an unknown
        // argument.
        const char* argument = argv[i] != nullptr ? argv[i] : "";
        if (std::strcmp(argument, "--help") == 0) {
            WriteUsage(output, name);
            std::fprintf(output,
                         "The Trail Arena key configuration program. Choose a player with the arrow\n"
                         "keys or a click, press Enter, then press five keys: right, left, down, up\n"
                         "and button A. Escape ends the program. The keys are saved in key.ini beside\n"
                         "the programs, or in $XDG_CONFIG_HOME/trail-arena/ (~/.config/trail-arena/)\n"
                         "when their folder is not writable; the game reads them when it starts.\n"
                         "\n"
                         "  --help     show this help and exit\n"
                         "  --version  show the version and exit\n");
            return 0;
        }
        if (std::strcmp(argument, "--version") == 0) {
            std::fprintf(output, "%s (Trail Arena) %s\n", name, PROGRAM_VERSION);
            return 0;
        }
        // The error line comes before the usage, both on errors, so output stays empty on failure.
        platform::WriteArgumentError(errors, name, argument);
        WriteUsage(errors, name);
        return 2;
    }
    return -1;
}
