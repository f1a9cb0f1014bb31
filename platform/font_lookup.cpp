// A Japanese-capable font through fontconfig.
#include <fontconfig/fontconfig.h>
#include <cstring>

#include "platform/font_lookup.h"

namespace platform {

const char* JapaneseFontPath() {
    static char path[1024];
    static bool looked = false;
    if (looked) return path;
    looked = true;
    if (!FcInit()) return path;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ja"));
    if (!pattern) return path;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return path;
    // The best match may be a font without Japanese; insist on kana.
    FcCharSet* characters = nullptr;
    FcChar8* file = nullptr;
    if (FcPatternGetCharSet(match, FC_CHARSET, 0, &characters) == FcResultMatch &&
        FcCharSetHasChar(characters, 0x3042) &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file &&
        std::strlen(reinterpret_cast<const char*>(file)) < sizeof path)
        std::strcpy(path, reinterpret_cast<const char*>(file));
    FcPatternDestroy(match);
    return path;
}

}  // namespace platform
