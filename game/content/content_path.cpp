// Opening the game's content files (maps, sprite files) beside the program.
#include "game/content/content_path.h"

#include "platform/paths.h"

namespace content {

std::FILE* OpenForReading(const char* name) {
    char path[1024];
    if (!platform::PathBesideProgram(name, path, sizeof path)) return nullptr;
    return std::fopen(path, "rb");
}

}  // namespace content
