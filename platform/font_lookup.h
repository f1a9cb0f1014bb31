// The font files text is drawn with, found through fontconfig: a
// Japanese-capable face first, then, character by character, any installed
// face that has the character.
#pragma once
#include <cstdint>

namespace platform {

// Most faces consulted for one program run (the primary included).
constexpr int MaxFontFaces = 48;

struct FontFace {
    const char* path;  // font file
    int index;         // face within the file (collections)
};

// Path of the font for "sans-serif:lang=ja" (IPAGothic when installed);
// empty when no installed font has Japanese. Valid for the run.
const char* JapaneseFontPath();
// The face text is drawn in first: the Japanese-capable one, else the best
// sans-serif face; empty path when no font is installed at all.
const char* PrimaryFontPath();
// Number of faces known (0 without any font); face 0 is the primary.
int FontFaceCount();
FontFace FontFaceAt(int face);
// The first face, in order of preference, that has the character; -1 when
// none has it. ASCII in any font found this way.
int FontFaceFor(std::uint32_t codepoint);

}  // namespace platform
