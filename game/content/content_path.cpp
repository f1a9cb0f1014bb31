#include "game/content/content_path.h"

#include <cstring>

#include "platform/paths.h"

namespace content {

bool ResolvePath(const char* name, char* out, std::size_t size) {
    if (name == nullptr || out == nullptr || size == 0) return false;
    const std::size_t nameLength = std::strlen(name);
    if (name[0] == '/') {
        if (nameLength + 1 > size) return false;
        std::memcpy(out, name, nameLength + 1);
        return true;
    }
    char exe[1024];
    std::size_t exeLength = platform::ExecutablePath(exe, sizeof exe);
    std::size_t dirLength = 0;
    if (exeLength > 0 && exeLength < sizeof exe) {
        for (std::size_t i = 0; i < exeLength; ++i) {
            if (exe[i] == '/') dirLength = i + 1;
        }
    }
    // Without a program path the name stays relative to the working directory.
    if (dirLength + nameLength + 1 > size) return false;
    std::memcpy(out, exe, dirLength);
    std::memcpy(out + dirLength, name, nameLength + 1);
    return true;
}

std::FILE* OpenForReading(const char* name) {
    char path[1024];
    if (!ResolvePath(name, path, sizeof path)) return nullptr;
    return std::fopen(path, "rb");
}

}  // namespace content
