// The structure check of standard MIDI files, down to every event.
#include "el/midi_check.h"

#include <cstdint>
#include <cstring>

namespace el {
namespace {

constexpr unsigned MaxTracks = 128;  // as many as the synthesiser's player keeps

std::uint32_t Big32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

// A variable-length number of at most four bytes, wholly before end.
bool ReadNumber(const unsigned char*& at, const unsigned char* end, std::uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (at == end) return false;
        const unsigned char byte = *at++;
        value = value << 7 | (byte & 0x7Fu);
        if ((byte & 0x80u) == 0) return true;
    }
    return false;
}

// Data bytes of a channel message by its status's high nibble.
int DataBytes(unsigned char status) {
    const unsigned kind = status & 0xF0u;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// Every event of one track's data, which must end with end of track.
bool TrackWhole(const unsigned char* at, const unsigned char* end) {
    unsigned char running = 0;  // status of the last channel message; 0 after others
    while (at != end) {
        std::uint32_t delta;
        if (!ReadNumber(at, end, delta) || at == end) return false;
        unsigned char status = *at;
        if (status & 0x80u) {
            ++at;
        } else if (running != 0) {
            status = running;
        } else {
            return false;  // a data byte where no running status applies
        }
        if (status < 0xF0) {
            const int count = DataBytes(status);
            if (end - at < count) return false;
            for (int i = 0; i < count; ++i)
                if (at[i] & 0x80u) return false;
            at += count;
            running = status;
            continue;
        }
        running = 0;  // meta and system exclusive cancel running status
        if (status == 0xFF) {
            if (at == end) return false;
            const unsigned char type = *at++;
            if (type & 0x80u) return false;
            std::uint32_t length;
            if (!ReadNumber(at, end, length) || length > static_cast<std::size_t>(end - at)) return false;
            if (type == 0x2F) return length == 0 && at == end;  // end of track, the last event
            if (type == 0x51 && (length != 3 || (at[0] | at[1] | at[2]) == 0)) return false;
            at += length;
        } else if (status == 0xF0 || status == 0xF7) {
            std::uint32_t length;
            if (!ReadNumber(at, end, length) || length > static_cast<std::size_t>(end - at)) return false;
            at += length;
        } else {
            return false;  // real-time and common messages have no place in a file
        }
    }
    return false;  // the data ended without end of track
}

}  // namespace

bool MidiFileWhole(const unsigned char* data, std::size_t size) {
    if (data == nullptr || size < 14 || std::memcmp(data, "MThd", 4) != 0) return false;
    const std::uint32_t headerLength = Big32(data + 4);
    if (headerLength < 6 || headerLength > size - 8) return false;
    const unsigned format = static_cast<unsigned>(data[8]) << 8 | data[9];
    const unsigned tracks = static_cast<unsigned>(data[10]) << 8 | data[11];
    const unsigned division = static_cast<unsigned>(data[12]) << 8 | data[13];
    if (format > 2 || tracks == 0 || tracks > MaxTracks || division == 0) return false;
    // Time code divisions name frames a second and ticks a frame; neither may be 0.
    if ((division & 0x8000u) && ((division & 0xFFu) == 0 || (division >> 8) == 0x80)) return false;
    std::size_t at = 8 + static_cast<std::size_t>(headerLength);
    unsigned found = 0;
    while (found < tracks) {
        if (size - at < 8) return false;
        const std::uint32_t length = Big32(data + at + 4);
        if (length > size - at - 8) return false;
        if (std::memcmp(data + at, "MTrk", 4) == 0) {
            const unsigned char* begin = data + at + 8;
            if (!TrackWhole(begin, begin + length)) return false;
            ++found;
        }
        at += 8 + static_cast<std::size_t>(length);
    }
    return true;
}

}  // namespace el
