// The game's messages: one walk over each type's fields, run to write a
// message and to read one with every field checked.
#include "game/online/game_messages.h"

#include "net/wire.h"

namespace {

// S is deduced as a const array when writing and a plain one when reading, so one loop serves
// both. An owner passes as a machine index below net::MaxMachines or as 0xFF for the computer.
template <typename Io, typename S>
void SeatOwners(Io& io, S& owners) {
    for (auto& owner : owners) {
        io.U8(owner);
        io.Require(owner < net::MaxMachines || owner == ComputerSeat);
    }
}

template <typename Io, typename In>
void InputFields(Io& io, In& in) {
    for (auto& pad : in.pad) io.U8(pad);
    io.U8(in.menu);
}

// The fields after the type, in their order, each with its range. M is
// GameMessage, const for writing.
template <typename Io, typename M>
void Walk(Io& io, M& m) {
    switch (m.type) {
    case GameMessageType::Start: {
        auto& s = m.start;
        io.U16(s.match);
        io.U32(s.seed);
        io.U8(s.playerCount, 2, MaxPlayers);
        SeatOwners(io, s.seatOwner);
        io.U8(s.mapChoice, 0, MapRandom);
        for (auto& wins : s.wins) io.U32(wins);
        return;
    }
    case GameMessageType::Inputs: {
        auto& in = m.inputs;
        io.U16(in.match);
        io.U32(in.senderFrame);
        io.I8(in.advantage);
        io.U32(in.ackFrame);
        io.U32(in.firstFrame);
        io.U8(in.count, 1, MaxInputFrames);
        // With a count of 16, firstFrame may be at most 0xFFFFFFEF, so that firstFrame + count
        // still fits in 32 bits.
        io.Require(in.firstFrame <= 0xFFFFFFFFu - in.count);  // no frame number past the last
        // The second bound keeps the index inside the array whatever count came out of the
        // payload; the loop does not lean on the range check above.
        for (int i = 0; i < in.count && i < MaxInputFrames; ++i) InputFields(io, in.input[i]);
        return;
    }
    case GameMessageType::Fingerprint:
        io.U16(m.fingerprint.match);
        io.U32(m.fingerprint.frame);
        io.U64(m.fingerprint.hash);
        return;
    case GameMessageType::Leave:
        io.U16(m.leave.match);
        // The range starts at 1 because machine 0 is the host, which makes this announcement and
        // is never its subject.
        io.U8(m.leave.machine, 1, net::MaxMachines - 1);
        io.U32(m.leave.fromFrame);
        // The inputs begin at frame fromFrame - LeaveFrames, which would wrap below zero for a
        // smaller value; at 32 the first one is frame 0.
        io.Require(m.leave.fromFrame >= LeaveFrames);
        for (auto& in : m.leave.input) InputFields(io, in);
        return;
    case GameMessageType::End:
        io.U16(m.end.match);
        io.Enum(m.end.reason, 1, 3);
        io.U32(m.end.frame);
        return;
    case GameMessageType::Watch: {
        auto& w = m.watch;
        io.U16(w.match);
        io.U32(w.firstFrame);
        io.U8(w.count, 0, MaxWatchFrames);
        io.Require(w.firstFrame <= 0xFFFFFFFFu - w.count);
        for (int i = 0; i < w.count && i < MaxWatchFrames; ++i) {
            InputFields(io, w.input[i]);
            // One bit per seat: with four players the highest value is 15. It is walked here
            // because InputFields also serves MachineInput, which has no such field.
            io.U8(w.input[i].computerSeats, 0, (1u << MaxPlayers) - 1);
        }
        return;
    }
    case GameMessageType::Watched:
        io.U16(m.watched.match);
        io.U32(m.watched.known);
        return;
    case GameMessageType::Seats:
        io.U8(m.seats.playerCount, 2, MaxPlayers);
        SeatOwners(io, m.seats.seatOwner);
        // A seat past the player count is nobody's.
        for (int s = 0; s < MaxPlayers; ++s)
            io.Require(s < m.seats.playerCount || m.seats.seatOwner[s] == ComputerSeat);
        return;
    }
    // Every case returns, so only a type without a case gets here, and the message is refused. A
    // new message type needs its own case above.
    io.Require(false);
}

}  // namespace

// Fields land in out as they are read, so a false return can leave it partly overwritten; callers
// must not use it then.
bool DecodeGameMessage(const std::uint8_t* data, std::size_t size, GameMessage& out) {
    if (data == nullptr || size < 1 || size > net::MaxPayloadSize) return false;
    net::WireReader r(data, size);
    r.Enum(out.type, static_cast<unsigned>(GameMessageType::Start),
           static_cast<unsigned>(GameMessageType::Seats));
    // The type picks the layout Walk reads, so a bad one has to stop here.
    if (r.Failed()) return false;
    Walk(r, out);
    return r.Done();
}

std::size_t EncodeGameMessage(const GameMessage& message, std::uint8_t* buffer) {
    net::WireWriter w(buffer, net::MaxPayloadSize);
    // Types start at 1, so 0, 0 is no real range for them; the type's range is given on the
    // decoding side.
    w.Enum(message.type, 0, 0);
    Walk(w, message);
    return w.Size();
}

bool MessageAllowedFrom(int machine, const GameMessage& message) {
    if (machine < 0 || machine >= net::MaxMachines) return false;
    switch (message.type) {
    case GameMessageType::Inputs:
    case GameMessageType::Fingerprint: return true;
    case GameMessageType::Start:
    case GameMessageType::Leave:
    case GameMessageType::Watch:
    case GameMessageType::Seats: return machine == 0;
    case GameMessageType::Watched: return machine != 0;
    case GameMessageType::End: return machine == 0 || message.end.reason == EndReason::Desync;
    }
    return false;
}

bool ReadGameMessage(int machine, const net::Payload& payload, GameMessage& out) {
    // The order matters: the sender's rule looks at the type and the end reason, which mean
    // something only once decoding has succeeded.
    return DecodeGameMessage(payload.bytes, payload.size, out) && MessageAllowedFrom(machine, out);
}
