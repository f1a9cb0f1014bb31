// The replay file (docs/replay-format.md): a header with a magic, the format
// and rules versions, the hash of the game data and the match state at its
// start (settings first); then each frame's input, run-length coded, with
// the state's fingerprint after every 60th frame and a leave record where
// seats went to the computer (their machines left an online match); then an
// end record with the frame count and a checksum of everything before it.
// Files of format 1 (the same without leave records) are read too.
//
// Written as the match goes (ReplayWriter, to an open file) and checked as
// a whole before it is played (CheckReplay), then read frame by frame
// (ReplayCursor). Every byte read may be hostile: nothing is trusted before
// the whole file is checked.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "game/match/match_input.h"
#include "game/match/match_snapshot.h"

constexpr std::uint16_t ReplayFormatVersion = 2;
// The oldest format still read.
constexpr std::uint16_t ReplayOldestFormat = 1;
// Frames between two fingerprints.
constexpr std::uint32_t ReplayPrintPeriod = 60;
// The largest file read, and the most frames one may hold (about 50 days).
constexpr std::size_t ReplayMaxBytes = 64u << 20;
constexpr std::uint32_t ReplayMaxFrames = 1u << 28;

struct ReplayHeader {
    std::uint16_t formatVersion;
    std::uint16_t rulesVersion;
    std::uint64_t contentHash;  // MatchContentHash of the recording game
    MatchSnapshot start;        // the state before the first playing frame
};

// Writing. All calls after a failed write do nothing; EndReplay tells.
struct ReplayWriter {
    std::FILE* file = nullptr;
    std::uint64_t checksum = 0;
    bool failed = false;
    std::uint32_t frames = 0;
    MatchInput runInput = {};  // the input of the open run
    MatchInput lastRun = {};   // the input of the run written last
    std::uint32_t runFrames = 0;
    std::uint8_t computerSeats = 0;  // seats the computer plays since a leave record
};
// Starts the file with its header (versions: this game's own).
void BeginReplay(ReplayWriter& writer, std::FILE* file, std::uint64_t contentHash,
                 const MatchSnapshot& start);
// One more frame's input; after every ReplayPrintPeriod-th frame the caller
// gives the fingerprint of the state after it with AddReplayPrint.
// computerSeats: the seats (bit s for seat s) the computer plays on this
// frame because their machines left; a seat added is a leave record before
// the frame, and stays the computer's to the end.
void AddReplayFrame(ReplayWriter& writer, const MatchInput& input, std::uint8_t computerSeats = 0);
void AddReplayPrint(ReplayWriter& writer, std::uint64_t fingerprint);
// Writes the end record; true when every write succeeded. The file stays open.
bool EndReplay(ReplayWriter& writer);

// Checking. Problems in the order they are looked for.
enum class ReplayProblem {
    None,
    Empty,         // no bytes at all
    NotAReplay,    // no magic, or too large
    OtherVersion,  // another format or rules version
    Damaged,       // checksum, structure or a value out of range; cut short
};
// Checks the whole file; on None the header is filled and the frame count given.
ReplayProblem CheckReplay(const std::uint8_t* data, std::size_t size, ReplayHeader& header,
                          std::uint32_t& frames);

// Reading a checked file frame by frame.
struct ReplayCursor {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
    MatchInput input = {};
    std::uint32_t runLeft = 0;
    std::uint32_t frame = 0;  // frames taken so far
    std::uint8_t computerSeats = 0;
};
void StartReplayCursor(ReplayCursor& cursor, const std::uint8_t* data, std::size_t size);
// One frame as the file keeps it.
struct ReplayFrame {
    MatchInput input = {};
    // Seats the computer plays from this frame on (their machines left):
    // playerIsCom of each is set before the frame runs, as it was online.
    std::uint8_t computerSeats = 0;
    // The file keeps the fingerprint of the state after this frame, in print.
    bool hasPrint = false;
    std::uint64_t print = 0;
};
// The next frame; false after the last.
bool NextReplayFrame(ReplayCursor& cursor, ReplayFrame& frame);
// The frame's seats handed to the computer, then the frame through the
// rules, shown or silently.
void RunReplayFrame(const ReplayFrame& frame, bool shown);
