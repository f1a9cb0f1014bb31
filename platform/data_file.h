// Opening the files a program reads as data (pictures, music, sound, maps,
// sprite files): never blocking, and only a regular file of a sane size, so
// that a FIFO, a device or a huge file in a data file's place is refused
// with a reason instead of stalling or flooding the program.
#pragma once
#include <cstddef>
#include <cstdio>
#include <vector>

namespace platform {

struct DataFileResult {
    bool missing = false;   // nothing at that path
    char reason[160] = "";  // why it was refused; empty on success
};

// Opens path for reading without blocking in open(), and keeps it only when
// it is a regular file of at most maxSize bytes; null (with the reason) on
// failure. The stream reads in blocking mode again.
std::FILE* OpenDataFile(const char* path, long long maxSize, DataFileResult& result);

// The whole file under the same rules; false (with the reason) on failure,
// also when the file grows past maxSize while it is read.
bool ReadDataFile(const char* path, long long maxSize, std::vector<unsigned char>& bytes,
                  DataFileResult& result);

// "16 MiB", "64 KiB" or "100 bytes": a size limit for a message.
void DescribeSize(long long size, char* out, std::size_t outSize);

}  // namespace platform
