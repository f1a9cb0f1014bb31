// The session's header, message, next step and roster lines.
#include "game/online/online_status.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game/base/letters.h"
#include "game/match/match_settings.h"
#include "game/online/online_session.h"
#include "net/local_addresses.h"
#include "platform/clock.h"
#include "platform/paths.h"

namespace {

// Turns the state of the session service into short texts for the log and the screens. Session
// events set the one current message, which is logged at once and kept with its time; the header,
// next step, join and roster texts are worked out from the session when asked for. Texts formatted
// here and returned by pointer live in the buffers below, so a later call can overwrite them,
// while the line lists go into the caller's arrays.
char message[256] = {};
std::uint32_t messageAt = 0;
bool messageSet = false;
char header[OnlineLineSize] = {};
char joinText[320] = {};
char joinScreenText[320] = {};
char joinedNames[OnlineLineSize * 2] = {};
char screenMessage[256] = {};
char addresses[net::MaxLocalAddresses][net::LocalAddressSize];
bool addressesRead = false;
std::uint32_t addressesAt = 0;
constexpr std::uint32_t AddressesMs = 5000;

}  // namespace

// Cuts text to size - 1 bytes and always ends it with a null. size must be at least 1, since size
// - 1 would wrap at 0, and the two buffers must not overlap because of the memcpy.
void CopyOnlineText(char* to, std::size_t size, const char* text) {
    const std::size_t length = strnlen(text, size - 1);
    std::memcpy(to, text, length);
    to[length] = '\0';
}

// The text is copied, so callers may pass a local buffer. The kept copy holds up to 255 bytes; the
// log gets its line from the full text.
void SetOnlineMessage(const char* text) {
    CopyOnlineText(message, sizeof message, text);
    messageAt = platform::Milliseconds();
    messageSet = true;
    LogOnline("%s", text);
}

// Takes a printf format, so text from elsewhere has to go through "%s", as SetOnlineMessage does.
// The formatted part is cut at 319 characters.
void LogOnline(const char* format, ...) {
    char line[320];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::fprintf(stderr, "%s: %s\n", platform::ThisProgramName(), line);
}

void ClearOnlineMessage() {
    message[0] = '\0';
    messageSet = false;
}

const char* OnlineMessage() { return message; }

std::uint32_t OnlineMessageAge() {
    // The largest value stands for no message, so any test for a recent message fails. Otherwise
    // the unsigned difference stays right when the clock wraps: set at 0xFFFFFFF0 and read at 0x10
    // gives 32 ms.
    if (!messageSet) return 0xFFFFFFFFu;
    return platform::Milliseconds() - messageAt;
}

const char* OnlineHeader() {
    const net::Session& session = OnlineSessionLink();
    // Cut to 47 characters, so that "joining " and the address together (55 at most) fit the
    // header.
    char address[48];
    CopyOnlineText(address, sizeof address, OnlineJoinAddress());
    switch (OnlineStateNow()) {
    case OnlineState::Off: header[0] = '\0'; break;
    case OnlineState::Hosting:
        std::snprintf(header, sizeof header, "hosting on port %u",
                      static_cast<unsigned>(session.LocalPort()));
        break;
    case OnlineState::Finding: std::snprintf(header, sizeof header, "join an online game"); break;
    case OnlineState::Joining: std::snprintf(header, sizeof header, "joining %s", address); break;
    case OnlineState::NoAnswer:
        if (OnlineJoinTries() == 1)
            std::snprintf(header, sizeof header, "no answer yet (asked once)");
        else
            std::snprintf(header, sizeof header, "no answer yet (asked %d times)", OnlineJoinTries());
        break;
    case OnlineState::InSession:
        // Machine indices count from 0, shown numbers from 1.
        std::snprintf(header, sizeof header, "in the session as machine %d", session.SelfIndex() + 1);
        break;
    case OnlineState::Refused: std::snprintf(header, sizeof header, "refused by the host"); break;
    case OnlineState::Over: std::snprintf(header, sizeof header, "the session is over"); break;
    }
    return header;
}

const char* OnlineNextStep() {
    switch (OnlineStateNow()) {
    // \xC2\xB7 is a middle dot in UTF-8. The space after it also ends the hex escape, which would
    // otherwise swallow a following letter such as E.
    case OnlineState::Finding: return "Up, Down: choose \xC2\xB7 Enter: join \xC2\xB7 Escape: leave";
    case OnlineState::Joining:
    case OnlineState::NoAnswer:
    case OnlineState::InSession: return "Escape: leave";
    case OnlineState::Refused:
    case OnlineState::Over: return "Enter: try again \xC2\xB7 Escape: leave";
    default: return "";
    }
}

const char* OnlineJoinText() {
    if (OnlineStateNow() != OnlineState::Hosting) return "";
    // The addresses are read again now and then (an interface may come up).
    const std::uint32_t now = platform::Milliseconds();
    // addressesRead forces the first listing: addressesAt starts at 0, so a clock still below 5000
    // would otherwise return the empty text.
    if (addressesRead && now - addressesAt < AddressesMs) return joinText;
    addressesRead = true;
    addressesAt = now;
    const unsigned port = OnlineSessionLink().LocalPort();
    const int count = net::ListLocalAddresses(addresses, net::MaxLocalAddresses);
    int used = std::snprintf(joinText, sizeof joinText, "join at");
    int usedScreen = std::snprintf(joinScreenText, sizeof joinScreenText, "join at");
    // snprintf returns the length it wanted, not what it wrote, so used can pass the buffer's size
    // once a text is cut. The test then ends the loop before an offset beyond the buffer is used.
    for (int i = 0; i < count && used < static_cast<int>(sizeof joinText); ++i) {
        // A colon occurs only in an IPv6 address here, which needs brackets to keep its own colons
        // apart from the port's.
        const bool six = std::strchr(addresses[i], ':') != nullptr;
        used += std::snprintf(joinText + used, sizeof joinText - used, "%s %s%s%s:%u", i > 0 ? "," : "",
                              six ? "[" : "", addresses[i], six ? "]" : "", port);
        // The screen text has its own length count and leaves out port and brackets; the port is
        // in the hosting header.
        if (usedScreen < static_cast<int>(sizeof joinScreenText))
            usedScreen += std::snprintf(joinScreenText + usedScreen, sizeof joinScreenText - usedScreen,
                                        "%s %s", i > 0 ? "," : "", addresses[i]);
    }
    if (count == 0) {
        std::snprintf(joinText, sizeof joinText, "no network address: join at port %u", port);
        std::snprintf(joinScreenText, sizeof joinScreenText, "no network address to join at");
    }
    return joinText;
}

const char* OnlineJoinScreenText() {
    // Called for its effect too: it refreshes both join texts together, and its empty result means
    // this machine is not hosting.
    if (OnlineJoinText()[0] == '\0') return "";
    return joinScreenText;
}

const char* OnlineScreenMessage() {
    // The figures in brackets at the end (versions, hashes) are for the log.
    const std::size_t length = std::strlen(message);
    const char* open = std::strstr(message, " (");
    // Only a message ending in ')' is shortened; others are returned as they are.
    if (length == 0 || message[length - 1] != ')' || open == nullptr) return message;
    // Moves on to the last " (", so "left (a) (b)" becomes "left (a)" and earlier brackets stay.
    for (const char* next = open; next != nullptr; next = std::strstr(next + 1, " (")) open = next;
    const std::size_t cut = static_cast<std::size_t>(open - message);
    std::memcpy(screenMessage, message, cut);
    screenMessage[cut] = '\0';
    return screenMessage;
}

// Fills at most maxLines lines in machine order and returns how many, 0 outside a session.
int OnlineRosterLines(char (*lines)[OnlineLineSize], int maxLines) {
    const net::Session& session = OnlineSessionLink();
    if (!session.InSession()) return 0;
    const int self = session.SelfIndex();
    int n = 0;
    for (int m = 0; m < net::MaxMachines && n < maxLines; ++m) {
        if (!session.Present(m)) continue;
        if (m == self) {
            // Machine 0 is the host, which gets no line for itself.
            if (m != 0) std::snprintf(lines[n++], OnlineLineSize, "machine %d: this one", m + 1);
            continue;
        }
        char address[net::AddressTextSize] = "";
        net::FormatAddress(session.MachineAddress(m), address, sizeof address);
        // The machines it reaches only through the host.
        char relayed[24] = "";
        // Starts at 1 because the host is the relay, not a machine reached through it. Relayed
        // pairs with indices 2 and 3 give " via host to 3,4".
        for (int other = 1; other < net::MaxMachines; ++other) {
            if (other == m || !session.RelayedPair(m, other)) continue;
            const std::size_t used = std::strlen(relayed);
            std::snprintf(relayed + used, sizeof relayed - used, "%s%d", used == 0 ? " via host to " : ",",
                          other + 1);
        }
        const char* name = session.MachineName(m);
        // Names are shown on the host only; a joined machine sees addresses, or "linking ..."
        // until the direct link stands.
        if (session.IsHost())
            std::snprintf(lines[n++], OnlineLineSize, "machine %d: %s (%s)%s", m + 1,
                          name[0] != '\0' ? name : "no name", address, relayed);
        else if (m == 0)
            std::snprintf(lines[n++], OnlineLineSize, "host: %s", address);
        else
            std::snprintf(lines[n++], OnlineLineSize, "machine %d: %s%s", m + 1,
                          session.Linked(m) ? address : "linking ...", relayed);
    }
    return n;
}

// Empty unless this machine hosts a session in progress. A machine without a name is listed by its
// number.
const char* OnlineJoinedNames() {
    const net::Session& session = OnlineSessionLink();
    joinedNames[0] = '\0';
    if (!session.IsHost() || !session.InSession()) return joinedNames;
    int used = 0;
    for (int m = 1; m < net::MaxMachines && used < static_cast<int>(sizeof joinedNames); ++m) {
        if (!session.Present(m)) continue;
        const char* name = session.MachineName(m);
        char unnamed[24];
        std::snprintf(unnamed, sizeof unnamed, "machine %d", m + 1);
        used += std::snprintf(joinedNames + used, sizeof joinedNames - used, "%s%s",
                              used == 0 ? "joined: " : ", ", name[0] != '\0' ? name : unnamed);
    }
    // used is still 0 only when no other machine was present.
    if (used == 0) std::snprintf(joinedNames, sizeof joinedNames, "waiting for machines to join");
    return joinedNames;
}

// Bit s of seats stands for seat s: 5 (binary 101) gives lines for seats 0 and 2. With room for a
// line there is always at least one.
int OnlineSeatLines(std::uint8_t seats, OnlineSeatLine* lines, int maxLines) {
    if (maxLines < 1) return 0;
    int n = 0;
    for (int s = 0; s < MaxPlayers && n < maxLines; ++s) {
        if ((seats & 1u << s) == 0) continue;
        std::snprintf(lines[n].text, sizeof lines[n].text, "you play %s", SeatColourName(s));
        lines[n++].seat = s;
    }
    if (n == 0) {
        std::snprintf(lines[0].text, sizeof lines[0].text, "you watch");
        // -1 marks a line that belongs to no seat, so it must not be used as an index.
        lines[0].seat = -1;
        n = 1;
    }
    return n;
}
