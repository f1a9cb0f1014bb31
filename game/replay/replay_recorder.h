// Keeping matches as replay files. One writer serves every replay the game
// keeps (ReplayRecording: the local match's and an online match's): the file
// is written as the match goes into a new temporary beside the target
// (platform::BeginReplacement: never through a link, never in a folder or
// over a file that another user has or others may write, never over a
// read-only file) and renamed over the target when the match ends or the
// game does (exit, window closed, SIGTERM, SIGINT: all through
// FinishRecording), so a replay is never left half-written; each match
// replaces the last, except a match of no frames, which leaves it as it was.
//
// The local match scene runs through RecordedMatchScene: its seeding frame
// starts a file with the state the match starts from, every playing frame
// adds the input the rules took, every 60th its fingerprint.
//
// Nothing here prints: what went wrong is kept as one line for the program
// to print (TakeRecordingProblem).
#pragma once
#include <cstdint>
#include <string>

#include "game/match/match_input.h"
#include "game/match/match_snapshot.h"
#include "game/replay/replay_file.h"
#include "platform/file_replace.h"

struct ReplayRecording {
    platform::FileReplacement file;
    ReplayWriter writer;
};

// Checks the target and opens its temporary, then writes the header; false
// with the reason (the target as it was) when refused.
bool StartRecording(ReplayRecording& recording, const char* path, std::uint64_t contentHash,
                    const MatchSnapshot& start, std::string& reason);
bool Recording(const ReplayRecording& recording);
// One frame; computerSeats as AddReplayFrame takes them.
void RecordFrame(ReplayRecording& recording, const MatchInput& input, std::uint8_t computerSeats = 0);
// The fingerprint after every ReplayPrintPeriod-th frame.
void RecordPrint(ReplayRecording& recording, std::uint64_t fingerprint);
std::uint32_t RecordedFrames(const ReplayRecording& recording);

enum class RecordingEnd { None, Kept, NoFrames, Failed };
// Makes the file whole and puts it in the target's place (Kept); a file of
// no frames is dropped and the target left as it was (NoFrames); Failed
// with the reason. None: no file was being written.
RecordingEnd EndRecording(ReplayRecording& recording, std::string& reason);
// The target's full path (after its links), for messages.
const char* RecordingTarget(const ReplayRecording& recording);

// Where to keep the local matches; null keeps nothing. complain: a file
// that cannot be written gives one problem line (an explicit --record),
// else it is left quietly (the default last-match.replay, checked once at
// start instead).
void SetRecordPath(const char* path, bool complain);
// The default: last-match.replay in the user's data folder. False with the
// reason when matches cannot be kept there (nothing is kept then).
bool UseDefaultRecordPath(std::string& reason);
// The path in use, empty when none (tests).
const char* RecordPath();
// Whether the path in use can be written now; false with the one line that
// says why (then not said again when a match cannot be kept there).
bool CheckRecordPath(std::string& line);

// MatchScene, then the recording of the frame it ran.
void RecordedMatchScene();
// Ends every replay still being written (the local match's, an online
// match's): each file is made whole.
void FinishRecording();
// The line saying why a replay could not be kept ("cannot write the replay
// F: the file is read-only"), once; null when there is none.
const char* TakeRecordingProblem();
