// The online screens' text, drawn from the letter sheet (letters.bmp) in the
// menus' own pixel font: capitals, digits and signs, any other character as
// '?'. Lines are wrapped to a width at spaces, into fixed buffers.
#pragma once

enum class LetterSize { Small = 2, Menu = 3 };

constexpr int LetterLineSize = 96;  // a wrapped line's buffer, with its zero

// Pixels from one letter to the next, and from one line to the next.
int LetterAdvance(LetterSize size);
int LetterLineHeight(LetterSize size);
// Letters of a text as drawn (a UTF-8 middle dot counts as one).
int LetterCount(const char* text);

// Draws text with its top left at (x, y); lower case as capitals.
void DrawLetters(int x, int y, LetterSize size, const char* text);
// The same, centred on x.
void DrawLettersCentred(int x, int y, LetterSize size, const char* text);

// Breaks text into at most maxLines lines no wider than width pixels: at
// spaces, inside a word only where the word alone is too wide. Returns the
// lines filled; what does not fit in maxLines is left out.
int WrapLetters(const char* text, int width, LetterSize size, char (*lines)[LetterLineSize], int maxLines);

// The "YOU" label in seat's colour (72 x 40) with its top left at (x, y).
constexpr int YouLabelWidth = 72;
constexpr int YouLabelHeight = 40;
void DrawYouLabel(int x, int y, int seat);

// The name of seat's colour (0 to 3: "orange", "sky blue", "yellow",
// "reddish purple", as assets/sprites/players.txt colours the figures); "" for
// any other.
const char* SeatColourName(int seat);
// Draws text as DrawLetters does at the menus' size, its letters in seat's
// colour (other characters as always).
void DrawSeatLetters(int x, int y, int seat, const char* text);
