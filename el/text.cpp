// elDraw::Text: white text on a navy box, 12-pixel Japanese-capable face,
// each character missing from it taken from another installed face. Each glyph is rendered once by SDL2_ttf
// into a coverage cache; frames are composed from the cache without allocating. Without any usable font (one
// warning says so) the box is still drawn, so no screen's layout depends on
// the font being there.
#include <SDL_ttf.h>
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>
#include "el/draw.h"
#include "el/internal.h"
#include "el/system.h"
#include "platform/font_lookup.h"

namespace el {
namespace {

constexpr int FontPixels = 12;
constexpr std::uint32_t BoxPixel = Opaque | 0x000080u;  // red 0, green 0, blue 128
constexpr int CacheSize = 1024;                         // power of two

struct Glyph {
    std::uint32_t codepoint = 0;
    bool used = false;
    bool drawable = false;
    int advance = 0;
    int width = 0;
    int height = 0;
    int top = 0;                         // rows from the box's top to the glyph's (faces differ in ascent)
    std::vector<std::uint8_t> coverage;  // width * height
};

Glyph cache[CacheSize];
int cachedGlyphs = 0;
// The faces of platform::FontFaceAt, opened on first use; face 0 sets the
// box's height and the baseline.
TTF_Font* faces[platform::MaxFontFaces] = {};
bool faceTried[platform::MaxFontFaces] = {};
bool fontTried = false;
bool fontReady = false;
bool ttfStarted = false;
int fontHeight = 0;
int fontAscent = 0;

TTF_Font* Face(int index) {
    if (index < 0 || index >= platform::MaxFontFaces) return nullptr;
    if (faces[index] != nullptr || faceTried[index]) return faces[index];
    faceTried[index] = true;
    const platform::FontFace face = platform::FontFaceAt(index);
    if (face.path[0] == '\0') return nullptr;
    faces[index] = TTF_OpenFontIndex(face.path, FontPixels, face.index);
    return faces[index];
}

bool OpenFont() {
    if (fontReady) return true;
    if (fontTried) return false;
    fontTried = true;
    if (!ttfStarted) {
        if (TTF_Init() != 0) {
            elSystem::Warn("elDraw::Text", TTF_GetError());
            return false;
        }
        ttfStarted = true;
    }
    if (platform::FontFaceCount() == 0) {
        elSystem::Warn("elDraw::Text", "no font installed: text is not drawn; install fonts-ipafont-gothic");
        return false;
    }
    TTF_Font* primary = Face(0);
    if (primary == nullptr) {
        char reason[1200];
        std::snprintf(reason, sizeof reason, "%s: %s", platform::FontFaceAt(0).path, TTF_GetError());
        elSystem::Warn("elDraw::Text", reason);
        return false;
    }
    // One warning names what is missing; the text is drawn all the same.
    if (platform::JapaneseFontPath()[0] == '\0') {
        elSystem::Warn("elDraw::Text", "no Japanese-capable font found: install fonts-ipafont-gothic");
    }
    fontHeight = TTF_FontHeight(primary);
    fontAscent = TTF_FontAscent(primary);
    fontReady = true;
    return true;
}

void RenderGlyph(Glyph& glyph) {
    // The first face that has the character; the primary's "missing" box else.
    const int index = platform::FontFaceFor(glyph.codepoint);
    TTF_Font* font = Face(index >= 0 ? index : 0);
    if (font == nullptr) font = Face(0);
    int minX, maxX, minY, maxY, advance;
    if (TTF_GlyphMetrics32(font, glyph.codepoint, &minX, &maxX, &minY, &maxY, &advance) != 0) { return; }
    glyph.advance = std::max(advance, 0);
    glyph.top = fontAscent - TTF_FontAscent(font);
    SDL_Color white = {255, 255, 255, 255};
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, glyph.codepoint, white);
    if (rendered == nullptr) return;
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (surface == nullptr) return;
    glyph.width = surface->w;
    glyph.height = surface->h;
    glyph.coverage.assign(static_cast<std::size_t>(glyph.width) * glyph.height, 0);
    SDL_LockSurface(surface);
    for (int y = 0; y < glyph.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const unsigned char*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < glyph.width; ++x) {
            glyph.coverage[static_cast<std::size_t>(y) * glyph.width + x] =
                static_cast<std::uint8_t>(row[x] >> 24);
        }
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    glyph.drawable = true;
}

// The cached glyph, rendered on first use; nullptr when the cache is full.
const Glyph* FindGlyph(std::uint32_t codepoint) {
    std::uint32_t slot = (codepoint * 2654435761u) & (CacheSize - 1);
    for (int probe = 0; probe < CacheSize; ++probe) {
        Glyph& glyph = cache[slot];
        if (glyph.used && glyph.codepoint == codepoint) return &glyph;
        if (!glyph.used) {
            if (cachedGlyphs >= CacheSize / 2) return nullptr;
            glyph.used = true;
            glyph.codepoint = codepoint;
            ++cachedGlyphs;
            RenderGlyph(glyph);
            return &glyph;
        }
        slot = (slot + 1) & (CacheSize - 1);
    }
    return nullptr;
}

// Next code point of UTF-8 text; a damaged sequence gives U+FFFD.
std::uint32_t NextCodepoint(const unsigned char*& p) {
    unsigned c = *p++;
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || c >= 0xF8) return 0xFFFD;
    std::uint32_t value = c & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        if ((*p & 0xC0) != 0x80) return 0xFFFD;
        value = (value << 6) | (*p++ & 0x3F);
    }
    return value;
}

// The width of a text in a 12-pixel Japanese face of fixed pitch: 6 pixels
// for a half-width character (Latin, half-width kana), 12 for the others.
long long FallbackWidth(const char* text) {
    long long width = 0;
    int count = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0 && count < 256;
         ++count) {
        const std::uint32_t codepoint = NextCodepoint(p);
        const bool half = codepoint < 0x100 || (codepoint >= 0xFF61 && codepoint <= 0xFFDC);
        width += half ? FontPixels / 2 : FontPixels;
    }
    return width;
}

// Blends white over the pixel with coverage a (0 to 255).
inline std::uint32_t OverWhite(std::uint32_t pixel, std::uint32_t a) {
    std::uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    r += ((255 - r) * a + 127) / 255;
    g += ((255 - g) * a + 127) / 255;
    b += ((255 - b) * a + 127) / 255;
    return Opaque | (r << 16) | (g << 8) | b;
}

}  // namespace

bool OpenText() { return OpenFont(); }

void ReleaseText() {
    for (Glyph& glyph : cache) glyph = Glyph{};
    cachedGlyphs = 0;
    for (int i = 0; i < platform::MaxFontFaces; ++i) {
        if (faces[i] != nullptr) TTF_CloseFont(faces[i]);
        faces[i] = nullptr;
        faceTried[i] = false;
    }
    fontTried = false;
    fontReady = false;
    if (ttfStarted) TTF_Quit();
    ttfStarted = false;
}

}  // namespace el

namespace elDraw {

void Text(int x, int y, const char* format, ...) {
    if (format == nullptr) return;
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (!el::OpenFont()) {
        // Without a font the box alone is drawn, as wide as the text would be.
        el::FillBackBuffer(x, y, x + el::FallbackWidth(text), static_cast<long long>(y) + el::FontPixels,
                           el::BoxPixel);
        return;
    }

    const el::Glyph* glyphs[256];
    int count = 0;
    long long width = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0 && count < 256;) {
        const el::Glyph* glyph = el::FindGlyph(el::NextCodepoint(p));
        if (glyph == nullptr) continue;
        glyphs[count++] = glyph;
        width += glyph->advance;
    }
    const long long left = x, top = y, right = left + width, bottom = top + el::fontHeight;
    el::FillBackBuffer(left, top, right, bottom, el::BoxPixel);

    // The glyphs lie inside the box.
    std::uint32_t* const pixels =
        el::WritableBackBuffer(static_cast<int>(std::clamp<long long>(left, 0, ScreenWidth)),
                               static_cast<int>(std::clamp<long long>(top, 0, ScreenHeight)),
                               static_cast<int>(std::clamp<long long>(right, 0, ScreenWidth)),
                               static_cast<int>(std::clamp<long long>(bottom, 0, ScreenHeight)));
    long long pen = left;
    for (int i = 0; i < count; ++i) {
        const el::Glyph& glyph = *glyphs[i];
        if (glyph.drawable) {
            for (int gy = 0; gy < glyph.height; ++gy) {
                const long long sy = top + glyph.top + gy;
                if (sy < top) continue;
                if (sy < 0 || sy >= ScreenHeight || sy >= bottom) continue;
                const std::uint8_t* cov = glyph.coverage.data() + static_cast<std::size_t>(gy) * glyph.width;
                std::uint32_t* row = pixels + sy * ScreenWidth;
                for (int gx = 0; gx < glyph.width; ++gx) {
                    const long long sx = pen + gx;
                    if (cov[gx] == 0 || sx < 0 || sx >= ScreenWidth || sx >= right) continue;
                    row[sx] = el::OverWhite(row[sx], cov[gx]);
                }
            }
        }
        pen += glyph.advance;
    }
}

}  // namespace elDraw
