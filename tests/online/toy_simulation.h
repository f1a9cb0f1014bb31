// A small deterministic stand-in for the match: its state is a hash of every
// input it ran on; a computer seat plays from the state itself. It keeps the
// state after every frame it ran (the last run of each frame wins) and the
// frames it showed, so a test can hold them against a straight run.
#pragma once
#include <cstdint>
#include <vector>

#include "game/online/frame_input.h"
#include "platform/hash.h"

class ToySimulation : public Simulation {
public:
    explicit ToySimulation(std::uint32_t frames) : after(frames + 64, 0) {}

    struct State {
        std::uint32_t frame = 0;
        std::uint64_t hash = 0x9E3779B97F4A7C15ull;
        std::uint8_t computers = 0;
    };
    struct Shown {
        std::uint32_t frame;
        std::uint64_t hash;
    };

    void Save(int slot) override { slots[slot] = now; }
    void Load(int slot) override { now = slots[slot]; }
    void Run(const FrameInput& input, bool shown) override {
        now.computers = static_cast<std::uint8_t>(now.computers | input.computerSeats);
        std::uint64_t h = now.hash;
        for (int s = 0; s < MaxPlayers; ++s) {
            const std::uint8_t pad =
                (now.computers >> s) & 1 ? static_cast<std::uint8_t>(h >> (8 * s)) : input.pad[s];
            h = platform::FnvStep(h, pad);
        }
        h = platform::FnvStep(h, input.menu);
        ++now.frame;
        if (now.frame == corruptAt) h ^= 1;  // a rule that differs on this machine
        now.hash = h;
        if (now.frame < after.size()) after[now.frame] = h;
        if (shown) shownFrames.push_back({now.frame, h});
        ++runs;
    }
    std::uint64_t Fingerprint(int slot) const override { return slots[slot].hash; }
    // Its state is its own: nothing to swap around a machine's turn.
    void Enter() {}
    void Leave() {}

    State now;
    State slots[SnapshotSlots];
    std::vector<std::uint64_t> after;  // after[f]: the state after f frames
    std::vector<Shown> shownFrames;
    std::uint32_t corruptAt = 0;
    std::uint64_t runs = 0;
};
