// The match as the rollback engine's simulation.
#include "game/online/match_simulation.h"

#include "common/input/pad.h"
#include "game/match/match_scene.h"
#include "game/match/match_settings.h"

void MatchSimulation::Save(int slot) { SaveMatchState(slots_[slot]); }

void MatchSimulation::Load(int slot) { LoadMatchState(slots_[slot]); }

std::uint64_t MatchSimulation::Fingerprint(int slot) const { return MatchFingerprint(slots_[slot]); }

void MatchSimulation::Confirmed(int slot, std::uint32_t frame) {
    const int at = static_cast<int>((frame / 60) % PrintsKept);
    printFrame_[at] = frame;
    print_[at] = MatchFingerprint(slots_[slot]);
    if (!keepPictures || frame % PictureEvery != 0) return;
    pictureState = slots_[slot];
    pictureFrame = frame;
}

bool MatchSimulation::PrintOf(std::uint32_t frame, std::uint64_t& print) const {
    const int at = static_cast<int>((frame / 60) % PrintsKept);
    if (frame == 0 || printFrame_[at] != frame) return false;
    print = print_[at];
    return true;
}

void MatchSimulation::Run(const FrameInput& input, bool shown) {
    // A seat whose machine left is the computer's from now on; the setting is
    // part of the state, so a rewind before that frame gives the seat back.
    for (int s = 0; s < MaxPlayers; ++s) {
        if ((input.computerSeats >> s) & 1) playerIsCom[s] = 1;
    }
    MatchInput in{};
    // Only Space counts of the menu pad: Escape is the host's end of the
    // match for everyone, sent apart from the frames.
    in.menu = static_cast<std::uint8_t>(input.menu & PadC);
    for (int s = 0; s < MaxPlayers; ++s) in.players[s] = input.pad[s];
    if (shown)
        MatchRules(in);
    else
        RunMatchFrameSilently(in);
}

void LoadOnlineStartState(const StartMessage& start) {
    ClearMatchState();
    playerCount = start.playerCount;
    for (int s = 0; s < MaxPlayers; ++s) {
        playerIsCom[s] = start.seatOwner[s] == ComputerSeat ? 1 : 0;
        playerJoystick[s] = s;
        playerWins[s] = static_cast<std::int32_t>(start.wins[s]);
        spriteManager.drawOrder[s] = s;
    }
    mapChoice = start.mapChoice;
    matchState = 1;
    randomSeed = start.seed;
    // Every map is 20 x 15; the round's set-up on the first frame loads its tiles.
    mapBackground.mapWidth = 20;
    mapBackground.mapHeight = 15;
}
