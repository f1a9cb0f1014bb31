// Whole-file reads of small regular files, and atomic replacement of a file
// (through symbolic links, so that a link stays a link): whole, or written
// as it goes into a new file beside it that takes its place at the end.
#pragma once
#include <cstddef>
#include <cstdio>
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

// A file written as it goes, in the place of a target at the end. The
// target is path after its symbolic links (see FollowLinks); it and its
// folder are refused when they are another user's or others may write in
// them, and the target when it is read-only or not a regular file. The
// folder is held open, so the folder checked is the one written in. The
// temporary is "<target>.part" in that folder, made new (a link or file of
// that name is removed first, never followed) and renamed over the target
// at the end; a program killed while writing leaves only it behind.
struct FileReplacement {
    int folder = -1;
    std::FILE* stream = nullptr;  // the temporary, open for writing
    std::string name;             // the target's name in the folder
    std::string temporary;        // the temporary's name in the folder
    std::string shown;            // the target's full path
};

// Whether a replacement of path could begin now; false with the reason
// ("the folder belongs to another user", ...) when not. Makes nothing.
bool CheckReplacement(const char* path, std::string& reason);
// Checks, then opens the temporary; false with the reason when refused.
bool BeginReplacement(FileReplacement& file, const char* path, std::string& reason);
// Flushes the temporary to the disk, checks the target again and renames
// the temporary over it; false with the reason (the temporary removed).
bool CommitReplacement(FileReplacement& file, std::string& reason);
// Removes the temporary; the target stays as it was.
void AbandonReplacement(FileReplacement& file);

}  // namespace platform
