// Handles of every resource loaded at start-up, as the el library numbered them.
#pragma once

extern int gomiImage;   // trail segment image
extern int bomFlat;     // where a player went out
extern int menuFlat;    // the three title items
extern int subFlat;     // labels of the set-up scenes and the match
extern int cursorFlat;  // pointer of the set-up scenes and the map select
extern int matchMusic;
extern int menuMusic;
extern int bomSound;
extern int titleBackImage;    // backdrop of the title and set-up scenes
extern int stageSelectImage;  // banner of the map select
extern int randomImage;       // the map select's random choice
extern int lettersImage;      // the online screens' letters and YOU labels

// The sprite files of the four player figures, slot i for player i.
extern const char* const figureFiles[4];
