// Reading a command line against its option table, and writing the usage
// and the help from it.
#include "platform/option_table.h"

#include <cstring>

#include "platform/paths.h"

namespace platform {
namespace {

// Turns argv into one OptionGiven per table entry, checks the given options against each other,
// and prints the usage and help by walking the same table. ReadOptionTable matches and reads every
// argument first, and applies notWith and goesWith only once all are read. AnswerOptions then
// turns its outcome into output and an exit code. The table and given are parallel arrays of count
// entries joined by index, and no state is kept between calls.
constexpr int HelpColumn = 17;
constexpr int LineWidth = 79;

// The entry whose name argument starts with (alone or before '='); -1 when none.
int EntryOf(const char* argument, const OptionEntry* table, int count) {
    for (int i = 0; i < count; ++i) {
        const std::size_t length = std::strlen(table[i].name);
        if (std::strncmp(argument, table[i].name, length) != 0) continue;
        // A prefix match alone is not enough: against "--port", the argument "--portal" has 'a' at
        // argument[6] and the search goes on. A flag takes no '=', so "--flag=1" matches nothing
        // and is reported as an unknown option.
        if (argument[length] == '\0' || (argument[length] == '=' && table[i].value != OptionValue::None))
            return i;
    }
    return -1;
}

int IndexOfName(const char* name, std::size_t length, const OptionEntry* table, int count) {
    for (int i = 0; i < count; ++i)
        if (std::strlen(table[i].name) == length && std::strncmp(table[i].name, name, length) == 0) return i;
    return -1;
}

// Whether any option of list ("--a|--b") was given; the first given in first.
bool AnyGiven(const char* list, const OptionEntry* table, int count, const OptionGiven* given, int& first) {
    for (const char* at = list; *at != '\0';) {
        const char* end = std::strchr(at, '|');
        const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - at) : std::strlen(at);
        const int index = IndexOfName(at, length, table, count);
        // A listed name that is not in the table counts as not given. first is written only on
        // success, so callers may read it only after true.
        if (index >= 0 && given[index].given) {
            first = index;
            return true;
        }
        // Steps over the '|' only when there was one; after the last name at lands on the NUL and
        // the loop ends.
        at += length + (end != nullptr ? 1 : 0);
    }
    return false;
}

// "--a or --b" from "--a|--b".
void WriteList(std::FILE* to, const char* list) {
    for (const char* c = list; *c != '\0'; ++c) {
        if (*c == '|')
            std::fputs(" or ", to);
        else
            std::fputc(*c, to);
    }
}

bool ReadNumber(const char* text, long low, long high, long& out) {
    // At most nine characters keeps value at or below 999999999, which fits even a 32-bit long.
    // Leading zeros count towards the nine.
    if (text == nullptr || *text == '\0' || std::strlen(text) > 9) return false;
    long value = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        // Signs and blanks fail here too, so a negative number is refused whatever low is.
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + (*c - '0');
    }
    if (value < low || value > high) return false;
    out = value;
    return true;
}

void WriteNeeds(std::FILE* to, const char* name, const OptionEntry& entry) {
    std::fprintf(to, "%s: %s needs %s", name, entry.name, entry.needs);
    if (entry.value == OptionValue::Number) std::fprintf(to, " from %ld to %ld", entry.low, entry.high);
    std::fputc('\n', to);
}

OptionsOutcome Refuse(std::FILE* errors, const char* name, const OptionEntry* table, int count) {
    WriteOptionUsage(errors, name, table, count);
    return OptionsOutcome::Refused;
}

}  // namespace

OptionsOutcome ReadOptionTable(int argc, const char* const* argv, const OptionEntry* table, int count,
                               OptionGiven* given, const char* name, std::FILE* errors) {
    for (int i = 0; i < count; ++i) given[i] = OptionGiven{};
    for (int at = 1; at < argc; ++at) {
        const char* argument = argv[at] != nullptr ? argv[at] : "";
        // Tested before the table and before the cross checks, so help is still given after
        // options that do not go together. A bad argument earlier on the line is refused first,
        // though.
        if (std::strcmp(argument, "--help") == 0) return OptionsOutcome::Help;
        if (std::strcmp(argument, "--version") == 0) return OptionsOutcome::Version;
        const int index = EntryOf(argument, table, count);
        if (index < 0) {
            WriteArgumentError(errors, name, argument);
            return Refuse(errors, name, table, count);
        }
        const OptionEntry& entry = table[index];
        OptionGiven& got = given[index];
        got.given = true;
        if (entry.value == OptionValue::None) continue;
        const char* value = nullptr;
        bool separate = false;  // "--name VALUE": a VALUE starting with '-' is the next option
        const std::size_t length = std::strlen(entry.name);
        // An optional value is taken from the next argument only if that does not start with '-'.
        // Otherwise text is left alone and the next argument is read as an option in its own
        // right. "--name=" does not come this way: its empty value is refused below.
        if (entry.value == OptionValue::OptionalText && argument[length] == '\0' &&
            (at + 1 >= argc || argv[at + 1] == nullptr || argv[at + 1][0] == '-'))
            continue;  // given without its value
        if (argument[length] == '=') {
            value = argument + length + 1;
        } else if (at + 1 < argc && argv[at + 1] != nullptr) {
            // Moves at past the value, so the loop does not read it again as an argument.
            value = argv[++at];
            separate = true;
        }
        bool fine = false;
        if (entry.value == OptionValue::Number) {
            fine = ReadNumber(value, entry.low, entry.high, got.number);
        } else {
            const std::size_t size = value != nullptr ? std::strlen(value) : 0;
            // The size test comes first because value is null when nothing followed the option. A
            // text starting with '-' is accepted only in the form "--name=-x"; in "--name -x" it
            // is taken for a forgotten value.
            fine = size > 0 && size <= entry.longest && !(separate && value[0] == '-');
            got.text = value;
        }
        if (!fine) {
            WriteNeeds(errors, name, entry);
            return Refuse(errors, name, table, count);
        }
    }
    // The rules between options wait until every argument is read, so the order on the command
    // line does not matter.
    for (int i = 0; i < count; ++i) {
        if (!given[i].given) continue;
        int other = -1;
        if (table[i].notWith != nullptr && AnyGiven(table[i].notWith, table, count, given, other)) {
            std::fprintf(errors, "%s: %s does not go with %s\n", name, table[i].name, table[other].name);
            return Refuse(errors, name, table, count);
        }
        if (table[i].goesWith != nullptr && !AnyGiven(table[i].goesWith, table, count, given, other)) {
            std::fprintf(errors, "%s: %s goes with ", name, table[i].name);
            WriteList(errors, table[i].goesWith);
            std::fputc('\n', errors);
            return Refuse(errors, name, table, count);
        }
    }
    return OptionsOutcome::Run;
}

int AnswerOptions(OptionsOutcome outcome, std::FILE* output, const char* name, const OptionEntry* table,
                  int count, const char* about, const char* after, const char* product, const char* version) {
    switch (outcome) {
    case OptionsOutcome::Help:
        WriteOptionUsage(output, name, table, count);
        std::fputs(about, output);
        WriteOptionHelp(output, table, count);
        std::fputs(after, output);
        return 0;
    case OptionsOutcome::Version: std::fprintf(output, "%s (%s) %s\n", name, product, version); return 0;
    // ReadOptionTable has already written the error and the usage, so only the exit code is left.
    case OptionsOutcome::Refused: return 2;
    case OptionsOutcome::Run: break;
    }
    return -1;
}

void WriteOptionUsage(std::FILE* to, const char* name, const OptionEntry* table, int count) {
    char line[LineWidth * 2 + 1];
    int used = std::snprintf(line, sizeof line, "Usage: %s", name);
    // Continuation lines are padded to the width of "Usage: NAME". For a name of 4 letters that is
    // 11 blanks, and the blank before each item lines the brackets up.
    const int indent = static_cast<int>(std::strlen("Usage: ") + std::strlen(name));
    for (int i = 0; i < count;) {
        // One bracket: the entry and the choices that follow it.
        char item[160] = "[";
        int j = i;
        // The body runs before choiceWithPrevious is tested, so the first entry of a bracket is
        // taken whatever its own flag says.
        do {
            const OptionEntry& e = table[j];
            // Measured afresh each time, since snprintf returns the length it wanted, not what it
            // stored in a full buffer.
            const std::size_t at = std::strlen(item);
            const bool optional = e.value == OptionValue::OptionalText;
            std::snprintf(item + at, sizeof item - at, "%s%s%s%s%s%s", j > i ? " | " : "", e.name,
                          e.shown != nullptr ? " " : "", optional ? "[" : "",
                          e.shown != nullptr ? e.shown : "", optional ? "]" : "");
            ++j;
        } while (j < count && table[j].choiceWithPrevious);
        const std::size_t at = std::strlen(item);
        std::snprintf(item + at, sizeof item - at, "]");
        const int length = static_cast<int>(std::strlen(item));
        // The 1 is the blank before the item. With 68 columns used, "[--port N]" (10) comes to 79
        // and stays; with 69 it starts a new line.
        if (used + 1 + length > LineWidth) {
            std::fprintf(to, "%s\n", line);
            used = std::snprintf(line, sizeof line, "%*s", indent, "");
        }
        used += std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used), " %s", item);
        i = j;
    }
    std::fprintf(to, "%s\n       %s --help | --version\n", line, name);
}

void WriteOptionHelp(std::FILE* to, const OptionEntry* table, int count) {
    for (int i = 0; i < count; ++i) {
        const OptionEntry& e = table[i];
        char head[96];
        const int length = std::snprintf(head, sizeof head, "  %s%s%s", e.name, e.shown != nullptr ? " " : "",
                                         e.shown != nullptr ? e.shown : "");
        // The help starts beside a short head, below a long one.
        std::fputs(head, to);
        // A head of 16 columns still leaves one blank before the help; from 17 on the help moves
        // to its own line. "  --port N" is 10 long and gets 7 blanks.
        if (length + 1 > HelpColumn) std::fputc('\n', to);
        int column = length + 1 > HelpColumn ? 0 : length;
        bool lineStart = true;
        for (const char* c = e.help; *c != '\0'; ++c) {
            // The padding waits for a character to follow, so a help text ending in '\n' leaves no
            // line of mere blanks behind.
            if (lineStart) {
                std::fprintf(to, "%*s", HelpColumn - column, "");
                lineStart = false;
            }
            std::fputc(*c, to);
            if (*c == '\n') {
                column = 0;
                lineStart = true;
            }
        }
        std::fputc('\n', to);
    }
    // These two lines are spaced by hand to start their help at column 17, so they must change
    // along with HelpColumn.
    std::fprintf(to,
                 "  --help         show this help and exit\n"
                 "  --version      show the version and exit\n");
}

}  // namespace platform
