// Profile (INI) files with the classic private-profile semantics:
// case-insensitive section and entry names, an entry replaced in place,
// file and section created when needed, other lines untouched, one pair of
// quotes around a value removed on reading, CR, LF and CR LF line ends, a
// UTF-8 byte-order mark skipped and kept, UTF-16 files read and written in
// their own encoding. Every write goes to a temporary file beside the target
// (beside a symbolic link's target, so the link stays) and is renamed over it.
#pragma once
#include <cstddef>

namespace platform {

// The largest profile file read or written; a larger file is no profile.
constexpr std::size_t MaxProfileFileSize = std::size_t{1} << 20;

// Optional sign and leading digits; text that is not a number gives 0;
// a missing file, section or entry gives fallback.
int ProfileReadInt(const char* section, const char* entry, int fallback, const char* path);
// Copies at most size - 1 characters of the value (without its quotes) and a
// terminator; returns the number of characters copied. A missing entry
// copies fallback.
int ProfileReadString(const char* section, const char* entry, const char* fallback, char* out, int size,
                      const char* path);
// Writes entry = value; false when the file cannot be written (nothing changed then).
// A value of nullptr deletes the entry, an entry of nullptr the whole section.
// Names or values holding a line break (or '=' in a name, ']' in a section
// name) are refused.
bool ProfileWriteString(const char* section, const char* entry, const char* value, const char* path);
// Raw bytes as two uppercase hexadecimal digits each plus a one-byte checksum
// (the sum of the bytes modulo 256).
bool ProfileWriteStruct(const char* section, const char* entry, const void* data, std::size_t size,
                        const char* path);
// False when the entry is missing, or its size or checksum does not match.
bool ProfileReadStruct(const char* section, const char* entry, void* data, std::size_t size,
                       const char* path);

// Several writes to one file made as one, so that no crash or full disk can
// leave only some of them in the file. Between the two calls, writes to that
// path change a copy in memory (reads of it see the copy); EndProfileBatch
// replaces the file once. When any write of the batch was refused, or the
// file is there but is no profile, EndProfileBatch writes nothing and the file
// stays as it was. Returns: Begin, false when the batch is spoiled from the
// start; End, whether the file was written.
bool BeginProfileBatch(const char* path);
bool EndProfileBatch();

// The value of an entry in 8-bit profile text held in memory (trimmed, up
// to a NUL byte, without one pair of quotes around it); false when the section or entry is missing. For
// readers of profile text that is not in a file, and for fuzzing the reader.
bool ProfileFindValue(const char* text, std::size_t size, const char* section, const char* entry,
                      const char** value, std::size_t* length);
// The integer rule of ProfileReadInt: optional sign, leading decimal digits,
// 0 without digits; saturates at the int range.
int ProfileParseInt(const char* text, std::size_t length);

// Test hook: called with the complete temporary file just before it is
// renamed over the target; returning false abandons the write.
// UseRealProfileWrites takes it out again.
using ProfileWriteHook = bool (*)(const char* temporaryPath);
void SetProfileWriteHook(ProfileWriteHook hook);
void UseRealProfileWrites();

}  // namespace platform
