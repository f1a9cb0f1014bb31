// The seam of a frame's pads: the devices, or the bits of a record.
#include "game/match/match_input.h"

#include "common/input/key_config.h"

// Feeds the pads from either the devices or a given record, and notes in lastFrameInput the bits
// each pad took. BeginFrameInput chooses the source, the Take functions step the pads from it, and
// EndFrameInput lets go of the record.
MatchInput lastFrameInput = {};

namespace {

const MatchInput* givenInput = nullptr;

// Device 0 is the keyboard, so joystick 0 becomes device 1.
int PadDevice(int player) { return playerDevice[player] == 1 ? playerJoystick[player] + 1 : 0; }

}  // namespace

std::uint8_t ReadDeviceMenuBits() { return static_cast<std::uint8_t>(ReadPadBits(menuKeys, 0) & 0xFF); }

std::uint8_t ReadDevicePlayerBits(int player) {
    return static_cast<std::uint8_t>(ReadPadBits(keyTable[player], PadDevice(player)) & 0xFF);
}

void BeginFrameInput(const MatchInput* given) {
    givenInput = given;
    lastFrameInput = MatchInput{};
}

void TakeMenuPad() {
    const std::uint8_t bits = givenInput != nullptr ? givenInput->menu : ReadDeviceMenuBits();
    lastFrameInput.menu = bits;
    StepPad(menuPad, bits);
}

void TakePlayerPad(int player) {
    const std::uint8_t bits =
        givenInput != nullptr ? givenInput->players[player] : ReadDevicePlayerBits(player);
    lastFrameInput.players[player] = bits;
    StepPad(playerPad[player], bits);
}

void EndFrameInput() { givenInput = nullptr; }
