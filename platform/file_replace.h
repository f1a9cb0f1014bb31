// Whole-file reads of small regular files, and atomic replacement of a file
// (through symbolic links, so that a link stays a link).
#pragma once
#include <cstddef>
#include <string>

namespace platform {

enum class FileLoad { Ok, Missing, Failed };

// The whole file; Failed for anything that is not a regular file or is
// larger than limit, Missing when nothing is there.
FileLoad ReadRegularFile(const char* path, std::size_t limit, std::string& out);

// The file a write to path lands in: path itself, or the end of its chain
// of symbolic links (which need not exist yet). Empty for a chain that is
// too long or unreadable.
std::string FollowLinks(const char* path);

// Writes bytes to a temporary file beside the target (see FollowLinks),
// flushes it to the disk and renames it over the target; a file we may not
// write is left alone. The new file keeps the old one's mode, and its owner
// and group where the program may set them (run as the superuser); it is
// never less private than the old. Temporaries of the target left by a
// program killed while writing (the user's own, older than a minute) are
// removed first. beforeRename (may be nullptr) sees the complete temporary
// file and can abandon the write by returning false.
bool ReplaceFile(const char* path, const std::string& bytes, bool (*beforeRename)(const char*));

// Why the last ReplaceFile failed ("" after one that did not).
const char* LastReplaceError();

}  // namespace platform
