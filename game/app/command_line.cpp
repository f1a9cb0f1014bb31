// The game's option table and what each option sets.
#include "game/app/command_line.h"

#include <cstring>
#include <iterator>

#include "platform/option_table.h"
#include "platform/paths.h"

// Turns the program's arguments into a GameOptions through one table of thirteen entries, which
// supplies the names, limits and help texts. ReadGameOptions hands the table to the platform's
// reader, lets AnswerOptions decide whether the program ends here, and only then has Take copy the
// results into the caller's object. The Option values tie the two halves together, being both
// positions in the table and indexes into the results. The global below is not touched by these
// functions; it changes only if a caller passes it as out.
GameOptions gameOptions;

namespace {

using platform::OptionEntry;
using platform::OptionValue;

// Names in such a list are separated by bars. The four entries that concern either side of a
// session share this one: --port, --input-delay, --online-pictures and --code.
constexpr const char* Online = "--host|--join";

// The order of the entries below.
enum Option {
    // Counting starts at 0, so Window is 0 and Replay is 12. A new option needs its name here at
    // the same position as its entry in the table.
    Window,
    IntegerScale,
    SharpScale,
    FrameStats,
    Host,
    Join,
    NoPortMapping,
    Port,
    InputDelay,
    Pictures,
    Code,
    Record,
    Replay
};

// The text limits come from the fields that receive the text, less 1 for the closing zero, so
// resizing a field moves its limit too. sizeof does not evaluate its operand, so no OnlineOptions
// is built for it. The upper limit of --port, 65535, is the largest value the 16-bit port field
// holds.
const OptionEntry options[] = {
    {"--window", OptionValue::None, nullptr, 0, 0, 0, nullptr,
     "play in an ordinary window, at the largest whole-number\nscale of 640 x 480 that fits the screen, "
     "instead of full screen",
     nullptr, nullptr, false},
    {"--integer-scale", OptionValue::None, nullptr, 0, 0, 0, nullptr,
     "full screen at the largest whole-number scale only, also\nwhere no whole scale fills the screen's "
     "height",
     nullptr, nullptr, false},
    {"--sharp-scale", OptionValue::None, nullptr, 0, 0, 0, nullptr,
     "kept for old command lines, changes nothing: full screen\nfills the screen's height sharply by default",
     nullptr, nullptr, false},
    {"--frame-stats", OptionValue::None, nullptr, 0, 0, 0, nullptr,
     "at exit, write one line to standard error: the frames run,\nthe median, 99th percentile and longest "
     "frame period, "
     "and\nthe number of frames over 17 ms; the same line so far on\neach SIGUSR1",
     nullptr, nullptr, false},
    {"--host", OptionValue::None, nullptr, 0, 0, 0, nullptr,
     "open an online session on this machine (UDP port 47800\nunless --port says otherwise)", nullptr,
     "--join", false},
    {"--join", OptionValue::OptionalText, "ADDRESS[:PORT]", 0, 0, sizeof OnlineOptions{}.joinAddress - 1,
     "the host's address, ADDRESS or ADDRESS:PORT",
     "join the session of the host at ADDRESS (a name or an IPv4\naddress); with no answer, ask again every "
     "few "
     "seconds until\nthe host answers or Escape leaves; without ADDRESS, a screen\nto type it or pick one of "
     "the "
     "last five joined",
     nullptr, nullptr, true},
    {"--no-port-mapping", OptionValue::None, nullptr, 0, 0, 0, nullptr,
     "do not ask the home router (UPnP IGD, NAT-PMP) to forward\nthe session's port from outside", "--host",
     nullptr, false},
    {"--port", OptionValue::Number, "N", 1, 65535, 0, "a port number",
     "the UDP port of the session (with --host), or of this\nmachine (with --join); 47800 unless given",
     Online, nullptr, false},
    {"--input-delay", OptionValue::Number, "N", 0, MaxInputDelay, 0, "a number of frames",
     "frames (2 unless given) before this machine's input\ncounts in an online match", Online, nullptr,
     false},
    {"--online-pictures", OptionValue::Text, "FOLDER", 0, 0, sizeof OnlineOptions{}.picturesFolder - 32,
     "a folder",
     "write the picture of every 600th frame that all machines\nconfirmed into FOLDER as matchM-frameN.bmp "
     "(for bug "
     "reports)",
     Online, nullptr, false},
    {"--code", OptionValue::Text, "WORD", 0, 0, sizeof OnlineOptions{}.code - 1, "a word",
     "a private session: with --host only machines that give the\nsame WORD join; with --join the host's "
     "WORD "
     "(it is\nproven without being sent)",
     Online, nullptr, false},
    {"--record", OptionValue::Text, "FILE", 0, 0, 4095, "a file name",
     "keep each match played in FILE (it holds the last one);\nwithout it the last match is kept as "
     "last-match.replay "
     "in\n$XDG_DATA_HOME/trail-arena/ (~/.local/share/trail-arena/)",
     nullptr, "--replay|--host|--join", false},
    {"--replay", OptionValue::Text, "FILE", 0, 0, 4095, "a file name",
     "watch the match kept in FILE, full screen: Space pauses and\ngoes on, Right steps one frame while "
     "paused, Esc "
     "stops",
     nullptr, "--host|--join", true},
};
constexpr int OptionCount = static_cast<int>(std::size(options));
// The help names the defaults of online play in words.
static_assert(net::DefaultPort == 47800 && DefaultInputDelay == 2, "the help's defaults");
// Compares the count only: 12 + 1 == 13. Two entries swapped in the table still compile, so their
// order must be kept by hand.
static_assert(Replay + 1 == OptionCount, "one Option for every entry, in order");

// Cuts a text that is too long and always ends it with a zero: with size 8, a text of 10 bytes
// gives 7 bytes and the zero in to[7]. size must be at least 1, since size - 1 would wrap round at
// 0.
void CopyText(char* to, std::size_t size, const char* text) {
    const std::size_t length = strnlen(text, size - 1);
    std::memcpy(to, text, length);
    to[length] = '\0';
}

void Take(const platform::OptionGiven* given, GameOptions& out) {
    out.window = given[Window].given;
    out.integerScale = given[IntegerScale].given;
    out.sharpScale = given[SharpScale].given;
    out.frameStats = given[FrameStats].given;
    out.online.host = given[Host].given;
    out.online.join = given[Join].given;
    // Inverted: the option switches off something that is otherwise on.
    out.online.portMapping = !given[NoPortMapping].given;
    // Tests the text, not given, because the address is optional: a bare --join sets join above
    // and leaves joinAddress at its default.
    if (given[Join].text != nullptr)
        CopyText(out.online.joinAddress, sizeof out.online.joinAddress, given[Join].text);
    // portGiven keeps an explicit --port 47800 distinct from no --port at all, though the number
    // is the same.
    if (given[Port].given) {
        out.online.port = static_cast<std::uint16_t>(given[Port].number);
        out.online.portGiven = true;
    }
    // Tests given because 0 is a valid delay and can't stand for "not given".
    if (given[InputDelay].given) out.online.inputDelay = static_cast<int>(given[InputDelay].number);
    if (given[Pictures].given)
        CopyText(out.online.picturesFolder, sizeof out.online.picturesFolder, given[Pictures].text);
    if (given[Code].given) CopyText(out.online.code, sizeof out.online.code, given[Code].text);
    if (given[Record].given) out.replay.recordFile = given[Record].text;
    if (given[Replay].given) out.replay.replayFile = given[Replay].text;
}

}  // namespace

int ReadGameOptions(int argc, const char* const* argv, GameOptions& out, std::FILE* output,
                    std::FILE* errors) {
    platform::SetThisProgramName(argc > 0 ? argv[0] : nullptr, "game");
    const char* name = platform::ThisProgramName();
    // Cleared before reading, so when an exit code is returned out holds the defaults, not values
    // from an earlier call.
    out = GameOptions{};
    platform::OptionGiven given[OptionCount];
    const platform::OptionsOutcome outcome =
        platform::ReadOptionTable(argc, argv, options, OptionCount, given, name, errors);
    const int exitCode = platform::AnswerOptions(
        outcome, output, name, options, OptionCount,
        "Trail Arena, a multiplayer arcade game for two to four players.\n\n",
        "\nExit codes of online play: 0 after a session that was joined (and left with\n"
        "Escape, or ended by its host), 2 when the host refused this machine or an\n"
        "option is wrong, 3 when no host ever answered.\n"
        "\nKeys are read from key.ini; change them with the key configuration program.\n",
        "Trail Arena", PROGRAM_VERSION);
    // 0 is an exit code too, so only a negative value lets the program go on; the caller gets -1
    // then.
    if (exitCode >= 0) return exitCode;
    Take(given, out);
    return -1;
}
