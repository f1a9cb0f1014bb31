// The whole contents of an open file, read from its start (a temporary file
// a test had a program write to, or a file it wrote itself).
#pragma once
#include <cstdio>
#include <string>

namespace testsupport {

inline std::string FileContents(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
    return text;
}

}  // namespace testsupport
