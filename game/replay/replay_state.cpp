// The snapshot's elements in a replay file, written and read by one walk over the match state list.
#include "game/replay/replay_state.h"

#include <cstring>

namespace {

// A file holds the snapshot byte for byte but with each 32-bit element
// little-endian; the zero bytes between elements must be zero.
struct Writer {
    const std::uint8_t* snapshot;
    std::uint8_t* out;
    void Gap(std::size_t from, std::size_t to) { std::memcpy(out + from, snapshot + from, to - from); }
    // Goes through a 32-bit integer and shifts, so the file order does not depend on the machine:
    // 0x01020304 is written as 04 03 02 01. The limits are not checked when writing.
    void Word(std::size_t at, std::int64_t, std::int64_t, bool) {
        std::uint32_t u;
        std::memcpy(&u, snapshot + at, 4);
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
    }
    void Byte(std::size_t at, std::int64_t, std::int64_t) { out[at] = snapshot[at]; }
};

// Carries on after a bad value and only clears ok, which nothing sets again, so a refused snapshot
// is still filled but must not be used.
struct Reader {
    const std::uint8_t* in;
    std::uint8_t* snapshot;
    bool ok = true;
    void Gap(std::size_t from, std::size_t to) {
        for (std::size_t at = from; at < to; ++at) {
            snapshot[at] = in[at];
            if (in[at] != 0) ok = false;
        }
    }
    void Word(std::size_t at, std::int64_t low, std::int64_t high, bool isSigned) {
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(in[at + i]) << (8 * i);
        std::memcpy(snapshot + at, &u, 4);
        // Widened to 64 bits so that both kinds compare with the same limits: 0xFFFFFFFF counts as
        // -1 in a signed field but as 4294967295 in an unsigned one.
        const std::int64_t v = isSigned ? std::int64_t{static_cast<std::int32_t>(u)} : std::int64_t{u};
        if (v < low || v > high) ok = false;
    }
    void Byte(std::size_t at, std::int64_t low, std::int64_t high) {
        snapshot[at] = in[at];
        if (in[at] < low || in[at] > high) ok = false;
    }
};

// Needs the fields in rising offset order without overlap, because Gap takes its length as an
// unsigned difference, which would wrap if an offset lay below at.
template <typename Io>
void Walk(Io& io) {
    std::size_t at = 0;
    for (const StateField& f : matchStateList) {
        io.Gap(at, f.offset);
        at = f.offset;
        const std::uint32_t width = StateWidth(f.type);
        for (std::uint32_t k = 0; k < f.count; ++k, at += width) {
            if (width == 4) {
                io.Word(at, f.low, f.high, f.type == StateType::Int32);
            } else {
                io.Byte(at, f.low, f.high);
            }
        }
    }
    // The bytes after the last element are a gap too, so the walk covers all MatchStateBytes.
    io.Gap(at, MatchStateBytes);
}

}  // namespace

std::size_t ReplayStateBytes() { return MatchStateBytes; }

void WriteReplayState(const MatchSnapshot& snapshot, std::uint8_t* out) {
    Writer writer{snapshot.bytes, out};
    Walk(writer);
}

bool ReadReplayState(const std::uint8_t* in, MatchSnapshot& snapshot) {
    Reader reader{in, snapshot.bytes};
    Walk(reader);
    return reader.ok;
}
