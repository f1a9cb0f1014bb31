// Profile files: every read form on an arbitrary file, then writes into it.
#include <cstdlib>
#include <cstring>

#include "platform/profile.h"
#include "tests/fuzz/scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzz::ScratchFile("f.ini");
    if (!fuzz::WriteInput(path, data, size)) return 0;
    const char* file = path.c_str();
    static const char* sections[] = {"PLAYER0", "player3", "", "KEY", "a b"};
    static const char* entries[] = {"key0", "KEY7", "", "=", "PLAYER1"};
    char text[64];
    unsigned char bytes[32];
    for (const char* section : sections)
        for (const char* entry : entries) {
            (void)platform::ProfileReadInt(section, entry, -7, file);
            const int n = platform::ProfileReadString(section, entry, "none", text, sizeof text, file);
            if (n < 0 || n >= static_cast<int>(sizeof text) ||
                std::strlen(text) != static_cast<std::size_t>(n))
                std::abort();
            (void)platform::ProfileReadStruct(section, entry, bytes, sizeof bytes, file);
            (void)platform::ProfileReadStruct(section, entry, bytes, 1, file);
        }
    std::memset(bytes, 0x5A, sizeof bytes);
    const bool written = platform::ProfileWriteString("KEY", "PLAYER1", "123", file);
    platform::ProfileWriteStruct("key", "Player2", bytes, sizeof bytes, file);
    platform::ProfileWriteString("NEW", "entry", "x", file);
    // Read back through the same file after the writes.
    // A write that reports success is read back, whatever the file held.
    if (written && platform::ProfileReadInt("key", "player1", 0, file) != 123) std::abort();
    unsigned char back[32];
    (void)platform::ProfileReadStruct("KEY", "PLAYER2", back, sizeof back, file);
    return 0;
}
