// Where the game's own content files (maps, sprite files) are opened from.
#pragma once
#include <cstddef>
#include <cstdio>

namespace content {

// A relative name is taken relative to the directory of the program file,
// like the el loaders, so that the game finds its data whatever the working
// directory; an absolute name is used as given. False when the result does
// not fit into out.
bool ResolvePath(const char* name, char* out, std::size_t size);

// Opens a content file for binary reading; null when it cannot be opened.
std::FILE* OpenForReading(const char* name);

}  // namespace content
