// The session's message and the waiting screen's lines.
#include "game/online/online_status.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game/online/online_session.h"

namespace {

char message[256] = {};

}  // namespace

void CopyOnlineText(char* to, std::size_t size, const char* text) {
    const std::size_t length = strnlen(text, size - 1);
    std::memcpy(to, text, length);
    to[length] = '\0';
}

void SetOnlineMessage(const char* text) {
    CopyOnlineText(message, sizeof message, text);
    LogOnline("%s", text);
}

void LogOnline(const char* format, ...) {
    char line[320];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::fprintf(stderr, "online: %s\n", line);
}

void ClearOnlineMessage() { message[0] = '\0'; }
const char* OnlineMessage() { return message; }

int OnlineScreenLines(char lines[OnlineLineCount][OnlineLineSize]) {
    int n = 0;
    const net::Session& session = OnlineSessionLink();
    const int self = session.SelfIndex();
    if (OnlineJoined() && !session.InSession() && !OnlineSessionOver()) {
        char address[OnlineLineSize - 20];
        CopyOnlineText(address, sizeof address, OnlineJoinAddress());
        std::snprintf(lines[n++], OnlineLineSize, "connecting to %s ...", address);
    }
    for (int m = 0; m < net::MaxMachines && n < OnlineLineCount - 1; ++m) {
        if (!session.InSession() || OnlineSessionOver() || !session.Present(m)) continue;
        char address[32] = "";
        if (m != self) net::FormatAddress(session.MachineAddress(m), address, sizeof address);
        // The machines it reaches only through the host.
        char relayed[24] = "";
        for (int other = 1; other < net::MaxMachines; ++other) {
            if (other == m || !session.RelayedPair(m, other)) continue;
            const std::size_t used = std::strlen(relayed);
            std::snprintf(relayed + used, sizeof relayed - used, "%s%d", used == 0 ? " via host to " : ",",
                          other + 1);
        }
        std::snprintf(lines[n++], OnlineLineSize, "machine %d%s%s %s%s", m + 1, m == 0 ? " (host)" : "",
                      m == self ? " (this machine)" : "",
                      m == self           ? ""
                      : session.Linked(m) ? address
                                          : "linking ...",
                      relayed);
    }
    // The message, over two lines when it is long.
    const std::size_t length = std::strlen(message);
    for (std::size_t at = 0; at < length && n < OnlineLineCount; at += OnlineLineSize - 1)
        CopyOnlineText(lines[n++], OnlineLineSize, message + at);
    return n;
}
