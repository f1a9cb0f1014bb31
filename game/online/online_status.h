// What a session's screens say about it: the last message (a refusal, the
// end of a match, the host gone) and the lines of the waiting screen. Every
// message goes to standard error once, with the program's name.
#pragma once
#include <cstddef>

constexpr int OnlineLineCount = 6;
constexpr int OnlineLineSize = 80;

// Keeps text as the message the screens show and writes it once to
// standard error.
void SetOnlineMessage(const char* text);
// Writes a line only to standard error (what happened, for the log).
void LogOnline(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ClearOnlineMessage();
const char* OnlineMessage();

// The lines of the waiting screen: the machines of the session, then the
// last message (a refusal, the end of a match). Returns how many.
int OnlineScreenLines(char lines[OnlineLineCount][OnlineLineSize]);

// Copies text, cut to fit size (with its terminating zero).
void CopyOnlineText(char* to, std::size_t size, const char* text);
