// The replay file: writing it as the match goes, checking it whole, reading it frame by frame.
#include "game/replay/replay_file.h"

#include <cstring>

#include "game/match/match_scene.h"
#include "game/match/match_settings.h"
#include "game/replay/replay_state.h"
#include "platform/hash.h"

namespace {

constexpr std::uint8_t Magic[8] = {'T', 'R', 'A', 'I', 'L', 'R', 'P', 'L'};
// Tags as they stand in files; CheckReplay and NextReplayFrame compare against the same values, so
// renumbering them makes existing recordings unreadable.
constexpr std::uint8_t RunRecord = 1;
constexpr std::uint8_t PrintRecord = 2;
constexpr std::uint8_t EndRecord = 3;
constexpr std::uint8_t LeaveRecord = 4;  // format 2 on
// One bit a seat: with four players this is 0x0F, and a leave record with a higher bit set is
// refused.
constexpr std::uint8_t AllSeats = (1u << MaxPlayers) - 1;
// magic, format, rules, content hash, state length
constexpr std::size_t FixedHeaderBytes = 8 + 2 + 2 + 8 + 4;
constexpr std::size_t ChecksumBytes = 8;

// Every byte of the file goes through here, so the checksum covers exactly what was written, in
// order. After a first failure nothing more is written, which lets callers put a whole record and
// leave the test to EndReplay.
void Put(ReplayWriter& w, const std::uint8_t* bytes, std::size_t size) {
    if (w.failed || w.file == nullptr) return;
    w.checksum = platform::Fnv1a(bytes, size, w.checksum);
    if (std::fwrite(bytes, 1, size, w.file) != size) w.failed = true;
}

void PutByte(ReplayWriter& w, std::uint8_t b) { Put(w, &b, 1); }

// Low byte first whatever the machine's own order: 0x0102 in two bytes goes out as 02 01. At most
// eight bytes, the size of the buffer.
void PutLittle(ReplayWriter& w, std::uint64_t v, int bytes) {
    std::uint8_t b[8];
    for (int i = 0; i < bytes; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
    Put(w, b, static_cast<std::size_t>(bytes));
}

// Unsigned LEB128: seven bits a byte, low first, high bit = more follows.
void PutCount(ReplayWriter& w, std::uint32_t v) {
    // Worked example: 300 leaves 0x2C in the low seven bits and 2 above, so the bytes are AC 02. A
    // do loop, so that zero still gives one byte.
    do {
        std::uint8_t b = v & 0x7F;
        v >>= 7;
        if (v != 0) b |= 0x80;
        PutByte(w, b);
    } while (v != 0);
}

// The input as one row of bytes, menu at 0 and player n at n + 1, so that mask bit i means byte i
// both in writing and in reading.
std::uint8_t Byte(const MatchInput& input, int i) { return i == 0 ? input.menu : input.players[i - 1]; }
void SetByte(MatchInput& input, int i, std::uint8_t b) {
    if (i == 0) {
        input.menu = b;
    } else {
        input.players[i - 1] = b;
    }
}
constexpr int InputBytes = 1 + MaxPlayers;

// A run: a mask of the bytes that differ from the run before (bit 0 menu,
// bits 1..4 players), those bytes, then the count of frames.
void FlushRun(ReplayWriter& w) {
    // Nothing is open right after a fingerprint or at the start. Writing then would give a run of
    // zero frames, which ReadRun refuses.
    if (w.runFrames == 0) return;
    std::uint8_t mask = 0;
    for (int i = 0; i < InputBytes; ++i) {
        // Only changed bytes are stored. If the last run was all zero and now just player 0 holds
        // 0x10, the mask is 2 and a run of 60 frames is the four bytes 01 02 10 3C.
        if (Byte(w.runInput, i) != Byte(w.lastRun, i)) mask |= static_cast<std::uint8_t>(1 << i);
    }
    PutByte(w, RunRecord);
    PutByte(w, mask);
    for (int i = 0; i < InputBytes; ++i) {
        if (mask & (1 << i)) PutByte(w, Byte(w.runInput, i));
    }
    PutCount(w, w.runFrames);
    // The reader rebuilds each input on top of the one before, so this must be the run just
    // written, not merely the latest input.
    w.lastRun = w.runInput;
    w.runFrames = 0;
}

std::uint64_t ReadLittle(const std::uint8_t* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint64_t{p[i]} << (8 * i);
    return v;
}

// A bounded reader over the body.
struct Body {
    // Reading stops at end, which both users set before the checksum. Once a read runs past it, ok
    // stays false and further reads give 0, so a caller may take several values and test ok once.
    const std::uint8_t* data;
    std::size_t end;
    std::size_t at;
    bool ok = true;
    std::uint8_t Take() {
        if (at >= end) {
            ok = false;
            return 0;
        }
        return data[at++];
    }
    std::uint32_t Count() {
        std::uint64_t v = 0;
        // Shifts 0 to 28, five bytes at most. Those hold 35 bits, so the sum is kept in 64 and a
        // value over 32 bits is refused rather than cut: a fifth byte of 0x10 would already be
        // 2^32.
        for (int shift = 0; shift < 35; shift += 7) {
            const std::uint8_t b = Take();
            v |= std::uint64_t{static_cast<std::uint8_t>(b & 0x7F)} << shift;
            if ((b & 0x80) == 0) {
                if (v > 0xFFFFFFFFull) ok = false;
                return static_cast<std::uint32_t>(v);
            }
        }
        ok = false;  // longer than five bytes
        return 0;
    }
    std::uint64_t Little64() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= std::uint64_t{Take()} << (8 * i);
        return v;
    }
};

// A leave record's seat byte: seats not the computer's yet, at least one.
bool ReadLeave(Body& body, std::uint8_t& computerSeats) {
    const std::uint8_t seats = body.Take();
    // With seat 1 already the computer's (binary 0010), a second 0010 is refused, while 0100 is
    // taken and the set becomes 0110. The set only grows.
    if (!body.ok || seats == 0 || (seats & ~AllSeats) != 0 || (seats & computerSeats) != 0) return false;
    computerSeats = static_cast<std::uint8_t>(computerSeats | seats);
    return true;
}

// A run record's bytes after its tag, onto the previous run's input.
bool ReadRun(Body& body, MatchInput& input, std::uint32_t& frames) {
    const std::uint8_t mask = body.Take();
    // Five input bytes use mask bits 0 to 4, so 32 and above name bytes that do not exist.
    if (mask >= (1 << InputBytes)) return false;
    for (int i = 0; i < InputBytes; ++i) {
        if (mask & (1 << i)) SetByte(input, i, body.Take());
    }
    frames = body.Count();
    // A run of no frames is refused: NextReplayFrame takes one off the count straight after
    // reading it, and zero would wrap.
    return body.ok && frames > 0;
}

}  // namespace

void BeginReplay(ReplayWriter& writer, std::FILE* file, std::uint64_t contentHash,
                 const MatchSnapshot& start) {
    // A fresh writer has lastRun all zero, the same input from which CheckReplay and the cursor
    // start. The first run's mask is only right while the three agree.
    writer = ReplayWriter{};
    writer.file = file;
    writer.checksum = platform::FnvOffset;
    Put(writer, Magic, sizeof Magic);
    PutLittle(writer, ReplayFormatVersion, 2);
    PutLittle(writer, MatchRulesVersion, 2);
    PutLittle(writer, contentHash, 8);
    const std::size_t stateBytes = ReplayStateBytes();
    PutLittle(writer, stateBytes, 4);
    std::uint8_t state[sizeof(MatchSnapshot) + 64];
    // The state is built in a fixed buffer before it is put. One that would not fit marks the
    // writer failed, so EndReplay returns false.
    if (stateBytes > sizeof state) {
        writer.failed = true;
        return;
    }
    WriteReplayState(start, state);
    Put(writer, state, stateBytes);
}

void AddReplayFrame(ReplayWriter& w, const MatchInput& input, std::uint8_t computerSeats) {
    if (w.frames >= ReplayMaxFrames) {
        w.failed = true;
        return;
    }
    // Only seats new to the computer count: with 0010 known and 0110 given, 0100 is added. A seat
    // missing from a later call is not taken back, and bits past the last seat are dropped because
    // ReadLeave would refuse them.
    const std::uint8_t added = static_cast<std::uint8_t>(computerSeats & AllSeats & ~w.computerSeats);
    if (added != 0) {
        // The open run holds frames from before the seat changed hands, so it must be written
        // ahead of the leave record. The frame being added then opens a new run even if its input
        // is the same, which gives the run CheckReplay demands after a leave.
        FlushRun(w);
        PutByte(w, LeaveRecord);
        PutByte(w, added);
        w.computerSeats = static_cast<std::uint8_t>(w.computerSeats | added);
    }
    if (w.runFrames > 0 && !(input == w.runInput)) FlushRun(w);
    w.runInput = input;
    ++w.runFrames;
    ++w.frames;
}

// Closing the run here keeps runs from crossing a fingerprint. Readers expect the fingerprint from
// the frame count alone, so a call left out, or made at another frame, gives a file that
// CheckReplay calls damaged.
void AddReplayPrint(ReplayWriter& w, std::uint64_t fingerprint) {
    FlushRun(w);
    PutByte(w, PrintRecord);
    PutLittle(w, fingerprint, 8);
}

bool EndReplay(ReplayWriter& w) {
    FlushRun(w);
    PutByte(w, EndRecord);
    PutCount(w, w.frames);
    // Taken before its own bytes go through Put, which would add them to the sum; the check
    // likewise hashes all but the last eight bytes.
    const std::uint64_t checksum = w.checksum;
    PutLittle(w, checksum, 8);
    // Buffered bytes may fail to reach the disk only now, so success can't be told before the
    // flush.
    if (!w.failed && w.file != nullptr && std::fflush(w.file) != 0) w.failed = true;
    return !w.failed && w.file != nullptr;
}

// Sizes are tested before the reads that depend on them, and the checksum before the state and
// body are parsed. The header is filled along the way, so after any problem its contents may be
// partial.
ReplayProblem CheckReplay(const std::uint8_t* data, std::size_t size, ReplayHeader& header,
                          std::uint32_t& frames) {
    frames = 0;
    if (size == 0) return ReplayProblem::Empty;
    if (size < sizeof Magic || std::memcmp(data, Magic, sizeof Magic) != 0 || size > ReplayMaxBytes)
        return ReplayProblem::NotAReplay;
    if (size < FixedHeaderBytes) return ReplayProblem::Damaged;
    header.formatVersion = static_cast<std::uint16_t>(ReadLittle(data + 8, 2));
    header.rulesVersion = static_cast<std::uint16_t>(ReadLittle(data + 10, 2));
    if (header.formatVersion < ReplayOldestFormat || header.formatVersion > ReplayFormatVersion ||
        header.rulesVersion != MatchRulesVersion)
        return ReplayProblem::OtherVersion;
    // In a format 1 file a leave tag falls through to the last branch and counts as damage.
    const bool leaves = header.formatVersion >= 2;
    header.contentHash = ReadLittle(data + 12, 8);
    const std::uint64_t stateBytes = ReadLittle(data + 20, 4);
    // This also keeps the subtraction of ChecksumBytes below from wrapping on a short file.
    if (stateBytes != ReplayStateBytes() || size < FixedHeaderBytes + stateBytes + ChecksumBytes)
        return ReplayProblem::Damaged;
    if (platform::Fnv1a(data, size - ChecksumBytes) != ReadLittle(data + size - ChecksumBytes, 8))
        return ReplayProblem::Damaged;
    if (!ReadReplayState(data + FixedHeaderBytes, header.start)) return ReplayProblem::Damaged;

    // The body: runs and fingerprints up to the end record, which is last.
    Body body{data, size - ChecksumBytes, FixedHeaderBytes + static_cast<std::size_t>(stateBytes)};
    MatchInput input{};
    std::uint32_t counted = 0;
    std::uint8_t computerSeats = 0;
    bool afterLeave = false;
    // Each pass takes at least one byte, so the loop ends: at the end record, at a fault, or when
    // the bytes run out.
    for (;;) {
        const std::uint8_t tag = body.Take();
        if (!body.ok) return ReplayProblem::Damaged;
        // A leave record is about the frame that follows it: a run comes next.
        if (afterLeave && tag != RunRecord) return ReplayProblem::Damaged;
        afterLeave = false;
        if (tag == LeaveRecord && leaves) {
            if (!ReadLeave(body, computerSeats)) return ReplayProblem::Damaged;
            afterLeave = true;
        } else if (tag == RunRecord) {
            std::uint32_t run = 0;
            if (!ReadRun(body, input, run)) return ReplayProblem::Damaged;
            // A fingerprint follows every 60th frame, so no run goes past one.
            const std::uint32_t toPrint = ReplayPrintPeriod - counted % ReplayPrintPeriod;
            // After 130 frames the next fingerprint is due at 180, so toPrint is 50 and a run of
            // 51 is refused. Testing that first keeps run at 60 or less, so the sum can't
            // overflow.
            if (run > toPrint || counted + run > ReplayMaxFrames) return ReplayProblem::Damaged;
            counted += run;
            if (counted % ReplayPrintPeriod == 0) {
                if (body.Take() != PrintRecord) return ReplayProblem::Damaged;
                // Only its presence is checked; the value can be compared only once the frames are
                // played.
                body.Little64();
                if (!body.ok) return ReplayProblem::Damaged;
            }
        } else if (tag == EndRecord) {
            const std::uint32_t total = body.Count();
            // The end record must finish exactly where the checksum begins, so no bytes can hide
            // between them.
            if (!body.ok || total != counted || body.at != body.end) return ReplayProblem::Damaged;
            frames = counted;
            return ReplayProblem::None;
        } else {
            return ReplayProblem::Damaged;
        }
    }
}

// Goes straight to the first record without looking at the header, so the data must have passed
// CheckReplay. The cursor keeps the pointer, and the bytes must outlive it.
void StartReplayCursor(ReplayCursor& cursor, const std::uint8_t* data, std::size_t size) {
    cursor = ReplayCursor{};
    cursor.data = data;
    cursor.size = size >= ChecksumBytes ? size - ChecksumBytes : 0;
    cursor.at = FixedHeaderBytes + ReplayStateBytes();
}

bool NextReplayFrame(ReplayCursor& cursor, ReplayFrame& frame) {
    frame.hasPrint = false;
    Body body{cursor.data, cursor.size, cursor.at};
    // While a run lasts, its input is handed out again without reading. At its end comes at most
    // one leave record and then a run; an end record here gives false and leaves the position
    // alone, so asking again gives false again.
    if (cursor.runLeft == 0) {
        std::uint8_t tag = body.Take();
        if (tag == LeaveRecord) {
            if (!ReadLeave(body, cursor.computerSeats)) return false;
            tag = body.Take();
        }
        if (tag != RunRecord || !ReadRun(body, cursor.input, cursor.runLeft)) return false;
    }
    --cursor.runLeft;
    ++cursor.frame;
    frame.input = cursor.input;
    frame.computerSeats = cursor.computerSeats;
    // Runs stop at each fingerprint, so at frame 60, 120 and so on the run is used up and the next
    // byte is the fingerprint's tag.
    if (cursor.frame % ReplayPrintPeriod == 0) {
        if (body.Take() != PrintRecord) return false;
        frame.print = body.Little64();
        frame.hasPrint = body.ok;
    }
    cursor.at = body.at;
    return body.ok;
}

void RunReplayFrame(const ReplayFrame& frame, bool shown) {
    // Seats are only ever set here, never cleared, so repeating it on each frame changes nothing
    // more. It must precede the rules, which run this frame with those seats as the computer's.
    for (int s = 0; s < MaxPlayers; ++s) {
        if ((frame.computerSeats >> s) & 1) playerIsCom[s] = 1;
    }
    if (shown)
        RunMatchFrameShown(frame.input);
    else
        RunMatchFrameSilently(frame.input);
}
