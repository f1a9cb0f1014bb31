// The real match behind the rollback engine's simulation seam: snapshots in
// a fixed ring, a frame's input as the match's pad bits, the computer taking
// over a seat whose machine left, silent reruns.
#pragma once
#include <cstdint>

#include "game/match/match_snapshot.h"
#include "game/online/frame_input.h"
#include "game/online/game_messages.h"

class MatchSimulation : public Simulation {
public:
    void Save(int slot) override;
    void Load(int slot) override;
    void Run(const FrameInput& input, bool shown) override;
    std::uint64_t Fingerprint(int slot) const override;
    void Confirmed(int slot, std::uint32_t frame) override;

    // The fingerprint of a confirmed frame compared lately; false when it is
    // not kept any more (or was never compared).
    bool PrintOf(std::uint32_t frame, std::uint64_t& print) const;

    // Keeps the state of every PictureEvery-th confirmed frame for a picture.
    bool keepPictures = false;
    static constexpr std::uint32_t PictureEvery = 600;
    // A kept frame's state, not yet drawn: its frame number (0: none).
    std::uint32_t pictureFrame = 0;
    MatchSnapshot pictureState = {};

private:
    MatchSnapshot slots_[SnapshotSlots] = {};
    static constexpr int PrintsKept = 8;
    std::uint32_t printFrame_[PrintsKept] = {};
    std::uint64_t print_[PrintsKept] = {};
};

// Puts the match globals into the state every machine starts an online
// match from: nothing left from earlier matches or the menus; the settings,
// the wins and the seed the host sent (the same on every machine).
void LoadOnlineStartState(const StartMessage& start);
