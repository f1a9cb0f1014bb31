// The scripted network of the session tests and its endpoints.
#include "tests/net/fake_link.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace fake {

namespace {
// A connected endpoint that sent nothing for this long sends a keep-alive.
constexpr std::uint32_t KeepAliveMs = 250;
// Datagrams no one takes are forgotten after this long.
constexpr std::uint32_t ForgetMs = 20000;
}  // namespace

// The first byte of the address sits in the lowest bits: Ip(3) is 0x0300000A. Only the low 8 bits
// of n count, so Ip(256) equals Ip(0).
std::uint32_t Network::Ip(int n) {
    // 10.0.0.n, in network order as ENet keeps it.
    return 10u | (static_cast<std::uint32_t>(n & 0xFF) << 24);
}

// Settles a datagram's fate at the moment it is sent. What survives waits in flight_ until the
// receiver's Poll finds its arrival time reached, so changed conditions touch later sends only.
void Network::Put(Datagram d) {
    // The second test is needed because the subtraction is unsigned: at now 100 a datagram due at
    // 150 would seem over four billion ms old and be forgotten before it arrived.
    flight_.erase(std::remove_if(flight_.begin(), flight_.end(),
                                 [&](const Datagram& f) { return now - f.at > ForgetMs && f.at < now; }),
                  flight_.end());
    // Blocking swallows reliable datagrams too, while drop and loss below merely delay those.
    if (block && block(d)) return;
    std::uniform_real_distribution<double> chance(0, 1);
    const bool lost = (drop && drop(d)) || chance(random_) < conditions.loss;
    const bool reliable = d.reliable || d.kind == Datagram::Kind::Connect || d.kind == Datagram::Kind::Accept;
    if (lost && !reliable) return;
    const std::uint32_t jitter = conditions.jitterMs == 0 ? 0
                                                          : std::uniform_int_distribution<std::uint32_t>(
                                                                0, conditions.jitterMs)(random_);
    d.at = now + conditions.delayMs + jitter;
    // With a delay of 50 ms and no jitter, a lost reliable datagram arrives at now + 50 + 150 +
    // 200, so 400 ms after it was sent.
    if (reliable) {
        // A lost one comes after its resend; none overtakes another.
        if (lost) d.at += 3 * conditions.delayMs + 200;
        // lastReliable_ is one value for the whole network, so a reliable datagram also waits for
        // earlier ones between other endpoints.
        d.at = std::max(d.at, lastReliable_);
        lastReliable_ = d.at;
    } else if (chance(random_) < conditions.duplicate) {
        Datagram twice = d;
        twice.at += 1 + conditions.jitterMs;
        flight_.push_back(twice);
    }
    flight_.push_back(std::move(d));
}

Endpoint::~Endpoint() { Close(); }

// Closes first, so reopening on its own port does not clash with itself; after a failure the
// endpoint stays closed.
bool Endpoint::Open(std::uint16_t port, char* error, std::size_t errorSize) {
    Close();
    if (port == 0) port = network_.nextPort_++;
    for (const Endpoint* other : network_.endpoints_) {
        if (other->ip_ == ip_ && other->port_ == port) {
            std::snprintf(error, errorSize, "UDP port %u cannot be opened", static_cast<unsigned>(port));
            return false;
        }
    }
    port_ = port;
    open_ = true;
    network_.endpoints_.push_back(this);
    return true;
}

// Says goodbye while the port is still set, since SendTo stamps the sender's address. The goodbye
// is unreliable; if it is lost, the other side finds out by silence. Datagrams still on their way
// here are removed, so a later endpoint at this address does not receive them.
void Endpoint::Close() {
    if (!open_) return;
    for (int s = 0; s < net::MaxPeers; ++s) {
        if (slots_[s].state == State::Connected) SendTo(s, Datagram::Kind::Disconnect, false);
        slots_[s] = Slot{};
    }
    auto& all = network_.endpoints_;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    auto& flight = network_.flight_;
    const net::Address me = Address();
    flight.erase(std::remove_if(flight.begin(), flight.end(), [&](const Datagram& d) { return d.to == me; }),
                 flight.end());
    events_.clear();
    open_ = false;
    port_ = 0;
}

int Endpoint::Connect(const net::Address& to) {
    if (!open_) return -1;
    for (int s = 0; s < net::MaxPeers; ++s) {
        if (slots_[s].state != State::Free) continue;
        // The remote slot stays -1 until the accept names it. Counting silence from now makes an
        // unanswered connect end in a Closed event.
        slots_[s] = Slot{State::Connecting, to, -1, network_.now, network_.now, 0};
        SendTo(s, Datagram::Kind::Connect, true);
        return s;
    }
    return -1;
}

void Endpoint::Send(int peer, const std::uint8_t* data, std::size_t size, bool reliable) {
    if (!open_ || !ValidPeer(peer) || size == 0 || size > net::MaxPacketSize) return;
    if (slots_[peer].state != State::Connected) return;
    SendTo(peer, Datagram::Kind::Data, reliable, data, size);
}

// The slot is not free at once: with a 50 ms delay it stays Closing for 101 ms, and then Poll
// reports Closed.
void Endpoint::Disconnect(int peer) {
    if (!ValidPeer(peer) || slots_[peer].state == State::Free) return;
    if (slots_[peer].state == State::Connected) SendTo(peer, Datagram::Kind::Disconnect, true);
    slots_[peer].state = State::Closing;
    slots_[peer].closeAt = network_.now + 2 * network_.conditions.delayMs + 1;
}

// Frees the slot with neither a goodbye nor an event; the other side notices by silence.
void Endpoint::Reset(int peer) {
    if (ValidPeer(peer)) slots_[peer] = Slot{};
}

net::Address Endpoint::PeerAddress(int peer) const {
    return ValidPeer(peer) ? slots_[peer].remote : net::Address{};
}

std::uint32_t Endpoint::RoundTripMs(int peer) const {
    return ValidPeer(peer) && slots_[peer].state == State::Connected ? 2 * network_.conditions.delayMs : 0;
}

// Each call takes in arrivals, runs the timers and hands out at most one event, the oldest. Call
// it until it returns false to drain what is due.
bool Endpoint::Poll(net::LinkEvent& event) {
    if (!open_) return false;
    const std::uint32_t now = network_.now;
    // What has arrived, in the order it arrived.
    auto& flight = network_.flight_;
    // Stable, because reliable datagrams can share one arrival time and must then keep the order
    // they were sent in.
    std::stable_sort(flight.begin(), flight.end(),
                     [](const Datagram& a, const Datagram& b) { return a.at < b.at; });
    const net::Address me = Address();
    // Moved out first because Take may send an answer, which changes flight_ and would invalidate
    // the iterator.
    std::vector<Datagram> arrived;
    for (auto it = flight.begin(); it != flight.end();) {
        if (it->to == me && it->at <= now) {
            arrived.push_back(std::move(*it));
            it = flight.erase(it);
        } else {
            ++it;
        }
    }
    for (const Datagram& d : arrived) Take(d);
    // Timers run after the arrivals, so a datagram taken in this call still saves a slot from the
    // silence limit.
    for (int s = 0; s < net::MaxPeers; ++s) {
        Slot& slot = slots_[s];
        if ((slot.state == State::Connected || slot.state == State::Connecting) &&
            now - slot.lastHeard >= net::SilentLimitMs) {
            slot = Slot{};
            Event(net::LinkEventKind::Closed, s);
        } else if (slot.state == State::Closing && now >= slot.closeAt) {
            slot = Slot{};
            Event(net::LinkEventKind::Closed, s);
        } else if (slot.state == State::Connected && now - slot.lastSent >= KeepAliveMs) {
            SendTo(s, Datagram::Kind::Ping, false);
        }
    }
    if (events_.empty()) return false;
    event = events_.front();
    events_.erase(events_.begin());
    return true;
}

void Endpoint::Take(const Datagram& d) {
    const std::uint32_t now = network_.now;
    if (d.kind == Datagram::Kind::Connect) {
        // A connect from a remote slot already held here is ignored, so a repeat does not take a
        // second slot.
        for (const Slot& slot : slots_)
            if (slot.state != State::Free && slot.remote == d.from && slot.remoteSlot == d.fromSlot) return;
        for (int s = 0; s < net::MaxPeers; ++s) {
            if (slots_[s].state != State::Free) continue;
            slots_[s] = Slot{State::Connected, d.from, d.fromSlot, now, now, 0};
            SendTo(s, Datagram::Kind::Accept, true);
            Event(net::LinkEventKind::Connected, s);
            return;
        }
        return;  // no free slot: no answer
    }
    if (!ValidPeer(d.toSlot)) return;
    Slot& slot = slots_[d.toSlot];
    if (slot.state == State::Free || !(slot.remote == d.from)) return;
    // Handled before the slot check below, which an accept would fail: remoteSlot is still -1
    // here.
    if (d.kind == Datagram::Kind::Accept) {
        if (slot.state != State::Connecting) return;
        slot.state = State::Connected;
        slot.remoteSlot = d.fromSlot;
        slot.lastHeard = now;
        Event(net::LinkEventKind::Connected, d.toSlot);
        return;
    }
    // Drops leftovers of an earlier connection from another remote slot, and data that overtook
    // the accept.
    if (slot.remoteSlot != d.fromSlot || slot.state == State::Connecting) return;
    slot.lastHeard = now;
    switch (d.kind) {
    case Datagram::Kind::Data:
        if (slot.state == State::Connected && d.bytes.size() >= 2 && d.bytes.size() <= net::MaxPacketSize)
            Event(net::LinkEventKind::Received, d.toSlot, d.bytes.data(), d.bytes.size());
        return;
    case Datagram::Kind::Disconnect:
        slot = Slot{};
        Event(net::LinkEventKind::Closed, d.toSlot);
        return;
    // A ping ends here; its whole effect is the lastHeard set above.
    default: return;
    }
}

void Endpoint::SendTo(int slot, Datagram::Kind kind, bool reliable, const std::uint8_t* data,
                      std::size_t size) {
    Datagram d;
    d.kind = kind;
    d.from = Address();
    d.to = slots_[slot].remote;
    d.fromSlot = slot;
    d.toSlot = slots_[slot].remoteSlot;
    d.reliable = reliable;
    if (data != nullptr) d.bytes.assign(data, data + size);
    slots_[slot].lastSent = network_.now;
    network_.Put(std::move(d));
}

// Copies without a bound of its own: Take has already held the size to MaxPacketSize.
void Endpoint::Event(net::LinkEventKind kind, int slot, const std::uint8_t* data, std::size_t size) {
    net::LinkEvent e;
    e.kind = kind;
    e.peer = slot;
    e.from = slots_[slot].remote;
    if (kind == net::LinkEventKind::Closed) e.from = {};
    if (data != nullptr) std::memcpy(e.data, data, size);
    e.size = size;
    events_.push_back(e);
}

}  // namespace fake
