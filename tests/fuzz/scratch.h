// Fuzz inputs reach the readers as files: one scratch file per target, in a
// short-named folder under /tmp (el loaders accept paths of 30 characters).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace fuzz {

inline std::string& ScratchPathStore() {
    static std::string path;
    return path;
}

inline void RemoveScratch() {
    const std::string& path = ScratchPathStore();
    if (path.empty()) return;
    std::remove(path.c_str());
    rmdir(path.substr(0, path.rfind('/')).c_str());
}

inline const std::string& ScratchFile(const char* name) {
    std::string& path = ScratchPathStore();
    if (path.empty()) {
        char dir[] = "/tmp/fzXXXXXX";
        if (mkdtemp(dir) == nullptr) std::abort();
        path = std::string(dir) + "/" + name;
        std::atexit(RemoveScratch);
    }
    return path;
}

inline bool WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

inline void HeadlessDrivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace fuzz
