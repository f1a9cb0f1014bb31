// The rollback engine: inputs, guesses, rewinds, waits, fingerprints, leaving.
#include "game/online/rollback.h"

#include <cstdio>

namespace {
// Frames of our input another machine may lack before we stop sending new
// frames from the oldest it lacks (it resends its acknowledgement anyway).
constexpr std::uint32_t MaxResend = MaxInputFrames;
}  // namespace

// Resets the state of the last match, so one engine can run several in turn. The start state is
// saved before any frame runs; from then on the slot of frame f holds the state before f runs. Our
// own log gets default input for the delay: with a delay of 2, frames 0 and 1 are empty and the
// first Tick logs its pads for frame 2. lastHeard_ begins at nowMs, so a machine that has sent
// nothing yet still has the full LeaveAfterMs.
void RollbackEngine::Start(const OnlineMatch& match, Simulation& simulation, Transport& transport,
                           std::uint32_t nowMs) {
    match_ = match;
    if (match_.inputDelay < 0) match_.inputDelay = 0;
    if (match_.inputDelay > MaxInputDelay) match_.inputDelay = MaxInputDelay;
    simulation_ = &simulation;
    transport_ = &transport;
    for (InputLog& log : log_) log.Reset();
    for (FrameInput& in : used_) in = FrameInput{};
    frame_ = verified_ = watchKnown_ = 0;
    nextFingerprint_ = FingerprintEvery;
    for (Print& p : ours_) p = Print{};
    for (auto& machine : theirs_)
        for (Print& p : machine) p = Print{};
    for (int m = 0; m < net::MaxMachines; ++m) {
        ackedBy_[m] = 0;
        lastHeard_[m] = nowMs;
        closed_[m] = false;
        leftAt_[m] = 0;
    }
    timeSync_.Reset();
    stats_ = OnlineStats{};
    stopped_ = desync_ = false;
    stopMessage_[0] = '\0';
    // The first frames of our own seats, before any input can reach them.
    for (int f = 0; f < match_.inputDelay; ++f) log_[match_.self].Add(static_cast<std::uint32_t>(f), {});
    simulation_->Save(Slot(0));
    SendInputs();
}

// Puts a frame's input together from the logs each time it is asked, so the answer changes as real
// inputs replace guesses. CheckAndRewind relies on this: it compares the answer now with what the
// frame ran on.
FrameInput RollbackEngine::InputOf(std::uint32_t frame) const {
    if (Watcher()) return frame < watchKnown_ ? used_[frame % InputLog::Ring] : FrameInput{};
    FrameInput in;
    for (int s = 0; s < match_.playerCount && s < MaxPlayers; ++s) {
        const int owner = match_.seatOwner[s];
        // A seat owned by no machine keeps its default pad and is not marked in computerSeats;
        // only seats of machines that left are.
        if (owner >= net::MaxMachines) continue;
        if (leftAt_[owner] != 0 && frame >= leftAt_[owner]) {
            in.computerSeats = static_cast<std::uint8_t>(in.computerSeats | (1u << s));
            continue;
        }
        in.pad[s] = log_[owner].Guess(frame).pad[s];
    }
    // The menu pad is taken from the host's log alone, whoever holds the seats.
    in.menu = log_[0].Guess(frame).menu;
    return in;
}

// The first frame for which some playing machine's input is still missing here. Machines that left
// no longer count, or the confirmed frame would stand still at their last input.
std::uint32_t RollbackEngine::MinKnown() const {
    std::uint32_t known = log_[match_.self].Known();
    for (int m = 0; m < net::MaxMachines; ++m) {
        if (Remote(m) && log_[m].Known() < known) known = log_[m].Known();
    }
    return known;
}

void RollbackEngine::Receive(int machine, const GameMessage& message, std::uint32_t nowMs) {
    if (stopped_ || machine < 0 || machine >= net::MaxMachines || machine == match_.self ||
        !(match_.machineIn[machine] || match_.watching[machine]))
        return;
    // Set before the type and match are looked at, so a message that is ignored below still shows
    // that the machine is alive.
    lastHeard_[machine] = nowMs;
    if (match_.watching[machine]) {
        // A watching machine says only which confirmed frames it holds.
        const WatchedMessage& w = message.watched;
        // The mark only moves forward, so an older report that arrives late changes nothing, and a
        // claim beyond our confirmed frames is ignored.
        if (message.type == GameMessageType::Watched && w.match == match_.match && w.known <= verified_ &&
            w.known > ackedBy_[machine])
            ackedBy_[machine] = w.known;
        return;
    }
    if (Watcher()) {
        // Watching, only the host's frames and its end count.
        if (message.type == GameMessageType::Watch && message.watch.match == match_.match)
            ReceiveWatch(message.watch);
        if (message.type != GameMessageType::End) return;
    }
    switch (message.type) {
    case GameMessageType::Inputs: {
        const InputsMessage& in = message.inputs;
        if (in.match != match_.match) return;
        timeSync_.Heard(machine, in.senderFrame, in.advantage);
        const std::uint32_t ours = log_[match_.self].Known();
        // Accepts only what we have really logged and only a step forward; SendInputs starts its
        // resend from this mark.
        if (in.ackFrame <= ours && in.ackFrame > ackedBy_[machine]) ackedBy_[machine] = in.ackFrame;
        if (leftAt_[machine] != 0) return;  // the host's announcement holds its last inputs
        // Frames left out by the bound are not lost: our ackFrame reports what the log holds, so
        // the sender repeats them.
        for (int i = 0; i < in.count; ++i) {
            const std::uint32_t f = in.firstFrame + static_cast<std::uint32_t>(i);
            // Never further ahead than the ring can hold beside our oldest unconfirmed frame.
            if (f >= verified_ + InputLog::Ring / 2) break;
            log_[machine].Add(f, in.input[i]);
        }
        return;
    }
    case GameMessageType::Fingerprint: {
        const FingerprintMessage& fp = message.fingerprint;
        if (fp.match != match_.match || fp.frame == 0 || fp.frame % FingerprintEvery != 0) return;
        // Kept even when our own frame is not confirmed yet. The comparison is tried here and
        // again when our print is made, so either may come first. The index repeats after
        // PrintsKept prints: frames 60 and 540 share place 1.
        theirs_[machine][(fp.frame / FingerprintEvery) % PrintsKept] = {fp.frame, fp.hash, true};
        CompareFingerprint(fp.frame);
        return;
    }
    case GameMessageType::Leave:
        if (machine == 0 && message.leave.match == match_.match) ApplyLeave(message.leave);
        return;
    case GameMessageType::End:
        if (message.end.match != match_.match) return;
        // Any player may report a desync, because any of them can be the one to find it. Other
        // endings count only from the host.
        if (message.end.reason == EndReason::Desync) {
            char text[160];
            std::snprintf(text, sizeof text, "the match went out of step at frame %u (found by machine %d)",
                          message.end.frame, machine + 1);
            Stop(text, true);
        } else if (machine == 0) {
            Stop(message.end.reason == EndReason::HostLeft ? "the host left; the session is over"
                                                           : "the host ended the match",
                 false);
        }
        return;
    default: return;
    }
}

// Adds frames without gaps: messages overlap because the host repeats what is not acknowledged, so
// frames already held are skipped. Frames that do not fit in the ring yet are dropped, and since
// watchKnown_ is what we report back, the host sends them again.
void RollbackEngine::ReceiveWatch(const WatchMessage& watch) {
    if (watch.firstFrame > watchKnown_) {
        // Frames this machine lacks are gone from the host's ring.
        Stop("this machine fell too far behind the match to watch it", false);
        return;
    }
    for (int i = 0; i < watch.count; ++i) {
        const std::uint32_t f = watch.firstFrame + static_cast<std::uint32_t>(i);
        if (f < watchKnown_) continue;
        if (f >= frame_ + InputLog::Ring) break;  // would overwrite a frame not run yet
        used_[f % InputLog::Ring] = watch.input[i];
        watchKnown_ = f + 1;
    }
}

TickResult RollbackEngine::WatchTick(std::uint32_t nowMs) {
    // The unsigned difference stays right when the millisecond counter wraps to 0.
    if (closed_[0] || nowMs - lastHeard_[0] >= LeaveAfterMs) {
        Stop("the host left; the session is over", false);
        return TickResult::Stopped;
    }
    // A frame a tick, two while behind, so that a watching machine catches up.
    int ran = 0;
    for (; ran < 2 && frame_ < watchKnown_; ++ran) {
        // The second frame runs only if at least 4 are still waiting after the first. With frame_
        // 5 and watchKnown_ 10 two frames run; with frame_ 7 only one, which keeps a small reserve
        // against late messages.
        if (ran == 1 && watchKnown_ - frame_ < 4) break;
        simulation_->Run(used_[frame_ % InputLog::Ring], true);
        ++frame_;
        simulation_->Save(Slot(frame_));
        ++stats_.framesRun;
    }
    // The host sends only confirmed frames, so whatever ran here is final at once.
    verified_ = frame_;
    // A watching machine has no remote players, so this sends no print and finds none to compare;
    // it still reports the confirmed snapshots to the simulation.
    CheckFingerprints();
    SendInputs();
    if (ran == 0) ++stats_.waitedForInput;
    return ran > 0 ? TickResult::Ran : TickResult::WaitedForInput;
}

// Sends each watching machine the confirmed frames from its last acknowledgement on, repeated
// until it reports them. A message goes out even with a count of 0, which keeps the watcher from
// taking the host for gone.
void RollbackEngine::SendWatch() {
    if (match_.self != 0) return;
    GameMessage message;
    message.type = GameMessageType::Watch;
    WatchMessage& w = message.watch;
    for (int m = 1; m < net::MaxMachines; ++m) {
        if (!match_.watching[m] || closed_[m]) continue;
        std::uint32_t first = ackedBy_[m];
        // Never older than the ring still holds: the watcher sees the gap and stops.
        if (verified_ - first > InputLog::Ring / 2) first = verified_ - InputLog::Ring / 2;
        const std::uint32_t count = verified_ - first;
        w.match = match_.match;
        w.firstFrame = first;
        w.count = static_cast<std::uint8_t>(count < MaxWatchFrames ? count : MaxWatchFrames);
        for (int i = 0; i < w.count; ++i)
            w.input[i] = used_[(first + static_cast<std::uint32_t>(i)) % InputLog::Ring];
        transport_->Send(m, message, false);
    }
}

// Only marks the machine; the next Tick acts on it. The host then announces the leave, and a
// player reacts only if the lost machine is the host.
void RollbackEngine::Closed(int machine) {
    if (machine >= 0 && machine < net::MaxMachines) closed_[machine] = true;
}

void RollbackEngine::EndByHost() {
    if (stopped_ || match_.self != 0) return;
    GameMessage end;
    end.type = GameMessageType::End;
    end.end = {match_.match, EndReason::HostEnded, frame_};
    // Only players are told here; Stop tells the watching machines.
    for (int m = 1; m < net::MaxMachines; ++m)
        if (match_.machineIn[m] && leftAt_[m] == 0) transport_->Send(m, end, true);
    Stop("the match was ended", false);
}

// The first reason wins: later calls change neither the message nor the desync flag. The text is
// copied, so callers may pass a local buffer.
void RollbackEngine::Stop(const char* message, bool desync) {
    if (stopped_) return;
    if (match_.self == 0) {
        // The watching machines stop with the host.
        GameMessage end;
        end.type = GameMessageType::End;
        end.end = {match_.match, desync ? EndReason::Desync : EndReason::HostEnded, frame_};
        for (int m = 1; m < net::MaxMachines; ++m)
            if (match_.watching[m] && !closed_[m]) transport_->Send(m, end, true);
    }
    stopped_ = true;
    desync_ = desync;
    std::snprintf(stopMessage_, sizeof stopMessage_, "%s", message);
}

// The order matters: silent machines are dropped first so that nothing waits for them, then wrong
// guesses are corrected, then confirmed frames are compared, and only then may a new frame run.
// The local pads are logged only if it does, so a waiting tick leaves our log as it was.
TickResult RollbackEngine::Tick(const MachineInput& local, std::uint32_t nowMs) {
    if (stopped_) return TickResult::Stopped;
    if (Watcher()) return WatchTick(nowMs);
    for (int m = 0; m < net::MaxMachines; ++m) {
        if (!Remote(m)) continue;
        const bool silent = closed_[m] || nowMs - lastHeard_[m] >= LeaveAfterMs;
        if (!silent) continue;
        // Only the host may drop a player. Another player that sees the silence keeps going until
        // the host's announcement, so that all switch to the computer at the same frame.
        if (match_.self == 0) {
            AnnounceLeave(m);
        } else if (m == 0) {
            Stop("the host left; the session is over", false);
            return TickResult::Stopped;
        }
    }
    CheckAndRewind();
    if (stopped_) return TickResult::Stopped;
    CheckFingerprints();
    if (stopped_) return TickResult::Stopped;

    bool mayRun = true;
    for (int m = 0; m < net::MaxMachines; ++m) {
        // If 100 frames of a machine are known, frames 100 to 107 may run on guesses and the
        // engine waits at 108.
        if (Remote(m) && frame_ >= log_[m].Known() + MaxPrediction) mayRun = false;
    }
    if (!mayRun) {
        ++stats_.waitedForInput;
        // Inputs go out even while waiting: the other side may be waiting for ours, and if both
        // kept quiet neither could go on.
        SendInputs();
        return TickResult::WaitedForInput;
    }
    bool playing[net::MaxMachines];
    for (int m = 0; m < net::MaxMachines; ++m) playing[m] = Remote(m);
    if (timeSync_.ShouldWait(frame_, playing)) {
        ++stats_.waitedForTime;
        SendInputs();
        return TickResult::WaitedForTime;
    }

    // With a delay of 2, pads read at frame 100 are used at frame 102. This must come before
    // InputOf, since with a delay of 0 the frame about to run needs this very input.
    log_[match_.self].Add(frame_ + static_cast<std::uint32_t>(match_.inputDelay), local);
    const FrameInput in = InputOf(frame_);
    simulation_->Run(in, true);
    // Records what the frame really ran on, guesses included; a later rewind is decided by
    // comparing against it.
    used_[frame_ % InputLog::Ring] = in;
    ++frame_;
    simulation_->Save(Slot(frame_));
    ++stats_.framesRun;
    const std::uint32_t predicted = frame_ > MinKnown() ? frame_ - MinKnown() : 0;
    if (predicted > stats_.longestPrediction) stats_.longestPrediction = predicted;
    SendInputs();
    return TickResult::Ran;
}

// Looks for the first unconfirmed frame whose input now differs from the one it ran on. With
// frame_ 105 and a wrong guess at 102 it loads the snapshot of 102, runs 102 to 104 again and
// saves 103 to 105 anew, so that no snapshot keeps the wrong guess.
void RollbackEngine::CheckAndRewind() {
    std::uint32_t from = frame_;
    for (std::uint32_t f = verified_; f < frame_; ++f) {
        if (!(InputOf(f) == used_[f % InputLog::Ring])) {
            from = f;
            break;
        }
    }
    if (from < frame_) {
        const std::uint32_t depth = frame_ - from;
        // At a depth of SnapshotSlots the wanted slot already holds a newer frame's state.
        if (depth >= SnapshotSlots) {
            Stop("a correction came too late to rewind to (the network is too slow)", false);
            return;
        }
        stats_.Rollback(depth);
        simulation_->Load(Slot(from));
        for (std::uint32_t f = from; f < frame_; ++f) {
            const FrameInput in = InputOf(f);
            simulation_->Run(in, false);
            used_[f % InputLog::Ring] = in;
            simulation_->Save(Slot(f + 1));
        }
    }
    // Moved only after the rewind: frames below verified_ are not compared again, so a wrong guess
    // passed over here would stay.
    const std::uint32_t known = MinKnown();
    verified_ = known < frame_ ? known : frame_;
}

void RollbackEngine::CheckFingerprints() {
    // verified_ can jump over several print frames in one tick. The snapshot of frame f depends
    // only on frames below f, so f may equal verified_.
    while (nextFingerprint_ <= verified_) {
        const std::uint32_t frame = nextFingerprint_;
        nextFingerprint_ += FingerprintEvery;
        if (frame_ - frame >= SnapshotSlots) continue;  // overwritten already: skipped
        const std::uint64_t hash = simulation_->Fingerprint(Slot(frame));
        simulation_->Confirmed(Slot(frame), frame);
        ours_[(frame / FingerprintEvery) % PrintsKept] = {frame, hash, true};
        GameMessage message;
        message.type = GameMessageType::Fingerprint;
        message.fingerprint = {match_.match, frame, hash};
        for (int m = 0; m < net::MaxMachines; ++m)
            if (Remote(m)) transport_->Send(m, message, true);
        // Our print has been sent before this, so the others can find a difference even if we stop
        // here.
        CompareFingerprint(frame);
        if (stopped_) return;
    }
}

void RollbackEngine::CompareFingerprint(std::uint32_t frame) {
    const int at = static_cast<int>((frame / FingerprintEvery) % PrintsKept);
    const Print& ours = ours_[at];
    // Nothing to compare until our own print exists. The frame numbers are checked as well because
    // a place in the ring is reused.
    if (!ours.set || ours.frame != frame) return;
    for (int m = 0; m < net::MaxMachines; ++m) {
        const Print& theirs = theirs_[m][at];
        if (!theirs.set || theirs.frame != frame || theirs.hash == ours.hash) continue;
        GameMessage end;
        end.type = GameMessageType::End;
        end.end = {match_.match, EndReason::Desync, frame};
        for (int r = 0; r < net::MaxMachines; ++r)
            if (Remote(r)) transport_->Send(r, end, true);
        char text[160];
        std::snprintf(text, sizeof text, "the match went out of step at frame %u (machine %d differs)", frame,
                      m + 1);
        Stop(text, true);
        return;
    }
}

void RollbackEngine::SendInputs() {
    SendWatch();
    if (Watcher()) {
        GameMessage watched;
        watched.type = GameMessageType::Watched;
        watched.watched = {match_.match, watchKnown_};
        transport_->Send(0, watched, false);
        return;
    }
    const InputLog& ours = log_[match_.self];
    // With no delay, nothing is logged before the first frame runs; this also keeps the
    // subtraction below from wrapping.
    if (ours.Known() == 0) return;
    GameMessage message;
    message.type = GameMessageType::Inputs;
    InputsMessage& in = message.inputs;
    for (int m = 0; m < net::MaxMachines; ++m) {
        if (!Remote(m)) continue;
        std::uint32_t first = ackedBy_[m];
        if (first + MaxResend < ours.Known()) first = ours.Known() - MaxResend;
        // When everything is acknowledged the last input is sent again, so the message still
        // carries our frame, our acknowledgement and a sign of life. With 103 frames known and 100
        // acknowledged, frames 100 to 102 go out.
        if (first >= ours.Known()) first = ours.Known() - 1;
        // Never older than the ring still holds.
        if (ours.Known() - first > InputLog::Ring) first = ours.Known() - InputLog::Ring;
        in.match = match_.match;
        in.senderFrame = frame_;
        in.advantage = timeSync_.Advantage(m, frame_);
        in.ackFrame = log_[m].Known();
        in.firstFrame = first;
        in.count = static_cast<std::uint8_t>(ours.Known() - first);
        for (int i = 0; i < in.count; ++i) in.input[i] = ours.At(first + static_cast<std::uint32_t>(i));
        transport_->Send(m, message, false);
    }
}

// Host only: fixes the frame from which the computer plays and the inputs just before it, so that
// every machine ends up with the same ones. If the silent machine is known to 100, the host is at
// 108 and another player was last heard at 107, the computer starts at 108.
void RollbackEngine::AnnounceLeave(int machine) {
    GameMessage message;
    message.type = GameMessageType::Leave;
    LeaveMessage& leave = message.leave;
    leave.match = match_.match;
    leave.machine = static_cast<std::uint8_t>(machine);
    const std::uint32_t known = log_[machine].Known();
    // From a frame no machine has run yet as far as we know (they all wait
    // for the silent machine by now), so that no one has to rewind for it.
    std::uint32_t from = frame_ > known ? frame_ : known;
    for (int m = 0; m < net::MaxMachines; ++m) {
        if (m != machine && Remote(m) && timeSync_.TheirFrame(m) > from) from = timeSync_.TheirFrame(m);
    }
    // Keeps the subtraction below from wrapping, and keeps fromFrame from being 0, which in
    // leftAt_ means still playing.
    if (from < LeaveFrames) from = LeaveFrames;
    leave.fromFrame = from;
    for (int i = 0; i < LeaveFrames; ++i) {
        // Where the silent machine's input is missing, the guess is written into the announcement
        // and from then on counts as its real input.
        leave.input[i] = log_[machine].Guess(from - LeaveFrames + static_cast<std::uint32_t>(i));
    }
    for (int m = 1; m < net::MaxMachines; ++m)
        if (m != machine && Remote(m)) transport_->Send(m, message, true);
    ApplyLeave(leave);
}

// Runs on the host through AnnounceLeave and on the other players through Receive. A second
// announcement for the same machine is ignored.
void RollbackEngine::ApplyLeave(const LeaveMessage& leave) {
    const int machine = leave.machine;
    if (machine < 0 || machine >= net::MaxMachines || !match_.machineIn[machine] || leftAt_[machine] != 0)
        return;
    if (machine == match_.self) {
        Stop("the host dropped this machine from the match", false);
        return;
    }
    InputLog& log = log_[machine];
    const std::uint32_t first = leave.fromFrame - LeaveFrames;
    // A gap between our log and the first announced frame could not be filled, and this machine
    // would play other inputs than the rest.
    if (log.Known() < first) {
        Stop("inputs of a machine that left are missing", false);
        return;
    }
    std::uint32_t changed = leave.fromFrame;
    for (int i = 0; i < LeaveFrames; ++i) {
        const std::uint32_t f = first + static_cast<std::uint32_t>(i);
        // The host's version wins even over inputs we received from the machine itself, since the
        // host may never have got them.
        if (f < log.Known() && log.At(f) == leave.input[i]) continue;
        if (!log.Set(f, leave.input[i])) {
            Stop("inputs of a machine that left are missing", false);
            return;
        }
        if (f < changed) changed = f;
    }
    // From here on the machine is no longer remote: nothing waits for it or is sent to it, and
    // InputOf gives its seats to the computer from this frame.
    leftAt_[machine] = leave.fromFrame;
    // Frames from the first changed one are checked against their inputs again.
    if (changed < verified_) verified_ = changed;
    if (leave.fromFrame < verified_) verified_ = leave.fromFrame;
}
