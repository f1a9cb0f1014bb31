// Keeping the match being played as a replay file. The match scene runs
// through RecordedMatchScene: its seeding frame starts a file with the state
// the match starts from, every playing frame adds the input the rules took,
// every 60th its fingerprint. The file is written to a temporary file beside
// the target and renamed over it when the match ends (Escape) or the game
// does (exit, window closed, SIGTERM, all through FinishRecording), so a
// replay is never left half-written; each match replaces the last.
#pragma once

// Where to keep it; null keeps nothing. complain: a file that cannot be
// written is reported once on standard error (an explicit --record), else
// left quietly (the default last-match.replay).
void SetRecordPath(const char* path, bool complain);
// The default: last-match.replay in the user's data folder; false when there
// is none.
bool UseDefaultRecordPath();
// The path in use, empty when none (tests).
const char* RecordPath();

// MatchScene, then the recording of the frame it ran.
void RecordedMatchScene();
// Ends the replay of a match still being played: the file is made whole.
void FinishRecording();
