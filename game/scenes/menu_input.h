// Input and the common frame shared by the menu scenes.
#pragma once
#include <cstdint>

// Reads player 1's keys and the menu keys; returns the bits that act this
// frame for directions and button A (the two pads' repeat outputs together).
std::int32_t ReadMenuInput();
// True on the frame Esc went down (the menu pad's button B).
bool MenuCancelPushed();
// Clears the screen and draws the title backdrop.
void DrawMenuBackdrop();
