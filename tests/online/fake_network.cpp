// The scripted network and the machines' clocks of the rollback tests.
#include "tests/online/fake_network.h"

#include <algorithm>

#include "tests/online/real_simulation.h"

// Plays a match between several engines on one shared millisecond counter, with no real time or
// sockets. Send encodes a message, gives it an arrival time and queues it; RunUntil steps the
// clock, lets Deliver hand over what is due, then ticks the machines whose turn has come. Links
// and seat owners must be set before Start, which reads both. Script depends on nothing but its
// arguments, so StraightRun can rebuild the same inputs without a network.
template <class Sim>
void BasicFakeNetwork<Sim>::Port::Send(int machine, const GameMessage& message, bool reliable) {
    if (machine < 0 || machine >= static_cast<int>(network_.machines.size())) return;
    if (!network_.machines[self_]->running) return;
    const LinkConditions& c = network_.link[self_][machine];
    if (!reliable && std::uniform_real_distribution<double>(0, 1)(network_.random_) < c.loss) return;
    InFlight f;
    const int jitter =
        c.jitterMs == 0 ? 0
                        : std::uniform_int_distribution<int>(-static_cast<int>(c.jitterMs),
                                                             static_cast<int>(c.jitterMs))(network_.random_);
    // Jitter larger than the delay is clamped, so nothing arrives before it was sent: delay 20
    // with jitter -30 arrives at now.
    f.at = network_.now + static_cast<std::uint32_t>(std::max(0, static_cast<int>(c.delayMs) + jitter));
    if (reliable) {
        // A lost reliable datagram comes later, after its resend; in order.
        if (std::uniform_real_distribution<double>(0, 1)(network_.random_) < c.loss)
            f.at += 3 * c.delayMs + 50;
        // Kept per direction of each pair. If the previous reliable message arrives at 300 and
        // this one drew 180, it waits until 300 too, and the stable sort in Deliver keeps it
        // second.
        std::uint32_t& last = network_.lastReliable_[self_][machine];
        f.at = std::max(f.at, last);
        last = f.at;
    }
    f.from = self_;
    f.to = machine;
    f.payload.size = EncodeGameMessage(message, f.payload.bytes);
    network_.flight_.push_back(f);
}

template <class Sim>
BasicFakeNetwork<Sim>::BasicFakeNetwork(int count, int seats, int inputDelay, std::uint32_t frames,
                                        std::uint32_t seed)
    : random_(seed) {
    for (int m = 0; m < count; ++m) machines.push_back(std::make_unique<Machine>(*this, m, frames));
    match.playerCount = seats;
    match.inputDelay = inputDelay;
    match.match = 5;
    // With two machines, seats 0 and 1 go to machines 0 and 1, and the remaining seats to machine
    // 0.
    for (int s = 0; s < MaxPlayers; ++s) match.seatOwner[s] = static_cast<std::uint8_t>(s < count ? s : 0);
    for (int m = 0; m < count; ++m) match.machineIn[m] = true;
}

template <class Sim>
void BasicFakeNetwork<Sim>::SetOwners(const std::uint8_t owner[MaxPlayers]) {
    for (int s = 0; s < MaxPlayers; ++s) match.seatOwner[s] = owner[s];
}

template <class Sim>
void BasicFakeNetwork<Sim>::Start() {
    for (std::size_t m = 0; m < machines.size(); ++m) {
        OnlineMatch mine = match;
        mine.self = static_cast<int>(m);
        machines[m]->simulation.Enter();
        machines[m]->engine.Start(mine, machines[m]->simulation, machines[m]->port, now);
        machines[m]->simulation.Leave();
        // The others start when the host's start message would reach them.
        machines[m]->nextTick = now + (m == 0 ? 0 : link[0][m].delayMs);
    }
}

template <class Sim>
MachineInput BasicFakeNetwork<Sim>::Script(int machine, std::uint32_t frame, int seats) {
    MachineInput in;
    for (int s = 0; s < seats; ++s) {
        // Held for a few frames, then something else: as fingers do.
        std::uint32_t x = (frame / (5 + s)) * 2654435761u ^ static_cast<std::uint32_t>(s * 40503 + machine);
        // Folds high bits into the low five, which are the ones kept for the pad.
        x ^= x >> 13;
        in.pad[s] = static_cast<std::uint8_t>(x & 0x1F);
    }
    // The menu value is 4 in frames 150 to 199, again in 500 to 549, and so on every 350 frames.
    in.menu = static_cast<std::uint8_t>((frame / 50) % 7 == 3 ? 4 : 0);
    return in;
}

template <class Sim>
std::vector<std::uint64_t> BasicFakeNetwork<Sim>::StraightRun(std::uint32_t frames) const {
    Sim straight(frames);
    straight.Enter();
    for (std::uint32_t f = 0; f < frames; ++f) {
        FrameInput in;
        for (int s = 0; s < match.playerCount; ++s) {
            const int owner = match.seatOwner[s];
            if (owner >= net::MaxMachines) continue;
            // RunUntil scripts input for inputDelay frames ahead, so earlier frames have none:
            // with a delay of 3, frames 0 to 2 keep the default input.
            if (f >= static_cast<std::uint32_t>(match.inputDelay))
                in.pad[s] = Script(owner, f, match.playerCount).pad[s];
        }
        // The menu comes from machine 0 alone, whoever owns the seats.
        if (f >= static_cast<std::uint32_t>(match.inputDelay)) in.menu = Script(0, f, match.playerCount).menu;
        straight.Run(in, false);
    }
    straight.Leave();
    return straight.after;
}

template <class Sim>
void BasicFakeNetwork<Sim>::Deliver() {
    std::stable_sort(flight_.begin(), flight_.end(),
                     [](const InFlight& a, const InFlight& b) { return a.at < b.at; });
    std::size_t done = 0;
    while (done < flight_.size() && flight_[done].at <= now) {
        const InFlight& f = flight_[done++];
        Machine& to = *machines[f.to];
        // Messages for a silenced machine are still counted in done, so they are dropped, not kept
        // for later.
        if (!to.running) continue;
        GameMessage message;
        if (!ReadGameMessage(f.from, f.payload, message)) continue;
        to.simulation.Enter();
        to.engine.Receive(f.from, message, now);
        to.simulation.Leave();
    }
    flight_.erase(flight_.begin(), flight_.begin() + static_cast<std::ptrdiff_t>(done));
}

template <class Sim>
void BasicFakeNetwork<Sim>::RunUntil(std::uint32_t frames, std::uint32_t limitMs) {
    const std::uint32_t end = now + limitMs;
    for (; now < end; ++now) {
        // Delivery comes before the ticks, so a message due this millisecond is known to the tick
        // of the same millisecond.
        Deliver();
        bool allDone = true;
        for (auto& m : machines) {
            // A silenced or stopped machine must not hold back allDone, or the run would last
            // until the limit.
            if (!m->running || m->engine.Stopped()) continue;
            if (m->engine.Frame() < frames) allDone = false;
            if (now < m->nextTick) continue;
            // Adds to the planned time, not to now, so fractions are not lost: a period of 16.5
            // from 0 ticks at 0, 17, 33 and 50.
            m->nextTick += m->periodMs;
            const std::uint32_t at = m->engine.Frame() + static_cast<std::uint32_t>(match.inputDelay);
            const int self = static_cast<int>(&m - &machines[0]);
            m->simulation.Enter();
            m->results.push_back(m->engine.Tick(Script(self, at, match.playerCount), now));
            m->simulation.Leave();
        }
        if (allDone) return;
    }
}

// The member bodies live in this source file, so each Sim used by a test needs its instantiation
// here to link.
template class BasicFakeNetwork<ToySimulation>;
template class BasicFakeNetwork<RealSimulation>;
