// The real match behind the fake network's machines.
#include "tests/online/real_simulation.h"

#include "game/base/random.h"

StartMessage RealSimulation::start;

RealSimulation::RealSimulation(std::uint32_t frames) : after(frames + 64, 0) {
    LoadOnlineStartState(start);
    SaveMatchState(present_);
}

void RealSimulation::Save(int slot) {
    match_.Save(slot);
    // The frame count is kept beside each slot so that Load can rewind it along with the match.
    slotFrame_[slot] = frame_;
}

void RealSimulation::Load(int slot) {
    match_.Load(slot);
    frame_ = slotFrame_[slot];
}

void RealSimulation::Run(const FrameInput& input, bool shown) {
    match_.Run(input, shown);
    ++frame_;
    // Done before the state is saved below, so the fingerprint of this very frame already differs.
    if (frame_ == corruptAt) randomSeed ^= 0x5A5A5A5Au;
    SaveMatchState(scratch_);
    // A frame replayed after a rollback overwrites its earlier fingerprint.
    if (frame_ < after.size()) after[frame_] = MatchFingerprint(scratch_);
}
