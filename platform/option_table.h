// A program's command line as one table: each option's name, its value and
// range, its help text and which options it goes with or not. The usage
// line, the help, every option error and the "goes with" rules come from the
// table, so an option is one entry.
#pragma once
#include <cstddef>
#include <cstdio>

namespace platform {

enum class OptionValue {
    None,    // a flag
    Number,  // a whole number from low to high, decimal digits only
    Text,    // a text of 1 to longest bytes
    // A text as Text, or none: the option alone, last or before another option.
    OptionalText,
};

struct OptionEntry {
    const char* name;     // "--port"
    OptionValue value;    // what follows it, as "--name VALUE" or "--name=VALUE"
    const char* shown;    // the value in the usage and help ("N", "FILE"); null for a flag
                          // (an optional value is shown in brackets)
    long low, high;       // the range of a number
    std::size_t longest;  // the longest text
    const char* needs;    // the error's words for a missing or bad value ("a port number")
    const char* help;     // the help text; '\n' starts another line
    // Null, or options separated by '|': given without any of these, the
    // option is refused ("--port goes with --host or --join").
    const char* goesWith;
    // Null, or options separated by '|' that may not be given with it.
    const char* notWith;
    // Shown in the usage as one choice with the entry before it ("[--host | --join ADDRESS]").
    bool choiceWithPrevious;
};

// What the command line gave for one entry.
struct OptionGiven {
    bool given = false;
    long number = 0;
    const char* text = nullptr;  // points into argv
};

// What reading the command line came to.
enum class OptionsOutcome { Run, Help, Version, Refused };

// Reads argv[1..] against the table into given (one per entry, cleared
// first). --help and --version (not in the table) end the reading at once;
// a refusal writes one line ("NAME: ...") and the usage to errors.
OptionsOutcome ReadOptionTable(int argc, const char* const* argv, const OptionEntry* table, int count,
                               OptionGiven* given, const char* name, std::FILE* errors);

// The exit code of what the reading came to, after writing what was asked:
// -1 to run; 0 after the help (the usage, about, the options, then after) or
// the version line ("NAME (PRODUCT) VERSION") to output; 2 after a refusal.
int AnswerOptions(OptionsOutcome outcome, std::FILE* output, const char* name, const OptionEntry* table,
                  int count, const char* about, const char* after, const char* product, const char* version);

// "Usage: NAME [--a] [--b N] ...", wrapped, then "       NAME --help | --version".
void WriteOptionUsage(std::FILE* to, const char* name, const OptionEntry* table, int count);
// One paragraph per entry, then --help and --version.
void WriteOptionHelp(std::FILE* to, const OptionEntry* table, int count);

}  // namespace platform
