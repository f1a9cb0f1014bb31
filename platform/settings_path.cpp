// The settings file's place: beside the program or in the user's folder.
#include "platform/settings_path.h"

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

// Works out the settings file's path from the program's folder, XDG_CONFIG_HOME and the home
// folder. SettingsFilePath gathers these facts, creates the per-user folder if it will be needed,
// then lets ChooseSettingsPath decide. Both get that folder from UserSettingsDirectory, so the one
// created is the one chosen.
constexpr const char* FolderName = "trail-arena/";

bool IsSet(const char* text) { return text != nullptr && text[0] != '\0'; }

// Creates every missing folder of a path ending in '/', private to the user.
void CreateFolders(char* path) {
    // The search starts after the leading '/', since cutting there would leave an empty path. For
    // /home/u/.config/ it tries /home, /home/u and /home/u/.config in turn.
    for (char* slash = std::strchr(path + 1, '/'); slash != nullptr; slash = std::strchr(slash + 1, '/')) {
        *slash = 0;
        // EEXIST is the usual result for the upper folders. Any other error stops the walk with
        // the path restored, and the caller is not told.
        if (::mkdir(path, 0700) != 0 && errno != EEXIST) {
            *slash = '/';
            return;
        }
        *slash = '/';
    }
}

// The result points into storage owned by the C library, so use it before the environment or user
// entry changes.
const char* HomeFolder() {
    const char* home = std::getenv("HOME");
    if (IsSet(home) && home[0] == '/') return home;
    const struct passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr && IsSet(entry->pw_dir) && entry->pw_dir[0] == '/' ? entry->pw_dir : nullptr;
}

}  // namespace

bool UserSettingsDirectory(const SettingsPlaces& places, char* out, std::size_t size) {
    if (out == nullptr || size == 0) return false;
    out[0] = 0;
    const char* configHome = places.configHome;
    if (IsSet(configHome) && configHome[0] == '/') {
        const bool slash = configHome[std::strlen(configHome) - 1] == '/';
        return JoinPath(out, size, configHome, slash ? "" : "/", FolderName);
    }
    if (!IsSet(places.home) || places.home[0] != '/') return false;
    const bool slash = places.home[std::strlen(places.home) - 1] == '/';
    // JoinPath takes three parts and this path has four, so it is built in two steps.
    char configFolder[1024];
    if (!JoinPath(configFolder, sizeof configFolder, places.home, slash ? "" : "/", ".config/")) return false;
    return JoinPath(out, size, configFolder, FolderName, "");
}

bool ChooseSettingsPath(const SettingsPlaces& places, const char* name, char* out, std::size_t size) {
    if (name == nullptr || out == nullptr || size == 0) return false;
    const char* programDirectory = IsSet(places.programDirectory) ? places.programDirectory : "";
    if (!places.programDirectoryWritable) {
        char folder[1024];
        // With no usable home, or a folder path too long for the buffer, control drops to the
        // program's folder.
        if (UserSettingsDirectory(places, folder, sizeof folder))
            return JoinPath(out, size, folder, name, "");
    }
    return JoinPath(out, size, programDirectory, name, "");
}

bool SettingsFilePath(const char* name, char* out, std::size_t size) {
    char programDirectory[1024];
    ProgramDirectory(programDirectory, sizeof programDirectory);
    SettingsPlaces places;
    places.programDirectory = programDirectory;
    // Creating a file in a folder needs both write and search permission on it.
    places.programDirectoryWritable =
        programDirectory[0] != 0 && ::access(programDirectory, W_OK | X_OK) == 0;
    places.configHome = std::getenv("XDG_CONFIG_HOME");
    places.home = HomeFolder();
    if (!places.programDirectoryWritable) {
        char folder[1024];
        if (UserSettingsDirectory(places, folder, sizeof folder)) CreateFolders(folder);
    }
    return ChooseSettingsPath(places, name, out, size);
}

}  // namespace platform
