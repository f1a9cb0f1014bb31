// Text rendered run by run, each run in the first installed face that has it.
#include "platform/text_faces_internal.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include "platform/font_lookup.h"

namespace platform {
namespace {

static_assert(MaxFontFaces == 48, "TextFaces keeps one slot per face");

// Next code point of valid UTF-8 and its length.
std::uint32_t Next(const unsigned char* p, int& length) {
    const unsigned c = p[0];
    length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    if (length == 1) return c;
    std::uint32_t value = c & (0x3F >> (length - 1));
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            length = i;
            return 0xFFFD;
        }
        value = (value << 6) | (p[i] & 0x3F);
    }
    return value;
}

// The run of text from p drawn in one face: its face and its byte length.
int Run(const unsigned char* p, int& bytes) {
    int length = 0;
    const std::uint32_t first = Next(p, length);
    int face = FontFaceFor(first);
    if (face < 0) face = 0;
    bytes = length;
    while (p[bytes] != 0) {
        const std::uint32_t codepoint = Next(p + bytes, length);
        int other = FontFaceFor(codepoint);
        if (other < 0) other = 0;
        if (other != face) break;
        bytes += length;
    }
    return face;
}

}  // namespace

TTF_Font* TextFaces::Face(int index) {
    if (index < 0 || index >= MaxFontFaces) return nullptr;
    if (faces_[index] != nullptr || tried_[index]) return faces_[index];
    tried_[index] = true;
    if (!ttfStarted_) {
        if (TTF_Init() != 0) return nullptr;
        ttfStarted_ = true;
    }
    const FontFace face = FontFaceAt(index);
    if (face.path[0] == '\0') return nullptr;
    faces_[index] = TTF_OpenFontIndex(face.path, pixels_, face.index);
    // With full hinting low glyphs such as '_' fall below the line box and are cut off.
    if (faces_[index] != nullptr) TTF_SetFontHinting(faces_[index], TTF_HINTING_LIGHT);
    return faces_[index];
}

bool TextFaces::Available() { return Face(0) != nullptr; }

bool TextFaces::Size(const char* text, int& width, int& height) {
    width = height = 0;
    TTF_Font* primary = Face(0);
    if (primary == nullptr || text == nullptr) return false;
    height = TTF_FontHeight(primary);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    char run[1024];
    while (*p != 0) {
        int bytes = 0;
        TTF_Font* face = Face(Run(p, bytes));
        if (face == nullptr) face = primary;
        const int n = bytes < static_cast<int>(sizeof run) ? bytes : static_cast<int>(sizeof run) - 1;
        std::memcpy(run, p, n);
        run[n] = '\0';
        int w = 0, h = 0;
        if (TTF_SizeUTF8(face, run, &w, &h) == 0) width += w;
        p += bytes;
    }
    return true;
}

SDL_Surface* TextFaces::Render(const char* text, SDL_Color colour) {
    int width = 0, height = 0;
    if (!Size(text, width, height) || width <= 0 || height <= 0) return nullptr;
    // The runs first: a glyph may reach below the line box ('_' in some
    // faces), and the picture keeps it.
    constexpr int MaxRuns = 64;
    struct Piece {
        SDL_Surface* surface;
        int x, y;
    } pieces[MaxRuns];
    int count = 0;
    TTF_Font* primary = Face(0);
    const int ascent = TTF_FontAscent(primary);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    char run[1024];
    int pen = 0;
    while (*p != 0 && count < MaxRuns) {
        int bytes = 0;
        TTF_Font* face = Face(Run(p, bytes));
        if (face == nullptr) face = primary;
        // The last run takes the rest of the text.
        if (count == MaxRuns - 1) bytes = static_cast<int>(std::strlen(reinterpret_cast<const char*>(p)));
        const int n = bytes < static_cast<int>(sizeof run) ? bytes : static_cast<int>(sizeof run) - 1;
        std::memcpy(run, p, n);
        run[n] = '\0';
        p += bytes;
        SDL_Surface* piece = TTF_RenderUTF8_Blended(face, run, colour);
        if (piece == nullptr) continue;
        pieces[count++] = Piece{piece, pen, ascent - TTF_FontAscent(face)};
        height = std::max(height, ascent - TTF_FontAscent(face) + piece->h);
        int w = 0, h = 0;
        pen += TTF_SizeUTF8(face, run, &w, &h) == 0 ? w : piece->w;
    }
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, std::max(width, pen), height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out != nullptr) SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, colour.r, colour.g, colour.b, 0));
    for (int i = 0; i < count; ++i) {
        if (out != nullptr) {
            // On the primary face's baseline; straight copy, the target is empty there.
            SDL_Rect at{pieces[i].x, pieces[i].y, pieces[i].surface->w, pieces[i].surface->h};
            SDL_SetSurfaceBlendMode(pieces[i].surface, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(pieces[i].surface, nullptr, out, &at);
        }
        SDL_FreeSurface(pieces[i].surface);
    }
    return out;
}

void TextFaces::Close() {
    for (int i = 0; i < MaxFontFaces; ++i) {
        if (faces_[i] != nullptr) TTF_CloseFont(faces_[i]);
        faces_[i] = nullptr;
        tried_[i] = false;
    }
    if (ttfStarted_) TTF_Quit();
    ttfStarted_ = false;
}

}  // namespace platform
