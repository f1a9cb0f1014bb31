// The one 64-bit hash of files, state, names and pictures: FNV-1a over bytes
// (from the start, or continuing an earlier hash), over a text, or one wider
// value folded in at a step where a caller hashes words.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

constexpr std::uint64_t FnvOffset = 0xCBF29CE484222325ull;
constexpr std::uint64_t FnvPrime = 0x100000001B3ull;

// One step: value (a byte, or a whole word) folded into hash.
constexpr std::uint64_t FnvStep(std::uint64_t hash, std::uint64_t value) { return (hash ^ value) * FnvPrime; }

// The size bytes at data, continuing from hash.
inline std::uint64_t Fnv1a(const void* data, std::size_t size, std::uint64_t hash = FnvOffset) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash = FnvStep(hash, bytes[i]);
    return hash;
}

// The bytes of a NUL-terminated text (not its NUL), continuing from hash.
constexpr std::uint64_t Fnv1aText(const char* text, std::uint64_t hash = FnvOffset) {
    for (; *text != '\0'; ++text) hash = FnvStep(hash, static_cast<unsigned char>(*text));
    return hash;
}

}  // namespace platform
