// The resource handles' storage.
#include "game/base/resources.h"

// Defines the global resource handles, all 0 until start-up stores what the loaders return, and
// the players' fixed sprite file names.
int gomiImage = 0;
int bomFlat = 0;
int menuFlat = 0;
int subFlat = 0;
int cursorFlat = 0;
int matchMusic = 0;
int menuMusic = 0;
int bomSound = 0;
int titleBackImage = 0;
int stageSelectImage = 0;
int randomImage = 0;
int lettersImage = 0;

const char* const figureFiles[4] = {"data/spr0.spr", "data/spr1.spr", "data/spr2.spr", "data/spr3.spr"};
