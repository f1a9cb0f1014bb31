// The data files' hash, over their names and contents in name order.
#include "game/online/data_hash.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/hash.h"

namespace {

// 64 << 20 is 67,108,864 bytes; a file of exactly that size is still read in full.
constexpr std::uintmax_t ReadLimit = 64u << 20;

// The running hash goes back in as the start value, so successive calls chain and their order
// changes the result.
void Mix(std::uint64_t& hash, const unsigned char* data, std::size_t size) {
    hash = platform::Fnv1a(data, size, hash);
}

}  // namespace

std::uint64_t DataFilesHash(const char* folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error)) files.push_back(it->path());
    }
    if (error) return 0;
    // Directory iteration has no set order; without the sort, the same files could hash
    // differently on two machines.
    std::sort(files.begin(), files.end());
    std::uint64_t hash = platform::FnvOffset;
    for (const fs::path& path : files) {
        const std::string name = path.filename().string();
        // The + 1 takes in the terminating zero, which marks where the name ends and the size
        // bytes begin.
        Mix(hash, reinterpret_cast<const unsigned char*>(name.c_str()), name.size() + 1);
        const std::uintmax_t size = fs::file_size(path, error);
        // Shifting the size out low byte first gives the same eight bytes on any processor. When
        // file_size fails it returns the largest value, so eight 0xFF bytes go in and the contents
        // are skipped.
        const unsigned char sizeBytes[8] = {
            static_cast<unsigned char>(size),       static_cast<unsigned char>(size >> 8),
            static_cast<unsigned char>(size >> 16), static_cast<unsigned char>(size >> 24),
            static_cast<unsigned char>(size >> 32), static_cast<unsigned char>(size >> 40),
            static_cast<unsigned char>(size >> 48), static_cast<unsigned char>(size >> 56)};
        Mix(hash, sizeBytes, sizeof sizeBytes);
        if (error || size > ReadLimit) continue;
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr) continue;
        unsigned char chunk[8192];
        std::size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) Mix(hash, chunk, got);
        std::fclose(file);
    }
    return hash;
}
