// The snapshot's fields in a replay file, written and read by one walk over them.
#include "game/replay/replay_state.h"

#include <initializer_list>

#include "game/content/direction.h"

namespace {

// Turns a match snapshot into bytes and back. Walk visits the fields in file order with their
// permitted ranges, and the Io object passed to it decides what a visit does: Writer stores bytes,
// Reader loads and checks them, Counter adds up their sizes. Sharing the walk keeps layout, size
// and checks in step, so a new field belongs there and changes the file layout. Neither Writer nor
// Reader knows the length of its buffer, so the caller must provide ReplayStateBytes() bytes.
constexpr std::int64_t Near = 1 << 20;  // far beyond any position on or off the screen
// It lifts the check only when both limits are Any. A low limit given alone, such as 0, would
// leave the range 0 to -1 and refuse every value, so real ranges need both ends.
constexpr std::int64_t Any = -1;        // a marker: every int32 value is fine

// One walk over the fields serves writing, reading and counting.
struct Writer {
    std::uint8_t* out;
    std::size_t at = 0;
    void I32(const std::int32_t& v, std::int64_t, std::int64_t = Any) {
        const std::uint32_t u = static_cast<std::uint32_t>(v);
        // Shifting the unsigned value gives the same bytes on every machine: 258 becomes 2, 1, 0,
        // 0, and -1 becomes four bytes of 255.
        for (int i = 0; i < 4; ++i) out[at++] = static_cast<std::uint8_t>(u >> (8 * i));
    }
    void U32(const std::uint32_t& v) { I32(static_cast<std::int32_t>(v), Any); }
    void U8(const std::uint8_t& v, int, int) { out[at++] = v; }
};

struct Reader {
    const std::uint8_t* in;
    std::size_t at = 0;
    bool ok = true;
    // A value out of range is still stored and the walk goes on, so the position stays right for
    // the next field. ok never returns to true once it is false, and one test at the end covers
    // all fields.
    void I32(std::int32_t& v, std::int64_t low, std::int64_t high = Any) {
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(in[at++]) << (8 * i);
        v = static_cast<std::int32_t>(u);
        if (low == Any && high == Any) return;
        if (v < low || v > high) ok = false;
    }
    void U32(std::uint32_t& v) {
        std::int32_t s;
        I32(s, Any);
        v = static_cast<std::uint32_t>(s);
    }
    void U8(std::uint8_t& v, int low, int high) {
        v = in[at++];
        if (v < low || v > high) ok = false;
    }
};

// The sizes added here must match what Writer puts out and Reader takes in, 4 and 1, or callers
// would get a wrong buffer size.
struct Counter {
    std::size_t at = 0;
    void I32(const std::int32_t&, std::int64_t, std::int64_t = Any) { at += 4; }
    void U32(const std::uint32_t&) { at += 4; }
    void U8(const std::uint8_t&, int, int) { at += 1; }
};

template <typename Io, typename T, std::size_t N>
void I32s(Io& io, T (&values)[N], std::int64_t low, std::int64_t high = Any) {
    for (auto& v : values) io.I32(v, low, high);
}

template <typename Io, typename Pad>
void PadFields(Io& io, Pad& p) {
    // The list holds pointers, so Reader fills the pad's own fields and not copies. Its order is
    // the order in the file.
    for (auto* bits : {&p.now, &p.pushed, &p.released, &p.previous, &p.changed, &p.repeat})
        io.I32(*bits, 0, 255);
    io.I32(p.repeatCount, Any);
    io.I32(p.repeatFirst, Any);
    io.I32(p.repeatNext, Any);
}

// The fields in the order of MatchSnapshot, each with the values the game
// can give it (Any: every value). S is MatchSnapshot, const for writing.
template <typename Io, typename S>
void Walk(Io& io, S& s) {
    io.I32(s.playerCount, 2, 4);
    I32s(io, s.playerIsCom, 0, 1);
    I32s(io, s.playerDevice, 0, 1);
    I32s(io, s.playerJoystick, 0, 3);
    io.I32(s.mapChoice, 0, 5);

    io.I32(s.matchState, 0, 1);
    io.I32(s.matchFrame, Any);
    io.I32(s.roundEndTimer, Any);
    I32s(io, s.deathX, -Near, Near);
    I32s(io, s.deathY, -Near, Near);
    I32s(io, s.playerWins, Any);
    I32s(io, s.playerSpeed, 0, 6);
    for (auto& v : s.playerOut) io.U8(v, 0, 1);
    io.U8(s.roundInitialised, 0, 1);
    // Unused bytes must be zero, so a file with anything else here is refused.
    for (auto& v : s.unused) io.U8(v, 0, 0);

    I32s(io, s.lastMoveDir, DirRight, DirUp);

    for (auto& row : s.trails) {
        for (auto& t : row) {
            io.I32(t.x, -Near, Near);
            io.I32(t.y, -Near, Near);
            io.I32(t.w, -Near, Near);
            io.I32(t.h, -Near, Near);
        }
    }
    // Far more squares than any round drops, and far from the wrap of the count.
    I32s(io, s.trailCount, 0, 1 << 24);
    I32s(io, s.trailDistance, -Near, Near);

    io.I32(s.comTimer, Any);
    I32s(io, s.comFast, 0, 1);

    for (auto& f : s.figures) {
        io.I32(f.x, -Near, Near);
        io.I32(f.y, -Near, Near);
        io.I32(f.direction, DirRight, DirUp);
        io.I32(f.sortKey, Any);
        io.I32(f.viewX, -Near, Near);
        io.I32(f.viewY, -Near, Near);
        io.I32(f.currentFrame, Any);
        io.I32(f.frameTimer, Any);
        io.I32(f.animStep, Any);
        io.U8(f.visible, 0, 1);
        for (auto& v : f.unused) io.U8(v, 0, 0);
    }
    io.I32(s.roundPlayers, 0, MaxPlayers);
    io.I32(s.roundAlive, -MaxPlayers, MaxPlayers);
    I32s(io, s.drawOrder, 0, 255);

    for (auto& p : s.playerPads) PadFields(io, p);
    PadFields(io, s.menuPad);

    io.U32(s.randomSeed);

    io.I32(s.mapWidth, 0, 65535);
    io.I32(s.mapHeight, 0, 65535);
    for (auto& t : s.tiles) io.U8(t, 0, 255);
}

}  // namespace

std::size_t ReplayStateBytes() {
    // Counted once, on the first call. The values in the empty snapshot do not matter, since
    // Counter looks only at the field types.
    static const std::size_t bytes = [] {
        Counter counter;
        const MatchSnapshot s{};
        Walk(counter, s);
        return counter.at;
    }();
    return bytes;
}

void WriteReplayState(const MatchSnapshot& snapshot, std::uint8_t* out) {
    Writer writer{out};
    Walk(writer, snapshot);
}

bool ReadReplayState(const std::uint8_t* in, MatchSnapshot& snapshot) {
    // Cleared first, so that anything the walk does not visit holds its default and not what the
    // caller had there before.
    snapshot = MatchSnapshot{};
    Reader reader{in};
    Walk(reader, snapshot);
    return reader.ok;
}
