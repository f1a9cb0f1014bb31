// One machine's inputs, frame by frame: the frames known so far (always
// from frame 0 without a gap), the last ones kept in a ring.
#pragma once
#include <cstdint>

#include "game/online/game_messages.h"

class InputLog {
public:
    static constexpr std::uint32_t Ring = 128;

    void Reset() { *this = InputLog{}; }
    // Frames 0 .. Known() - 1 are known.
    std::uint32_t Known() const { return known_; }
    // Takes the input of frame when it is the next unknown one; false otherwise
    // (a frame seen before, or one after a gap).
    bool Add(std::uint32_t frame, const MachineInput& input);
    // A known frame's input (frame < Known(), and within the ring).
    const MachineInput& At(std::uint32_t frame) const { return ring_[frame % Ring]; }
    // The input to run frame with: the real one when known, else the last
    // known one (no input before anything is known).
    MachineInput Guess(std::uint32_t frame) const;
    // Overwrites a known frame, or sets the next one; false otherwise.
    bool Set(std::uint32_t frame, const MachineInput& input);

private:
    MachineInput ring_[Ring] = {};
    std::uint32_t known_ = 0;
};
