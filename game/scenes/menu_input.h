// The one menu input of every menu scene: player 1's keys and the menu keys,
// read from the keyboard only, turned into the single action of the frame.
#pragma once
#include <cstdint>

// What a frame's menu input does. Directions and Decide come from the two
// pads' repeat bits (the press, 12 frames later, then every 4); Cancel is Esc
// alone, once per press.
enum class MenuAction : std::int8_t {
    None,
    Up,
    Down,
    Left,
    Right,
    Sideways,  // left or right, both doing the same
    Decide,    // button A
    Cancel,    // Esc
};

// Reads both pads and returns the first action of the scene's chain that
// holds this frame, or None; the rest of the chain is skipped.
MenuAction ReadMenuAction(const MenuAction* chain, int length);

template <int Length>
MenuAction ReadMenuAction(const MenuAction (&chain)[Length]) {
    return ReadMenuAction(chain, Length);
}
