// A joined machine started without an address: a field to type the host's
// ADDRESS[:PORT] and the last five addresses joined. Up and Down choose,
// Enter joins the chosen one, Escape leaves the game.
#pragma once

// One frame of the screen (read the keys, draw, present).
void FindGameScreen();
