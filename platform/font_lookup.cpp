// Font files through fontconfig: the Japanese-capable face, then the sorted
// sans-serif fallbacks with the characters each one has.
#include "platform/font_lookup.h"

#include <fontconfig/fontconfig.h>
#include <cstring>

namespace platform {
namespace {

// Builds a table of usable font faces once, through fontconfig, and answers queries from it. The
// first public call runs Look, which adds the Japanese match and then the sans-serif fallbacks, so
// table order is the order of preference. Later calls only read the table, and the paths they
// return point into it.
struct Face {
    char path[1024];
    int index;
    FcCharSet* characters;  // owned
};

Face faces[MaxFontFaces];
int faceCount = 0;
// Set before the search starts, so a failed search is not repeated and the table stays empty for
// the run.
bool looked = false;
char japanesePath[1024];

// Path and index are compared together because one collection file can hold several faces.
bool HasFace(const char* path, int index) {
    for (int i = 0; i < faceCount; ++i)
        if (faces[i].index == index && std::strcmp(faces[i].path, path) == 0) return true;
    return false;
}

// Adds the pattern's font file when it is scalable and new; true when added.
bool AddFace(FcPattern* font) {
    if (faceCount >= MaxFontFaces) return false;
    FcChar8* file = nullptr;
    FcCharSet* characters = nullptr;
    FcBool scalable = FcFalse;
    int index = 0;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || file == nullptr) return false;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) != FcResultMatch) return false;
    // A font that does not state whether it is scalable is accepted; only an explicit no rejects
    // it.
    if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable) return false;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    const char* path = reinterpret_cast<const char*>(file);
    if (std::strlen(path) >= sizeof faces[0].path || HasFace(path, index)) return false;
    Face& face = faces[faceCount++];
    std::strcpy(face.path, path);
    face.index = index;
    // The pattern owns the path and character set it returns and is destroyed by the caller, so
    // the face keeps its own copy of the path and its own reference to the set.
    face.characters = FcCharSetCopy(characters);
    return true;
}

// Both substitutions must run before matching or sorting, as fontconfig requires. The caller
// destroys the result.
FcPattern* Pattern(const char* name) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    if (!pattern) return nullptr;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

// The best Japanese match first, when it really has kana.
void FindJapanese() {
    FcPattern* pattern = Pattern("sans-serif:lang=ja");
    if (!pattern) return;
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return;
    FcCharSet* characters = nullptr;
    // AddFace comes last in the condition, so a match without hiragana 0x3042 never enters the
    // table here. On success the new face is the last entry, whose path is copied.
    if (FcPatternGetCharSet(match, FC_CHARSET, 0, &characters) == FcResultMatch &&
        FcCharSetHasChar(characters, 0x3042) && AddFace(match))
        std::strcpy(japanesePath, faces[faceCount - 1].path);
    FcPatternDestroy(match);
}

// Every other face, in fontconfig's order for sans-serif.
void FindFallbacks() {
    FcPattern* pattern = Pattern("sans-serif");
    if (!pattern) return;
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    if (sorted) {
        for (int i = 0; i < sorted->nfont && faceCount < MaxFontFaces; ++i) {
            FcPattern* font = FcFontRenderPrepare(nullptr, pattern, sorted->fonts[i]);
            if (!font) continue;
            // The result is ignored: the face FindJapanese added turns up again here and is
            // skipped as a duplicate.
            AddFace(font);
            FcPatternDestroy(font);
        }
        FcFontSetDestroy(sorted);
    }
    FcPatternDestroy(pattern);
}

void Look() {
    if (looked) return;
    looked = true;
    if (!FcInit()) return;
    FindJapanese();
    FindFallbacks();
}

}  // namespace

const char* JapaneseFontPath() {
    Look();
    return japanesePath;
}

const char* PrimaryFontPath() {
    Look();
    return faceCount > 0 ? faces[0].path : "";
}

int FontFaceCount() {
    Look();
    return faceCount;
}

FontFace FontFaceAt(int face) {
    Look();
    if (face < 0 || face >= faceCount) return FontFace{"", 0};
    return FontFace{faces[face].path, faces[face].index};
}

// Returns an index for FontFaceAt. When several faces have the character, the lowest index wins.
int FontFaceFor(std::uint32_t codepoint) {
    Look();
    for (int i = 0; i < faceCount; ++i)
        if (FcCharSetHasChar(faces[i].characters, codepoint)) return i;
    return -1;
}

}  // namespace platform
