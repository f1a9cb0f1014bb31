// Reading and checking the options of online play.
#include "game/app/online_arguments.h"

#include <cstring>

namespace {

// "--name value" or "--name=value": the value, or null when there is none.
const char* OptionValue(int argc, const char* const* argv, int at, const char* option, int& taken) {
    // Sets taken as soon as the name matches, even when no value follows, so callers must test the
    // returned pointer and not taken. "--port=" yields an empty string, while "--port" as the last
    // argument yields null.
    const char* argument = argv[at];
    const std::size_t length = std::strlen(option);
    if (std::strncmp(argument, option, length) != 0) return nullptr;
    if (argument[length] == '=') {
        taken = 1;
        return argument + length + 1;
    }
    if (argument[length] != '\0') return nullptr;
    taken = 2;
    return at + 1 < argc && argv[at + 1] != nullptr ? argv[at + 1] : nullptr;
}

// The character after the name must end it or be '=', so "--portable" is not read as --port.
// Callers test this first; a null from OptionValue then can only mean a missing value.
bool Matches(const char* argument, const char* option) {
    const std::size_t length = std::strlen(option);
    return std::strncmp(argument, option, length) == 0 &&
           (argument[length] == '\0' || argument[length] == '=');
}

// A whole number from low to high in decimal digits only.
bool ReadNumber(const char* text, long low, long high, long& out) {
    // Six digits at most keep the value under 1000000, so the sum below cannot overflow a long.
    // Leading zeros count towards the six: "000080" reads as 80, "0000080" is refused.
    if (text == nullptr || *text == '\0' || std::strlen(text) > 6) return false;
    long value = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        // Signs, spaces and trailing letters are refused here, so "-1" and "80x" fail instead of
        // being read in part.
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + (*c - '0');
    }
    if (value < low || value > high) return false;
    // Written only on success; a refused text leaves the caller's variable as it was.
    out = value;
    return true;
}

}  // namespace

// Tests the option names one after another and returns at the first match. Text values are copied
// into the fixed arrays of options, each checked to fit with its terminator before the copy, and a
// refused value leaves the stored one unchanged.
int ReadOnlineOption(int argc, const char* const* argv, int at, OnlineOptions& options, std::FILE* errors,
                     const char* name) {
    // A null argument becomes an empty string, which matches no option and ends in the 0 at the
    // bottom.
    const char* argument = argv[at] != nullptr ? argv[at] : "";
    // Done on every call, even when the argument turns out not to be an online option. A name that
    // does not fit with its terminator leaves programName alone.
    if (name != nullptr && std::strlen(name) < sizeof options.programName)
        std::memcpy(options.programName, name, std::strlen(name) + 1);
    // Compared whole because --host takes no value: "--host=1" does not match and falls through to
    // 0.
    if (std::strcmp(argument, "--host") == 0) {
        options.host = true;
        return 1;
    }
    int taken = 0;
    if (Matches(argument, "--join")) {
        options.join = true;
        // "--join" alone (last, or before another option): the find-a-game
        // screen asks for the address.
        if (std::strcmp(argument, "--join") == 0 &&
            (at + 1 >= argc || argv[at + 1] == nullptr || argv[at + 1][0] == '-')) {
            // Clearing matters when --join is given twice: a later bare one discards the address
            // stored by an earlier one.
            options.joinAddress[0] = '\0';
            return 1;
        }
        const char* value = OptionValue(argc, argv, at, "--join", taken);
        const std::size_t length = value != nullptr ? std::strlen(value) : 0;
        // Catches "--join=" and an empty next argument through length 0. A leading '-' can only
        // arrive here in the form "--join=-x", because a separate argument starting that way was
        // taken as a bare --join above.
        if (length == 0 || length >= sizeof options.joinAddress || value[0] == '-') {
            std::fprintf(errors, "%s: --join needs the host's address, ADDRESS or ADDRESS:PORT\n", name);
            return -1;
        }
        std::memcpy(options.joinAddress, value, length + 1);
        return taken;
    }
    if (Matches(argument, "--online-pictures")) {
        const char* value = OptionValue(argc, argv, at, "--online-pictures", taken);
        const std::size_t length = value != nullptr ? std::strlen(value) : 0;
        // The limit stops short of the array's end: after the copy and its terminator at least 32
        // bytes of picturesFolder remain free.
        if (length == 0 || length >= sizeof options.picturesFolder - 32) {
            std::fprintf(errors, "%s: --online-pictures needs a folder\n", name);
            return -1;
        }
        std::memcpy(options.picturesFolder, value, length + 1);
        return taken;
    }
    if (Matches(argument, "--port")) {
        long port = 0;
        // ReadNumber also refuses the null of a missing value, so one message covers a missing,
        // malformed or out-of-range port. Port 0 is refused.
        if (!ReadNumber(OptionValue(argc, argv, at, "--port", taken), 1, 65535, port)) {
            std::fprintf(errors, "%s: --port needs a port number from 1 to 65535\n", name);
            return -1;
        }
        // The range check above makes the narrowing lossless, as 65535 is the largest 16-bit
        // value.
        options.port = static_cast<std::uint16_t>(port);
        options.portGiven = true;
        return taken;
    }
    if (Matches(argument, "--input-delay")) {
        long delay = 0;
        if (!ReadNumber(OptionValue(argc, argv, at, "--input-delay", taken), 0, 4, delay)) {
            std::fprintf(errors, "%s: --input-delay needs a number of frames from 0 to 4\n", name);
            return -1;
        }
        options.inputDelay = static_cast<int>(delay);
        return taken;
    }
    return 0;
}

// Needs the options complete, because they may come in any order: in "--port 5000 --host" the port
// is read before the host is known. It stops at the first conflict, so at most one line is
// written.
bool CheckOnlineOptions(const OnlineOptions& options, std::FILE* errors, const char* name) {
    if (options.host && options.join) {
        std::fprintf(errors, "%s: --host and --join cannot go together\n", name);
        return false;
    }
    // The port has a flag of its own, so giving it counts whatever its value. The delay counts as
    // given when it differs from the default of a fresh OnlineOptions, the folder when it is not
    // empty.
    if (!options.host && !options.join &&
        (options.portGiven || options.inputDelay != OnlineOptions{}.inputDelay ||
         options.picturesFolder[0] != '\0')) {
        std::fprintf(errors, "%s: --port, --input-delay and --online-pictures go with --host or --join\n",
                     name);
        return false;
    }
    return true;
}

// The ranges and defaults in this text are typed out by hand; a changed limit in ReadOnlineOption
// has to be changed here too.
void WriteOnlineHelp(std::FILE* to) {
    std::fprintf(to,
                 "  --host         open an online session on this machine (UDP port 47800)\n"
                 "  --join [ADDRESS[:PORT]]\n"
                 "                 join the session of the host at ADDRESS; with no answer,\n"
                 "                 ask again every few seconds until the host answers or\n"
                 "                 Escape leaves; without ADDRESS, a screen to type it or\n"
                 "                 pick one of the last five joined\n"
                 "  --port N       the UDP port of the session (with --host), or of this\n"
                 "                 machine (with --join); 47800 unless given\n"
                 "  --input-delay N\n"
                 "                 frames (0 to 4, 2 unless given) before this machine's\n"
                 "                 input counts in an online match\n"
                 "  --online-pictures FOLDER\n"
                 "                 write the picture of every 600th frame that all machines\n"
                 "                 confirmed into FOLDER as frame-N.bmp (for bug reports)\n"
                 "  Exit codes of online play: 0 after a session that was joined (and left\n"
                 "  with Escape, or ended by its host), 2 when the host refused this machine\n"
                 "  or an option is wrong, 3 when no host ever answered.\n");
}
