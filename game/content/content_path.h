// Where the game's own content files (maps, sprite files) are opened from.
#pragma once
#include <cstdio>

namespace content {

// Opens a content file for binary reading; null when it cannot be opened. A
// relative name is taken from the directory of the program file, like the el
// loaders, so that the game finds its data whatever the working directory;
// an absolute name is used as given.
std::FILE* OpenForReading(const char* name);

}  // namespace content
