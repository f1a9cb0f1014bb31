// The per-user data folder: $XDG_DATA_HOME/trail-arena/ or ~/.local/share/trail-arena/.
#include "platform/data_path.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/paths.h"

namespace platform {
namespace {

bool IsAbsolute(const char* text) { return text != nullptr && text[0] == '/'; }

// folder must not be empty, or the index would run before its start; callers pass only texts that
// IsAbsolute accepted.
const char* Slash(const char* folder) { return folder[std::strlen(folder) - 1] == '/' ? "" : "/"; }

// Every missing folder of a path ending in '/'; false when one cannot be made.
bool CreateFolders(char* path) {
    // Starts after the leading '/', since the root needs no making. Each round cuts the text at
    // one slash, makes that parent and puts the slash back: "/a/b/" makes "/a", then "/a/b".
    for (char* slash = std::strchr(path + 1, '/'); slash != nullptr; slash = std::strchr(slash + 1, '/')) {
        *slash = 0;
        // A folder already there counts as made and keeps its permissions; 0700 applies only to
        // new ones.
        const bool made = ::mkdir(path, 0700) == 0 || errno == EEXIST;
        *slash = '/';
        if (!made) return false;
    }
    return true;
}

const char* HomeFolder() {
    const char* home = std::getenv("HOME");
    // An unset, empty or relative HOME falls through to the password database, whose entry lives
    // in static storage that a later lookup may overwrite.
    if (IsAbsolute(home)) return home;
    const struct passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr && IsAbsolute(entry->pw_dir) ? entry->pw_dir : nullptr;
}

}  // namespace

bool UserDataDirectory(const char* dataHome, const char* home, char* out, std::size_t size) {
    if (out == nullptr || size == 0) return false;
    out[0] = 0;
    if (IsAbsolute(dataHome)) return JoinPath(out, size, dataHome, Slash(dataHome), "trail-arena/");
    if (!IsAbsolute(home)) return false;
    return JoinPath(out, size, home, Slash(home), ".local/share/trail-arena/");
}

bool UserDataFilePath(const char* name, char* out, std::size_t size) {
    char folder[1024];
    if (name == nullptr ||
        !UserDataDirectory(std::getenv("XDG_DATA_HOME"), HomeFolder(), folder, sizeof folder))
        return false;
    // CreateFolders edits the text in place and acts only at slashes, so it relies on the '/' that
    // ends folder.
    if (!CreateFolders(folder)) return false;
    return JoinPath(out, size, folder, name, "");
}

}  // namespace platform
