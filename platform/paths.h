// Program paths and file search.
#pragma once
#include <cstddef>
#include <cstdio>

namespace platform {
// Full path of the running executable; returns its length, 0 on failure.
std::size_t ExecutablePath(char* out, std::size_t size);
// Directory of the running executable, ending in '/'; returns its length,
// 0 (and an empty text) when it is unknown or does not fit.
std::size_t ProgramDirectory(char* out, std::size_t size);
// The path a program file names: a relative name is taken from the program
// directory (the working directory when that is unknown), an absolute one is
// used as given. False when the result does not fit.
bool PathBesideProgram(const char* name, char* out, std::size_t size);
// True when a directory search for the pattern finds an entry: '*' and '?'
// in the last path component are wildcards; folder names are taken
// literally. A name without wildcards that is a symbolic link counts by
// what it names.
bool SearchFindsEntry(const char* pattern);
// The program's name as the user typed it: the last component of argv[0],
// or the fallback when there is none.
const char* ProgramName(const char* argv0, const char* fallback);
// The running program's one name for every message it writes, from its
// command line's argv[0] (ProgramName); fallback until it is set.
void SetThisProgramName(const char* argv0, const char* fallback);
const char* ThisProgramName();
// The one line for an argument a command line does not take, after the
// program's name: "NAME: unknown option 'ARG'" for one starting with '-',
// else "NAME: unexpected argument 'ARG'".
void WriteArgumentError(std::FILE* to, const char* name, const char* argument);
// Fills out with the three texts joined; false (and an empty text) when they
// do not fit.
bool JoinPath(char* out, std::size_t size, const char* first, const char* second, const char* third);
}  // namespace platform
