// A playing frame's input as data: the `now` bits of the menu pad and of the
// four players' pads. The rules take their pads through this one seam, so a
// frame runs from the keyboard and joysticks (the local game) or from a
// record (a replay, online play) alike.
//
//   MatchRules()            reads the devices, as UpdatePad always did, and
//                           leaves what it read in lastFrameInput;
//   MatchRules(input)       steps the pads with the given bits instead and
//                           reads no device (match_scene.h).
//
// A pad is only read where UpdatePad ran before: the menu pad first, then
// players 0 .. roundPlayers - 1 after the round's set-up, so players beyond
// the round read nothing and their bytes stay 0.
#pragma once
#include <cstdint>

#include "game/match/match_settings.h"

struct MatchInput {
    std::uint8_t menu;                 // menuPad: menuKeys on the keyboard
    std::uint8_t players[MaxPlayers];  // playerPad i: key row i or joystick
};

inline bool operator==(const MatchInput& a, const MatchInput& b) {
    if (a.menu != b.menu) return false;
    for (int i = 0; i < MaxPlayers; ++i) {
        if (a.players[i] != b.players[i]) return false;
    }
    return true;
}

// The input the last frame's rules took, from the devices or as given.
extern MatchInput lastFrameInput;

// The devices' bits of one pad now: the menu keys, or player i's key row or
// joystick as the settings say (what UpdatePad reads).
std::uint8_t ReadDeviceMenuBits();
std::uint8_t ReadDevicePlayerBits(int player);

// Used by the rules: starts a frame's input, from the devices when given is
// null, else from *given (which must outlive the frame).
void BeginFrameInput(const MatchInput* given);
// Steps menuPad / playerPad[player] with this frame's bits.
void TakeMenuPad();
void TakePlayerPad(int player);
// Ends the frame's input: the given bits are no longer looked at.
void EndFrameInput();
