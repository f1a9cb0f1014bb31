// el's data files read whole into memory, never from a FIFO, a device or a huge file.
#include <cstdio>
#include "el/internal.h"
#include "platform/data_file.h"
#include "platform/paths.h"

namespace el {

bool ReadLoaderFile(const char* path, long long maxSize, std::vector<unsigned char>& bytes, char* reason,
                    std::size_t reasonSize) {
    char full[1200];
    if (path == nullptr || !platform::PathBesideProgram(path, full, sizeof full)) {
        std::snprintf(reason, reasonSize, "%s: path too long", path ? path : "");
        return false;
    }
    platform::DataFileResult result;
    if (!platform::ReadDataFile(full, maxSize, bytes, result)) {
        std::snprintf(reason, reasonSize, "%s: %s", path, result.reason);
        return false;
    }
    return true;
}

}  // namespace el
