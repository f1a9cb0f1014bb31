// Where the game's own content files (maps, sprite files) are opened from.
#pragma once
#include <cstdio>

#include "platform/data_file.h"

namespace content {

// The largest map and sprite file taken: far more than the game's own
// (a few hundred bytes), far less than could stall it.
constexpr long long MaxMapFileSize = 64 * 1024;
constexpr long long MaxSpriteFileSize = 64 * 1024;

// Opens a content file for binary reading; null (with the reason in result)
// when it cannot be opened or is not a regular file of at most maxSize
// bytes; it never blocks on a FIFO or a device. A relative name is taken
// from the directory of the program file, like the el loaders, so that the
// game finds its data whatever the working directory; an absolute name is
// used as given.
std::FILE* OpenForReading(const char* name, long long maxSize, platform::DataFileResult& result);

}  // namespace content
