// One machine's inputs in a ring, known from frame 0 without a gap.
#include "game/online/input_log.h"

bool InputLog::Add(std::uint32_t frame, const MachineInput& input) {
    if (frame != known_) return false;
    ring_[frame % Ring] = input;
    ++known_;
    return true;
}

MachineInput InputLog::Guess(std::uint32_t frame) const {
    if (frame < known_) return ring_[frame % Ring];
    if (known_ == 0) return {};
    return ring_[(known_ - 1) % Ring];
}

bool InputLog::Set(std::uint32_t frame, const MachineInput& input) {
    if (frame > known_ || known_ - frame > Ring) return false;
    ring_[frame % Ring] = input;
    if (frame == known_) ++known_;
    return true;
}
