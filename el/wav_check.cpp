// The header check of WAV files against the file's real size.
#include "el/wav_check.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace el {
namespace {

// Put together byte by byte, so neither the alignment of p nor the host's byte order matters.
std::uint32_t Le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
unsigned Le16(const unsigned char* p) { return p[0] | static_cast<unsigned>(p[1]) << 8; }

// The text is a printf format with up to two %llu; the parameter types widen what callers pass to
// match. The result is false in every case, so a check can refuse and return in one statement.
bool Refuse(char* why, std::size_t whySize, const char* text, unsigned long long a = 0,
            unsigned long long b = 0) {
    if (why != nullptr && whySize > 0) std::snprintf(why, whySize, text, a, b);
    return false;
}

// fmt points past the chunk's 8-byte header. The caller has made sure that length bytes are there;
// the test for 16 must stay ahead of the reads, which go up to byte 15.
bool FormatPlayable(const unsigned char* fmt, std::uint32_t length, char* why, std::size_t whySize) {
    if (length < 16) return Refuse(why, whySize, "format chunk of %llu bytes", length);
    const unsigned channels = Le16(fmt + 2);
    const std::uint32_t rate = Le32(fmt + 4);
    const unsigned blockAlign = Le16(fmt + 12);
    const unsigned bits = Le16(fmt + 14);
    if (channels < 1 || channels > 8) return Refuse(why, whySize, "%llu channels", channels);
    if (rate < 1 || rate > 384000) return Refuse(why, whySize, "a rate of %llu samples a second", rate);
    if (bits < 4 || bits > 32) return Refuse(why, whySize, "%llu bits a sample", bits);
    if (blockAlign == 0) return Refuse(why, whySize, "blocks of 0 bytes");
    return true;
}

}  // namespace

bool WavFileSane(const unsigned char* data, std::size_t size, char* why, std::size_t whySize) {
    if (data == nullptr || size < 12 || std::memcmp(data, "RIFF", 4) != 0 ||
        std::memcmp(data + 8, "WAVE", 4) != 0)
        return Refuse(why, whySize, "not a WAV file");
    const std::uint32_t riffLength = Le32(data + 4);
    // The RIFF length leaves out the first 8 bytes, so a 44-byte file may claim 36 at most. The
    // size test above keeps size - 8 from wrapping. Bytes after the claimed end are tolerated but
    // not looked at.
    if (riffLength > size - 8)
        return Refuse(why, whySize, "the header claims %llu bytes, the file has %llu",
                      static_cast<unsigned long long>(riffLength) + 8, size);
    const std::size_t end = 8 + static_cast<std::size_t>(riffLength);
    std::size_t at = 12;
    bool format = false;
    bool sound = false;
    // A RIFF length below 4 ends the file before the first chunk (end < at).
    while (at <= end && end - at >= 8) {
        const unsigned char* chunk = data + at;
        const std::uint32_t length = Le32(chunk + 4);
        // The loop condition guarantees 8 bytes here, so this cannot wrap. Comparing length with
        // the room left also avoids adding an unchecked length to at.
        const std::size_t room = end - at - 8;
        if (length > room)
            return Refuse(why, whySize, "a chunk claims %llu bytes, the file has %llu more", length, room);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // A second format chunk is refused as well as one after the data, so the format
            // checked is the only one in the file.
            if (format || sound) return Refuse(why, whySize, "a format chunk out of place");
            if (!FormatPlayable(chunk + 8, length, why, whySize)) return false;
            format = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!format) return Refuse(why, whySize, "sound data before its format");
            if (sound) return Refuse(why, whySize, "two data chunks");
            sound = true;
        }
        // Chunks are padded to an even size; the last may lack its pad byte.
        at += 8 + static_cast<std::size_t>(length);
        // The test against end keeps at from passing it, which end - at in the loop condition
        // relies on. A chunk at 12 with 5 bytes ends at 25; the next starts at 26 if the file goes
        // on.
        if ((length & 1u) && at < end) ++at;
    }
    // Data without a format was refused in the loop, so a missing data chunk is all that is left
    // to test.
    if (!sound) return Refuse(why, whySize, format ? "no sound data" : "no format chunk");
    return true;
}

}  // namespace el
