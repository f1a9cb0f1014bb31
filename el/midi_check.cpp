// The chunk structure check of standard MIDI files.
#include "el/midi_check.h"

#include <cstdint>
#include <cstring>

namespace el {
namespace {

std::uint32_t Big32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

}  // namespace

bool MidiFileWhole(const unsigned char* data, std::size_t size) {
    if (data == nullptr || size < 14 || std::memcmp(data, "MThd", 4) != 0) return false;
    const std::uint32_t headerLength = Big32(data + 4);
    if (headerLength < 6 || headerLength > size - 8) return false;
    const unsigned tracks = static_cast<unsigned>(data[10]) << 8 | data[11];
    if (tracks == 0) return false;
    std::size_t at = 8 + static_cast<std::size_t>(headerLength);
    unsigned found = 0;
    while (found < tracks) {
        if (size - at < 8) return false;
        const std::uint32_t length = Big32(data + at + 4);
        if (length > size - at - 8) return false;
        if (std::memcmp(data + at, "MTrk", 4) == 0) {
            // Every track ends with the meta event end of track: FF 2F 00.
            const unsigned char* end = data + at + 8 + length;
            if (length < 4 || end[-3] != 0xFF || end[-2] != 0x2F || end[-1] != 0x00) return false;
            ++found;
        }
        at += 8 + static_cast<std::size_t>(length);
    }
    return true;
}

}  // namespace el
