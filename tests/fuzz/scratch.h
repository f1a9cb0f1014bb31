// Fuzz inputs reach the readers as files: one scratch file per target, in a
// short-named folder under /tmp (el loaders accept paths of 30 characters).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/support/bytes.h"
#include "tests/support/scratch_dir.h"

namespace fuzz {

inline const std::string& ScratchFile(const char* name) {
    static const std::string path = testsupport::ProgramScratchDir("fz") + "/" + name;
    return path;
}

inline bool WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
    return testsupport::WriteFile(path, data, size);
}

inline void HeadlessDrivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace fuzz
