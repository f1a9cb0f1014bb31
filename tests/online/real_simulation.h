// The real match as one machine of the fake network: the match's globals
// hold one machine's state at a time, so each machine keeps its present
// state and the network swaps it in around the machine's turn (Enter,
// Leave). It keeps the fingerprint of the state after each frame it ran, as
// the stand-in match keeps its hash.
#pragma once
#include <cstdint>
#include <vector>

#include "game/match/match_snapshot.h"
#include "game/online/game_messages.h"
#include "game/online/match_simulation.h"

class RealSimulation : public Simulation {
public:
    explicit RealSimulation(std::uint32_t frames);

    void Save(int slot) override;
    void Load(int slot) override;
    void Run(const FrameInput& input, bool shown) override;
    std::uint64_t Fingerprint(int slot) const override { return match_.Fingerprint(slot); }
    void Confirmed(int slot, std::uint32_t frame) override { match_.Confirmed(slot, frame); }

    void Enter() { LoadMatchState(present_); }
    void Leave() { SaveMatchState(present_); }

    // The match every machine starts from; set before the machines are made.
    static StartMessage start;

    std::vector<std::uint64_t> after;  // after[f]: the fingerprint after f frames
    // A frame after which this machine's match goes its own way (a rule that
    // differs here); 0: never.
    std::uint32_t corruptAt = 0;

private:
    MatchSimulation match_;
    MatchSnapshot present_ = {};
    MatchSnapshot scratch_ = {};
    std::uint32_t frame_ = 0;
    std::uint32_t slotFrame_[SnapshotSlots] = {};
};
