// Program paths and file search.
#pragma once
#include <cstddef>

namespace platform {
// Full path of the running executable; returns its length, 0 on failure.
std::size_t ExecutablePath(char* out, std::size_t size);
// True when a directory search for the pattern (wildcards allowed) finds an entry.
bool SearchFindsEntry(const char* pattern);
}  // namespace platform
