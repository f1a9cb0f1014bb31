// key.ini at the programs' settings path: LoadKeyConfig over any file, then
// a write of what it read, which must read back the same.
#include <cstdlib>
#include <cstring>

#include "common/input/key_config.h"
#include "platform/settings_path.h"
#include "tests/fuzz/scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static char path[1024] = "";
    if (path[0] == 0 && !platform::SettingsFilePath("key.ini", path, sizeof path)) std::abort();
    if (!fuzz::WriteInput(path, data, size)) return 0;
    LoadKeyConfig();
    std::int32_t read[4][8];
    std::memcpy(read, keyTable, sizeof read);
    if (WriteKeyConfig()) {
        std::memset(keyTable, 0x55, sizeof keyTable);
        LoadKeyConfig();
        if (std::memcmp(read, keyTable, sizeof read) != 0) std::abort();
    }
    return 0;
}
