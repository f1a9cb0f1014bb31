// The game program: the shell over the real scenes. The command line is ignored.
#include "game/scenes/scenes.h"
#include "game/shell/entry.h"

int main() { return RunGame(gameScenes); }
