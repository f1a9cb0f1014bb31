// What a session's screens and standard error say about it: the state the
// machine is in (the header of its screens), the last message (joined,
// left, refused and why, no answer, the host gone, out of step) with the
// next step the player can take, and who is in the session. Every message
// goes to standard error once, after the program's name.
#pragma once
#include <cstddef>
#include <cstdint>

// Keeps text as the message the screens show (time-stamped) and writes it
// once to standard error.
void SetOnlineMessage(const char* text);
// Writes a line only to standard error (what happened, for the log).
void LogOnline(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ClearOnlineMessage();
const char* OnlineMessage();
// The message as the screens show it: without the figures in brackets at
// its end that only the log needs (versions and hashes of a refusal).
const char* OnlineScreenMessage();
// Milliseconds since the message was set (a large number when there is none).
std::uint32_t OnlineMessageAge();

// The header of this machine's screens: the state it is in, in words.
const char* OnlineHeader();
// What the player can do now ("Enter: try again · Escape: leave"), or "".
const char* OnlineNextStep();

// Host: where to join ("join at 10.0.0.1:47800, [fd00::1]:47800"); else "".
const char* OnlineJoinText();
// The same for the screens, whose header names the port already: "join at
// 10.0.0.1, fd00::1"; else "".
const char* OnlineJoinScreenText();

constexpr int OnlineLineSize = 160;
// Who is in the session, a line a machine: on the host "machine 2: den-pc
// (10.0.0.2:47800)" (the name its hello gave), on a joined machine "host:
// 10.0.0.1:47800", "machine 2: this one". Returns how many lines.
int OnlineRosterLines(char (*lines)[OnlineLineSize], int maxLines);
// Host: the joined machines by name in one text ("joined: den-pc, lab-2"),
// or that it waits for machines to join; else "".
const char* OnlineJoinedNames();

// A line of the seats this machine plays and the seat whose colour it is
// drawn in (-1: the letters' own).
struct OnlineSeatLine {
    char text[OnlineLineSize] = {};
    int seat = -1;
};
// The lines of seats (a bit a seat): "you play orange" for each, in its
// colour; "you watch" for none. Returns how many lines.
int OnlineSeatLines(std::uint8_t seats, OnlineSeatLine* lines, int maxLines);

// Copies text, cut to fit size (with its terminating zero).
void CopyOnlineText(char* to, std::size_t size, const char* text);
