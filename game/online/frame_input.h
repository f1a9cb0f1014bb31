// What one frame of an online match runs on, and the two seams the rollback
// engine works through: the match it runs (saved, loaded, stepped) and the
// transport it sends its messages with.
#pragma once
#include <cstdint>

#include "game/online/game_messages.h"

// FrameInput, the pads of every seat for one frame, is in game_messages.h:
// the watch message carries it.

// Snapshots the engine keeps: deeper than any rewind it may ask for.
constexpr int SnapshotSlots = 32;

// The match as the engine sees it.
class Simulation {
public:
    virtual ~Simulation() = default;
    // The present state into slot (0 .. SnapshotSlots - 1), and back.
    virtual void Save(int slot) = 0;
    virtual void Load(int slot) = 0;
    // One frame of the rules; shown false: silent (no sound, no music), as
    // for a frame run again after a rewind.
    virtual void Run(const FrameInput& input, bool shown) = 0;
    // The fingerprint of the state saved in slot.
    virtual std::uint64_t Fingerprint(int slot) const = 0;
    // Slot holds the state of frame, which every machine has confirmed and
    // whose fingerprint is compared now.
    virtual void Confirmed(int slot, std::uint32_t frame) {
        (void)slot;
        (void)frame;
    }
};

// Where the engine's messages go.
class Transport {
public:
    virtual ~Transport() = default;
    virtual void Send(int machine, const GameMessage& message, bool reliable) = 0;
};
