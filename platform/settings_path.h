// Where a program's settings file lives. Beside the program while the
// program's folder is writable (a copy built or unpacked by the user), as
// always; where it is not (a system-wide install) a write there could only
// fail, so the file lives in the user's own configuration folder instead:
// $XDG_CONFIG_HOME/trail-arena/, or ~/.config/trail-arena/ when that is unset.
// Both programs call the same function and so agree on one file.
#pragma once
#include <cstddef>

namespace platform {

// The facts the choice is made from (null or empty texts count as unset).
struct SettingsPlaces {
    const char* programDirectory;   // ends in '/'
    bool programDirectoryWritable;  // files can be created there
    const char* configHome;         // $XDG_CONFIG_HOME; used only when absolute
    const char* home;               // the user's home folder
};

// The folder of the per-user file, "…/trail-arena/"; false when no home is known.
bool UserSettingsDirectory(const SettingsPlaces& places, char* out, std::size_t size);
// The full path of the settings file name for these facts. With no writable
// program folder and no home the path beside the program is given anyway
// (writes then fail, and the built-in settings are used). False when it does
// not fit.
bool ChooseSettingsPath(const SettingsPlaces& places, const char* name, char* out, std::size_t size);

// The choice for this process. When the per-user folder is chosen it is
// created (with its parents) so that a first write can succeed.
bool SettingsFilePath(const char* name, char* out, std::size_t size);

}  // namespace platform
