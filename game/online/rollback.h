// The rollback engine of an online match. Every machine runs the whole
// match from the same start: its own seats' input is applied after an input
// delay; another machine's input is guessed as its last one received until
// the real one comes; when a real input differs from the guess, the match
// goes back to the snapshot of that frame and runs to the present again,
// silently. At most MaxPrediction frames are guessed; past that the machine
// waits. Inputs go to every other machine every frame, with the frames not
// yet acknowledged repeated. Every 60 frames the machines compare the
// fingerprint of the last frame all inputs confirm. A machine that falls
// silent is dropped by the host, which announces from which frame the
// computer plays its seat. A machine of the session without a seat
// watches: the host sends it the frames all players confirmed, and it runs
// those (no guess, no rewind); it sends nothing but what it holds, and it
// is never taken for silent by the players.
#pragma once
#include <cstdint>

#include "game/online/frame_input.h"
#include "game/online/game_messages.h"
#include "game/online/input_log.h"
#include "game/online/online_stats.h"
#include "game/online/time_sync.h"

constexpr int MaxInputDelay = 4;
constexpr int DefaultInputDelay = 2;
constexpr std::uint32_t MaxPrediction = 8;
constexpr std::uint32_t FingerprintEvery = 60;
// A machine not heard from for this long has left.
constexpr std::uint32_t LeaveAfterMs = 3000;

struct OnlineMatch {
    int self = 0;  // this machine; 0 is the host
    int playerCount = 2;
    std::uint8_t seatOwner[MaxPlayers] = {};  // machine, or ComputerSeat
    bool machineIn[net::MaxMachines] = {};    // machines playing in the match
    // Machines without a seat that watch (on the host: each it serves; on a
    // watching machine: itself). A watching machine is not in machineIn.
    bool watching[net::MaxMachines] = {};
    int inputDelay = DefaultInputDelay;
    std::uint16_t match = 0;
};

enum class TickResult { Ran, WaitedForInput, WaitedForTime, Stopped };

class RollbackEngine {
public:
    // A new match; the simulation holds its start state, which becomes frame 0.
    void Start(const OnlineMatch& match, Simulation& simulation, Transport& transport, std::uint32_t nowMs);
    // A message from machine (already decoded and checked by ReadGameMessage).
    void Receive(int machine, const GameMessage& message, std::uint32_t nowMs);
    // The transport lost its link to machine.
    void Closed(int machine);
    // One frame: this machine's seats' pads now, the menu pad (host).
    TickResult Tick(const MachineInput& local, std::uint32_t nowMs);
    // The host ends the match for everyone.
    void EndByHost();

    bool Stopped() const { return stopped_; }
    const char* StopMessage() const { return stopMessage_; }
    bool StoppedByDesync() const { return desync_; }
    // The frame about to run; the present shown is the state after Frame() - 1.
    std::uint32_t Frame() const { return frame_; }
    // Frames below this ran with every machine's real input.
    std::uint32_t Confirmed() const { return verified_; }
    const OnlineStats& Stats() const { return stats_; }
    // From which frame the computer plays machine's seats; 0 while it plays.
    std::uint32_t LeftAt(int machine) const { return leftAt_[machine]; }
    // Frames of machine's input this machine holds.
    std::uint32_t KnownFrames(int machine) const { return log_[machine].Known(); }
    // The input frame ran on, as this machine knows it now.
    FrameInput InputOf(std::uint32_t frame) const;

private:
    // This machine holds no seat: it runs the host's confirmed frames.
    bool Watcher() const { return !match_.machineIn[match_.self]; }
    bool Remote(int m) const {
        return !Watcher() && m != match_.self && match_.machineIn[m] && leftAt_[m] == 0;
    }
    TickResult WatchTick(std::uint32_t nowMs);
    void ReceiveWatch(const WatchMessage& watch);
    void SendWatch();
    std::uint32_t MinKnown() const;
    void CheckAndRewind();
    void CheckFingerprints();
    void CompareFingerprint(std::uint32_t frame);
    void SendInputs();
    void AnnounceLeave(int machine);
    void ApplyLeave(const LeaveMessage& leave);
    void Stop(const char* message, bool desync);
    int Slot(std::uint32_t frame) const { return static_cast<int>(frame % SnapshotSlots); }

    OnlineMatch match_;
    Simulation* simulation_ = nullptr;
    Transport* transport_ = nullptr;
    InputLog log_[net::MaxMachines];
    FrameInput used_[InputLog::Ring] = {};
    std::uint32_t frame_ = 0;
    std::uint32_t verified_ = 0;
    std::uint32_t nextFingerprint_ = FingerprintEvery;
    struct Print {
        std::uint32_t frame = 0;
        std::uint64_t hash = 0;
        bool set = false;
    };
    static constexpr int PrintsKept = 8;
    Print ours_[PrintsKept];
    Print theirs_[net::MaxMachines][PrintsKept];
    // Frames of ours each machine holds (a watching machine: confirmed frames).
    std::uint32_t ackedBy_[net::MaxMachines] = {};
    std::uint32_t watchKnown_ = 0;  // watching: frames of the host's in used_
    std::uint32_t lastHeard_[net::MaxMachines] = {};
    bool closed_[net::MaxMachines] = {};
    std::uint32_t leftAt_[net::MaxMachines] = {};
    TimeSync timeSync_;
    OnlineStats stats_;
    bool stopped_ = false;
    bool desync_ = false;
    char stopMessage_[160] = {};
};
