// Where the game keeps per-user data (the last match's replay):
// $XDG_DATA_HOME/trail-arena/ when that is an absolute path, else
// ~/.local/share/trail-arena/.
#pragma once
#include <cstddef>

namespace platform {

// The folder, ending in '/', for these facts (null or empty texts count as
// unset, relative ones too); false when no home is known or it does not fit.
bool UserDataDirectory(const char* dataHome, const char* home, char* out, std::size_t size);

// The full path of a file of that name in this user's data folder, with the
// folder created (private to the user) so that a first write can succeed.
// False when there is no such folder.
bool UserDataFilePath(const char* name, char* out, std::size_t size);

}  // namespace platform
