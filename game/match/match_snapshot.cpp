// Saving and loading the match state as one value, and its fingerprint: a
// walk over the list, unrolled at build time into plain copies.
#include "game/match/match_snapshot.h"

#include <bit>
#include <functional>
#include <utility>

#include "game/match/match_effects.h"

namespace {

// Copies the listed globals to and from a flat byte array, one template instance per row of
// matchStateList, so offsets and widths are constants in each copy. Saving also writes the
// padding, which makes equal states compare and hash equal; loading skips it. MatchStateIn goes
// the other way, from a global's address to its place in the array.
constexpr std::size_t FieldCount = matchStateList.size();

// One past the row's last byte: playerIsCom has offset 4 and four 4-byte elements, so it ends at 4
// + 4 * 4 = 20.
constexpr std::uint32_t EndOf(std::size_t i) {
    return matchStateList[i].offset + matchStateList[i].count * StateWidth(matchStateList[i].type);
}
// Where the gap of zero bytes before row i (or after the last, i == FieldCount) starts.
constexpr std::uint32_t GapFrom(std::size_t i) { return i == 0 ? 0 : EndOf(i - 1); }

// Also instantiated with I == FieldCount, where there is no row and just the bytes after the last
// one are cleared.
template <std::size_t I>
void SaveField(std::uint8_t* to) {
    if constexpr (I < FieldCount) {
        constexpr StateField f = matchStateList[I];
        constexpr std::uint32_t width = StateWidth(f.type);
        // If a row ends at 5 and the next starts at 8, bytes 5 to 7 are zeroed; stale bytes there
        // would change the fingerprint of an equal state.
        if constexpr (f.offset > GapFrom(I)) std::memset(to + GapFrom(I), 0, f.offset - GapFrom(I));
        const auto* from = static_cast<const unsigned char*>(f.at);
        if constexpr (f.type == StateType::Flag) {
            for (std::uint32_t k = 0; k < f.count; ++k)
                to[f.offset + k] = *reinterpret_cast<const bool*>(from + k * f.stride) ? 1 : 0;
        } else if constexpr (f.stride == width) {
            std::memcpy(to + f.offset, from, f.count * width);
        } else {
            for (std::uint32_t k = 0; k < f.count; ++k)
                std::memcpy(to + f.offset + k * width, from + k * f.stride, width);
        }
    } else if constexpr (MatchStateBytes > GapFrom(I)) {
        std::memset(to + GapFrom(I), 0, MatchStateBytes - GapFrom(I));
    }
}

// Mirror of SaveField; a Flag byte other than 0 loads as true, so the bool never receives a raw
// byte pattern.
template <std::size_t I>
void LoadField(const std::uint8_t* from) {
    constexpr StateField f = matchStateList[I];
    constexpr std::uint32_t width = StateWidth(f.type);
    auto* to = static_cast<unsigned char*>(f.at);
    if constexpr (f.type == StateType::Flag) {
        for (std::uint32_t k = 0; k < f.count; ++k)
            *reinterpret_cast<bool*>(to + k * f.stride) = from[f.offset + k] != 0;
    } else if constexpr (f.stride == width) {
        std::memcpy(to, from + f.offset, f.count * width);
    } else {
        for (std::uint32_t k = 0; k < f.count; ++k)
            std::memcpy(to + k * f.stride, from + f.offset + k * width, width);
    }
}

template <std::size_t... I>
void SaveAll(std::uint8_t* to, std::index_sequence<I...>) {
    (SaveField<I>(to), ...);
}
template <std::size_t... I>
void LoadAll(const std::uint8_t* from, std::index_sequence<I...>) {
    (LoadField<I>(from), ...);
}

std::uint64_t LittleEndianWord(const unsigned char* bytes) {
    std::uint64_t w;
    // The snapshot is aligned to 4 only, so an 8-byte word is copied out rather than read through
    // a cast pointer.
    std::memcpy(&w, bytes, sizeof w);
    if constexpr (std::endian::native == std::endian::big) {
        std::uint64_t swapped = 0;
        for (int i = 0; i < 8; ++i) swapped |= ((w >> (8 * i)) & 0xFF) << (8 * (7 - i));
        w = swapped;
    }
    return w;
}

std::uint64_t MixWord(std::uint64_t h, std::uint64_t w) {
    h ^= w * 0x9E3779B97F4A7C15ull;
    // Multiplication carries bits upwards only; the rotation brings the high ones down before the
    // next multiply. The added constant keeps a zero state with a zero word from staying zero.
    h = (h << 27) | (h >> 37);
    return h * 0xBF58476D1CE4E5B9ull + 0x94D049BB133111EBull;
}

// The offset in the snapshot of the element at address, or MatchStateBytes.
std::size_t OffsetOf(const void* element) {
    const auto* address = static_cast<const unsigned char*>(element);
    for (const StateField& f : matchStateList) {
        const auto* first = static_cast<const unsigned char*>(f.at);
        const std::uint32_t width = StateWidth(f.type);
        // std::less orders pointers into unrelated globals, where the built-in < gives no
        // specified result.
        if (std::less<>{}(address, first) || !std::less<>{}(address, first + std::size_t{f.count} * f.stride))
            continue;
        const std::size_t from = static_cast<std::size_t>(address - first);
        if (from % f.stride >= width) continue;
        // For playerIsCom[3], from is 12, so the result is 4 + 12 / 4 * 4 + 0 = 16.
        return f.offset + from / f.stride * width + from % f.stride;
    }
    return MatchStateBytes;
}

}  // namespace

// The extra index runs the closing step that clears the tail.
void SaveMatchState(MatchSnapshot& s) { SaveAll(s.bytes, std::make_index_sequence<FieldCount + 1>{}); }

void LoadMatchState(const MatchSnapshot& s) {
    LoadAll(s.bytes, std::make_index_sequence<FieldCount>{});
    mapPictureStale = true;
}

void ClearMatchState() {
    static const MatchSnapshot zero{};
    // The settings are in the list too, so playerCount becomes 0, below its listed minimum of 2,
    // and must be set before a match runs.
    LoadMatchState(zero);
}

std::uint64_t MatchFingerprint(const MatchSnapshot& snapshot) {
    const unsigned char* bytes = snapshot.bytes;
    constexpr std::size_t Words = sizeof snapshot / 8;
    std::uint64_t h = 0x6A09E667F3BCC908ull ^ sizeof snapshot;
    for (std::size_t i = 0; i < Words; ++i) h = MixWord(h, LittleEndianWord(bytes + 8 * i));
    // The size is a multiple of 4, so 0 or 4 bytes remain. With 20 bytes, Words is 2 and bytes 16
    // to 19 land at shifts 0, 8, 16 and 24; with none left, a zero word is still mixed.
    std::uint64_t tail = 0;
    for (std::size_t i = Words * 8; i < sizeof snapshot; ++i)
        tail |= std::uint64_t{bytes[i]} << (8 * (i - Words * 8));
    h = MixWord(h, tail);
    h ^= h >> 31;
    h *= 0x94D049BB133111EBull;
    return h ^ (h >> 29);
}

const std::uint8_t* MatchStateIn(const MatchSnapshot& snapshot, const void* element) {
    const std::size_t at = OffsetOf(element);
    // The result points into the caller's snapshot and is valid only as long as that lives.
    return at < MatchStateBytes ? snapshot.bytes + at : nullptr;
}

std::uint8_t* MatchStateIn(MatchSnapshot& snapshot, const void* element) {
    const std::size_t at = OffsetOf(element);
    return at < MatchStateBytes ? snapshot.bytes + at : nullptr;
}
