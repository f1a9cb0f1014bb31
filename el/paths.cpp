// Loader paths: relative ones are looked up in the program directory.
#include <cstdio>
#include <cstring>
#include "el/internal.h"
#include "platform/paths.h"

namespace el {

// Builds the path for a loader. An absolute path is copied; a relative one follows the
// executable's directory, so /opt/game/run and a.bmp give /opt/game/a.bmp. If the executable's
// path is unavailable or too long, the relative path stays as it is. A null path or a truncated
// result returns false.
bool ResolvePath(const char* path, char* out, std::size_t size) {
    if (path == nullptr || size == 0) return false;
    if (path[0] == '/') {
        int n = std::snprintf(out, size, "%s", path);
        return n >= 0 && static_cast<std::size_t>(n) < size;
    }
    char exe[1024];
    std::size_t length = platform::ExecutablePath(exe, sizeof exe);
    if (length == 0 || length >= sizeof exe) {
        int n = std::snprintf(out, size, "%s", path);
        return n >= 0 && static_cast<std::size_t>(n) < size;
    }
    exe[length] = '\0';
    char* slash = std::strrchr(exe, '/');
    std::size_t dirLength = slash ? static_cast<std::size_t>(slash - exe + 1) : 0;
    int n = std::snprintf(out, size, "%.*s%s", static_cast<int>(dirLength), exe, path);
    return n >= 0 && static_cast<std::size_t>(n) < size;
}

}  // namespace el
