// Opening the game's content files (maps, sprite files) beside the program.
#include "game/content/content_path.h"

#include "platform/paths.h"

namespace content {

std::FILE* OpenForReading(const char* name, long long maxSize, platform::DataFileResult& result) {
    char path[1024];
    if (!platform::PathBesideProgram(name, path, sizeof path)) {
        result = platform::DataFileResult{};
        std::snprintf(result.reason, sizeof result.reason, "path too long");
        return nullptr;
    }
    return platform::OpenDataFile(path, maxSize, result);
}

}  // namespace content
