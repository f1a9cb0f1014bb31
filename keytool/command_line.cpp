// The key configuration program's options: --help and --version; anything else ends with 2.
#include "keytool/command_line.h"

#include <cstring>

#include "platform/option_table.h"
#include "platform/paths.h"

int ReadKeytoolOptions(int argc, const char* const* argv, std::FILE* output, std::FILE* errors) {
    const char* name = platform::ProgramName(argc > 0 ? argv[0] : nullptr, "keytool");
    // The key tool takes no options of its own: its table is empty.
    return platform::AnswerOptions(
        platform::ReadOptionTable(argc, argv, nullptr, 0, nullptr, name, errors), output, name, nullptr, 0,
        "The Trail Arena key configuration program. Choose a player with the arrow\n"
        "keys or a click, press Enter, then press five keys: right, left, down, up\n"
        "and button A. Escape ends the program. The keys are saved in key.ini beside\n"
        "the programs, or in $XDG_CONFIG_HOME/trail-arena/ (~/.config/trail-arena/)\n"
        "when their folder is not writable; the game reads them when it starts.\n"
        "\n",
        "", "Trail Arena", PROGRAM_VERSION);
}
