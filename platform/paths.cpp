// The running executable's path and directory searches. A search takes
// '*' and '?' as wildcards in the last path component only, matched over
// that folder's entries (hidden ones too, "." and ".." never); folder names
// are literal, and no other character is special.
#include <SDL.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/paths.h"

namespace platform {
namespace {

// '*' any run of characters, '?' any one character, everything else itself.
bool WildcardMatch(const char* pattern, const char* name) {
    // Only the last '*' is remembered: on a mismatch it takes one more character of the name and
    // the rest of the pattern is tried again. For "*ab" and "aab", 'b' fails against the second
    // 'a', the star takes the first 'a', and "ab" then matches.
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name) {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern == '?' || *pattern == *name) {
            ++pattern;
            ++name;
        } else if (starPattern) {
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    // The name is used up, so the pattern matches only if nothing but stars was left of it.
    return *pattern == 0;
}

}  // namespace

std::size_t ExecutablePath(char* out, std::size_t size) {
    if (!out || size == 0) return 0;
    ssize_t length = readlink("/proc/self/exe", out, size - 1);
    // readlink writes no NUL, hence the byte held back above. A length of exactly size - 1 may be
    // a cut-off path, so it counts as a failure.
    if (length > 0 && static_cast<std::size_t>(length) < size - 1) {
        out[length] = 0;
        return static_cast<std::size_t>(length);
    }
    // Without /proc: SDL's base path and the name the program was started as.
    out[0] = 0;
    // SDL hands over this string, so each return from here on has to free it. It ends in a
    // separator, so the name is appended directly.
    char* base = SDL_GetBasePath();
    if (!base) return 0;
    const char* name = program_invocation_short_name;
    std::size_t baseLength = std::strlen(base), nameLength = name ? std::strlen(name) : 0;
    std::size_t total = baseLength + nameLength;
    if (total + 1 > size) {
        SDL_free(base);
        return 0;
    }
    std::memcpy(out, base, baseLength);
    std::memcpy(out + baseLength, name, nameLength);
    out[total] = 0;
    SDL_free(base);
    return total;
}

std::size_t ProgramDirectory(char* out, std::size_t size) {
    if (!out || size == 0) return 0;
    char executable[4096];
    const std::size_t length = ExecutablePath(executable, sizeof executable);
    // keep counts up to and including the last '/': "/opt/game/run" gives 10, "/opt/game/". An
    // unknown executable has length 0 and leaves an empty text.
    std::size_t keep = 0;
    for (std::size_t i = 0; i < length; ++i)
        if (executable[i] == '/') keep = i + 1;
    if (keep >= size) keep = 0;  // a directory that does not fit is no directory
    std::memcpy(out, executable, keep);
    out[keep] = 0;
    return keep;
}

bool PathBesideProgram(const char* name, char* out, std::size_t size) {
    if (!name || !out || size == 0) return false;
    const std::size_t nameLength = std::strlen(name);
    std::size_t directoryLength = 0;
    // The directory is written straight into out, so out may already hold it when the name turns
    // out not to fit.
    if (name[0] != '/') { directoryLength = ProgramDirectory(out, size); }
    if (directoryLength + nameLength + 1 > size) return false;
    std::memcpy(out + directoryLength, name, nameLength + 1);
    return true;
}

bool SearchFindsEntry(const char* pattern) {
    if (!pattern || !*pattern) return false;
    // A name finds itself, whatever characters it holds.
    struct stat info;
    // stat follows symbolic links, so a link to nothing is not found by its plain name, while a
    // wildcard can still match its directory entry.
    if (stat(pattern, &info) == 0) return true;
    const std::string path(pattern);
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.find_first_of("*?") == std::string::npos) return false;
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    DIR* entries = opendir(folder.c_str());
    if (!entries) return false;
    bool found = false;
    while (const dirent* entry = readdir(entries)) {
        // Without this, "*" would find something even in an empty folder.
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        if (WildcardMatch(name.c_str(), entry->d_name)) {
            found = true;
            break;
        }
    }
    closedir(entries);
    return found;
}

const char* ProgramName(const char* argv0, const char* fallback) {
    if (argv0 == nullptr || argv0[0] == 0) return fallback;
    const char* slash = std::strrchr(argv0, '/');
    // A path ending in '/' has no last component and is returned whole. The result points into
    // argv0 or is the fallback itself; nothing is copied.
    return slash != nullptr && slash[1] != 0 ? slash + 1 : argv0;
}

void WriteArgumentError(std::FILE* to, const char* name, const char* argument) {
    // The argument must not be null; ReadOptionTable passes "" in place of a null one.
    if (argument[0] == '-')
        std::fprintf(to, "%s: unknown option '%s'\n", name, argument);
    else
        std::fprintf(to, "%s: unexpected argument '%s'\n", name, argument);
}

bool JoinPath(char* out, std::size_t size, const char* first, const char* second, const char* third) {
    const int written = std::snprintf(out, size, "%s%s%s", first, second, third);
    // snprintf returns the length the whole text needs, so a value of size or more means it was
    // cut off.
    if (written < 0 || static_cast<std::size_t>(written) >= size) {
        if (size > 0) out[0] = 0;
        return false;
    }
    return true;
}

namespace {
char thisProgramName[64] = "trail-arena";
}  // namespace

void SetThisProgramName(const char* argv0, const char* fallback) {
    const char* name = ProgramName(argv0, fallback);
    // Copies the name, so argv0 need not outlive the call. Names longer than 63 bytes are cut.
    std::snprintf(thisProgramName, sizeof thisProgramName, "%s", name);
}

// Points at the shared buffer, so a later SetThisProgramName changes the text that earlier callers
// hold.
const char* ThisProgramName() { return thisProgramName; }

}  // namespace platform
