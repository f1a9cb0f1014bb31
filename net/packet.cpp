// The packet layouts: one writer and one checked reader for every type.
#include "net/packet.h"

#include <cstring>

namespace net {

namespace {

// Reads little-endian fields from a datagram; any read past its end marks
// the reader failed (and reads zeros), so one check at the end suffices.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t U8() { return static_cast<std::uint8_t>(Take(1)); }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Take(2)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Take(4)); }
    std::uint64_t U64() { return Take(8); }
    // Consumes exactly size bytes even after a bad one, so the fields behind it stay in place, and
    // writes size + 1 to out. With size 16, "1.2" must be followed by 13 zeros; 16 characters
    // without a zero are also valid.
    bool Text(char* out, std::size_t size) {
        bool ended = false, good = true;
        for (std::size_t i = 0; i < size; ++i) {
            const std::uint8_t c = U8();
            if (c == 0) {
                ended = true;
            } else if (ended || c < 0x20 || c > 0x7E) {
                good = false;  // text after the padding, or a byte that is not printable
            }
            out[i] = ended ? '\0' : static_cast<char>(c);
        }
        out[size] = '\0';
        return good;
    }
    // True when every byte was read, no more and no fewer.
    bool Done() const { return !failed_ && at_ == size_; }

private:
    // Builds the number from its lowest byte up: 34 12 gives 0x1234. A failure is final, so a
    // later, shorter field cannot succeed at the wrong position.
    std::uint64_t Take(std::size_t n) {
        // Since at_ never passes size_, the subtraction cannot wrap, whereas at_ + n could for a
        // large n.
        if (failed_ || size_ - at_ < n) {
            failed_ = true;
            return 0;
        }
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < n; ++i) value |= static_cast<std::uint64_t>(data_[at_ + i]) << (8 * i);
        at_ += n;
        return value;
    }
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

// The counterpart of Reader, with the same byte order and the same fixed text fields. It has no
// failure state, so the values must be in range beforehand.
class Writer {
public:
    explicit Writer(std::uint8_t* buffer) : buffer_(buffer) {}
    void U8(std::uint8_t v) { Put(v, 1); }
    void U16(std::uint16_t v) { Put(v, 2); }
    void U32(std::uint32_t v) { Put(v, 4); }
    void U64(std::uint64_t v) { Put(v, 8); }
    void Text(const char* text, std::size_t size) {
        // The length is capped at the field size, so a text that fills the field is written
        // without a terminator.
        const std::size_t length = strnlen(text, size);
        for (std::size_t i = 0; i < size; ++i) U8(i < length ? static_cast<std::uint8_t>(text[i]) : 0);
    }
    std::size_t Size() const { return at_; }

private:
    // Stops at MaxPacketSize whatever the packet holds. The longest layout, Leave, needs 2 + 7 +
    // 32 * 5 = 169 bytes, so no present type is cut; a new one must fit as well.
    void Put(std::uint64_t v, std::size_t n) {
        for (std::size_t i = 0; i < n && at_ < MaxPacketSize; ++i)
            buffer_[at_++] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    std::uint8_t* buffer_;
    std::size_t at_ = 0;
};

void WriteProgram(Writer& w, const ProgramIdentity& p) {
    w.Text(p.version, VersionTextSize);
    w.U64(p.dataHash);
}
// The hash is read even after a bad text, which keeps the reader in step; the caller gets the
// verdict on the text.
bool ReadProgram(Reader& r, ProgramIdentity& p) {
    const bool text = r.Text(p.version, VersionTextSize);
    p.dataHash = r.U64();
    return text;
}
void WriteInput(Writer& w, const MachineInput& in) {
    for (std::uint8_t b : in.pad) w.U8(b);
    w.U8(in.menu);
}
void ReadInput(Reader& r, MachineInput& in) {
    for (std::uint8_t& b : in.pad) b = r.U8();
    in.menu = r.U8();
}

// Accepts 0 to 3 and 0xFF. Start tests all four seats with it, also those beyond playerCount, so a
// sender has to fill these too.
bool ValidOwner(std::uint8_t owner) { return owner < MaxMachines || owner == ComputerSeat; }

// One function per direction per type keeps each layout in one place.
bool Read(Reader& r, Packet& p) {
    // Each case reads its fields in the order Write puts them and judges only their values. Length
    // is left to Done in DecodePacket, so a case may return true for a datagram that is too short
    // or too long.
    switch (p.type) {
    case PacketType::Hello: p.hello.protocol = r.U16(); return ReadProgram(r, p.hello.program);
    case PacketType::Welcome:
        p.welcome.session = r.U32();
        p.welcome.yourIndex = r.U8();
        // Index 0 belongs to the host, so a machine that joins can only be 1 to 3. Session indexes
        // its member table with this number unchecked.
        return p.welcome.yourIndex >= 1 && p.welcome.yourIndex < MaxMachines;
    case PacketType::Refuse: {
        const std::uint8_t reason = r.U8();
        // The cast comes before the range test, so the enum may hold an unnamed value until the
        // return rejects the packet.
        p.refuse.reason = static_cast<RefuseReason>(reason);
        return ReadProgram(r, p.refuse.host) && reason >= 1 && reason <= 5;
    }
    case PacketType::Roster: {
        p.roster.session = r.U32();
        bool good = true;
        for (RosterEntry& e : p.roster.machine) {
            const std::uint8_t present = r.U8();
            // Only 0 and 1 are accepted, which leaves a single encoding for each state. The
            // remaining entries are read even after a bad one.
            e.present = present == 1;
            e.ip = r.U32();
            e.port = r.U16();
            good = good && present <= 1;
        }
        return good && p.roster.machine[0].present;
    }
    case PacketType::PeerHello:
        p.peerHello.session = r.U32();
        p.peerHello.fromIndex = r.U8();
        p.peerHello.protocol = r.U16();
        return ReadProgram(r, p.peerHello.program) && p.peerHello.fromIndex >= 1 &&
               p.peerHello.fromIndex < MaxMachines;
    case PacketType::Start: {
        StartPacket& s = p.start;
        s.match = r.U16();
        s.seed = r.U32();
        s.playerCount = r.U8();
        // The result is collected rather than returned at once, so the other fields are still
        // read.
        bool good = s.playerCount >= 2 && s.playerCount <= MaxSeats;
        for (std::uint8_t& owner : s.seatOwner) {
            owner = r.U8();
            good = good && ValidOwner(owner);
        }
        s.mapChoice = r.U8();
        for (std::uint32_t& w : s.wins) w = r.U32();
        return good && s.mapChoice <= 5;
    }
    case PacketType::Inputs: {
        InputsPacket& in = p.inputs;
        in.match = r.U16();
        in.senderFrame = r.U32();
        // The byte is taken as two's complement: 0xFE becomes -2. Write makes the reverse cast.
        in.advantage = static_cast<std::int8_t>(r.U8());
        in.ackFrame = r.U32();
        in.firstFrame = r.U32();
        in.count = r.U8();
        // Has to come before the loop, because the count decides how far it writes into the input
        // array of 16.
        if (in.count < 1 || in.count > MaxInputFrames) return false;
        // Keeps firstFrame + count within 32 bits, so receivers can add them freely. With 16
        // frames, the highest first frame allowed is 0xFFFFFFEF.
        if (in.firstFrame > 0xFFFFFFFFu - in.count) return false;
        for (int i = 0; i < in.count; ++i) ReadInput(r, in.input[i]);
        return true;
    }
    case PacketType::Fingerprint:
        p.fingerprint.match = r.U16();
        p.fingerprint.frame = r.U32();
        p.fingerprint.hash = r.U64();
        return true;
    case PacketType::Leave:
        p.leave.match = r.U16();
        p.leave.machine = r.U8();
        p.leave.fromFrame = r.U32();
        for (MachineInput& in : p.leave.input) ReadInput(r, in);
        // The carried inputs begin at fromFrame - LeaveFrames, which would wrap below zero for a
        // smaller value; 32 gives frames 0 to 31.
        return p.leave.machine >= 1 && p.leave.machine < MaxMachines && p.leave.fromFrame >= LeaveFrames;
    case PacketType::End: {
        p.end.match = r.U16();
        const std::uint8_t reason = r.U8();
        p.end.reason = static_cast<EndReason>(reason);
        p.end.frame = r.U32();
        return reason >= 1 && reason <= 3;
    }
    }
    return false;
}

// Must match Read field by field, since nothing in the packet names or separates its fields. A
// changed layout needs both functions edited and ProtocolVersion raised.
void Write(Writer& w, const Packet& p) {
    switch (p.type) {
    case PacketType::Hello:
        w.U16(p.hello.protocol);
        WriteProgram(w, p.hello.program);
        break;
    case PacketType::Welcome:
        w.U32(p.welcome.session);
        w.U8(p.welcome.yourIndex);
        break;
    case PacketType::Refuse:
        w.U8(static_cast<std::uint8_t>(p.refuse.reason));
        WriteProgram(w, p.refuse.host);
        break;
    case PacketType::Roster:
        w.U32(p.roster.session);
        for (const RosterEntry& e : p.roster.machine) {
            w.U8(e.present ? 1 : 0);
            w.U32(e.ip);
            w.U16(e.port);
        }
        break;
    case PacketType::PeerHello:
        w.U32(p.peerHello.session);
        w.U8(p.peerHello.fromIndex);
        w.U16(p.peerHello.protocol);
        WriteProgram(w, p.peerHello.program);
        break;
    case PacketType::Start:
        w.U16(p.start.match);
        w.U32(p.start.seed);
        w.U8(p.start.playerCount);
        for (std::uint8_t owner : p.start.seatOwner) w.U8(owner);
        w.U8(p.start.mapChoice);
        for (std::uint32_t wins : p.start.wins) w.U32(wins);
        break;
    case PacketType::Inputs:
        w.U16(p.inputs.match);
        w.U32(p.inputs.senderFrame);
        w.U8(static_cast<std::uint8_t>(p.inputs.advantage));
        w.U32(p.inputs.ackFrame);
        w.U32(p.inputs.firstFrame);
        w.U8(p.inputs.count);
        // The second bound protects the array only; a count above MaxInputFrames has already been
        // written and the decoder rejects it.
        for (int i = 0; i < p.inputs.count && i < MaxInputFrames; ++i) WriteInput(w, p.inputs.input[i]);
        break;
    case PacketType::Fingerprint:
        w.U16(p.fingerprint.match);
        w.U32(p.fingerprint.frame);
        w.U64(p.fingerprint.hash);
        break;
    case PacketType::Leave:
        w.U16(p.leave.match);
        w.U8(p.leave.machine);
        w.U32(p.leave.fromFrame);
        for (const MachineInput& in : p.leave.input) WriteInput(w, in);
        break;
    case PacketType::End:
        w.U16(p.end.match);
        w.U8(static_cast<std::uint8_t>(p.end.reason));
        w.U32(p.end.frame);
        break;
    }
}

}  // namespace

bool ProgramIdentity::operator==(const ProgramIdentity& other) const {
    // The comparison of texts ends at the first zero, so bytes behind the terminator play no part.
    return dataHash == other.dataHash && std::strncmp(version, other.version, sizeof version) == 0;
}

bool DecodePacket(const std::uint8_t* data, std::size_t size, Packet& out) {
    // Magic and type take two bytes, so anything shorter cannot be a packet.
    if (data == nullptr || size < 2 || size > MaxPacketSize) return false;
    Reader r(data, size);
    if (r.U8() != PacketMagic) return false;
    const std::uint8_t type = r.U8();
    // The range is tested on the raw byte before it becomes an enum; it relies on the types being
    // numbered without gaps.
    if (type < static_cast<std::uint8_t>(PacketType::Hello) ||
        type > static_cast<std::uint8_t>(PacketType::End))
        return false;
    out.type = static_cast<PacketType>(type);
    // Both halves are needed: Read checks the values, Done that the length is exact. Only the
    // member of this type is filled, so a reused out keeps old data in the others.
    return Read(r, out) && r.Done();
}

std::size_t EncodePacket(const Packet& packet, std::uint8_t* buffer) {
    Writer w(buffer);
    w.U8(PacketMagic);
    w.U8(static_cast<std::uint8_t>(packet.type));
    Write(w, packet);
    return w.Size();
}

void SetVersionText(ProgramIdentity& identity, const char* text) {
    // The index runs on from the copy into the padding, so an older, longer text leaves nothing
    // behind. "1.0" followed by a newline becomes "1.0?", and a null text gives an empty version.
    std::size_t i = 0;
    for (; text != nullptr && text[i] != '\0' && i < VersionTextSize; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        identity.version[i] = c >= 0x20 && c <= 0x7E ? static_cast<char>(c) : '?';
    }
    for (; i <= VersionTextSize; ++i) identity.version[i] = '\0';
}

}  // namespace net
