// Drawing contexts over SDL surfaces, text through SDL2_ttf.
#include "platform/drawing.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>

#include "platform/native_window.h"
#include "platform/text_faces_internal.h"

namespace platform {

// Draws filled rectangles, text and pixel copies either into a window's SDL surface or into an
// off-screen bitmap, behind one context type. Each drawing call first resolves its context with
// TargetSurface, draws on that surface with SDL, then calls Flush, which presents the result when
// the target is a window. Text passes through CleanText and RenderedText before it is blitted.
// Contexts and bitmaps live on the heap and brushes in a fixed pool, while the faces and rendered
// texts are shared by all contexts. Deleting the last memory context empties the text cache and
// closes the faces.
struct Bitmap {
    SDL_Surface* surface = nullptr;
    DrawingContext* selectedInto = nullptr;
};

// A slot of the pool, or the black stock brush. The stock flag makes DeleteBrush refuse it.
struct Brush {
    Colour colour = 0;
    bool inUse = false;
    bool stock = false;
};

// One type serves both kinds of context: isWindow decides whether window or the two bitmap fields
// apply. A window context leaves both bitmap pointers null.
struct DrawingContext {
    bool isWindow = false;
    WindowHandle window = nullptr;
    Bitmap* bitmap = nullptr;     // memory contexts: the selected bitmap
    Bitmap* ownBitmap = nullptr;  // the 1 x 1 bitmap a memory context starts with
    Brush* brush = nullptr;
    Colour textColour = 0;  // black, as a fresh context has
    BackgroundMode mode = BackgroundMode::Opaque;
};

namespace {

constexpr int BrushPoolSize = 64;
Brush brushPool[BrushPoolSize];
Brush blackBrush{0, true, true};

// The installed faces at the default size, opened on first use and closed
// with the last memory context.
TextFaces faces(DefaultFontSize);
// Counts memory contexts only; window contexts neither raise it nor keep the faces open.
int memoryContexts = 0;

// Rendered texts, kept so that a window redrawing the same texts every frame
// renders and allocates nothing once they are all here. Fixed size; the
// entry used longest ago makes room for a new text.
struct CachedText {
    char text[128];
    Colour colour;
    SDL_Surface* surface;
    unsigned lastUse;
};
CachedText textCache[128];
// Goes up by one for each cache lookup and is stamped into the entry used, so the smallest lastUse
// marks the entry to replace.
unsigned textCacheClock = 0;

void ClearTextCache() {
    for (CachedText& entry : textCache) {
        if (entry.surface) SDL_FreeSurface(entry.surface);
        entry = CachedText{};
    }
}

// The rendered text, nullptr when it cannot be rendered. Texts too long for
// an entry are rendered into a surface that the caller must free (owned set).
SDL_Surface* RenderedText(const char* text, Colour colour, bool& owned) {
    owned = false;
    SDL_Color sdlColour{static_cast<Uint8>(colour & 0xFF), static_cast<Uint8>((colour >> 8) & 0xFF),
                        static_cast<Uint8>((colour >> 16) & 0xFF), 255};
    const std::size_t length = std::strlen(text);
    // An entry holds 127 bytes and the terminator: a text of 127 bytes is cached, one of 128 is
    // not. The count is of UTF-8 bytes, not characters.
    if (length >= sizeof textCache[0].text) {
        owned = true;
        return faces.Render(text, sdlColour);
    }
    ++textCacheClock;
    CachedText* oldest = &textCache[0];
    for (CachedText& entry : textCache) {
        if (entry.surface && entry.colour == colour && std::strcmp(entry.text, text) == 0) {
            entry.lastUse = textCacheClock;
            return entry.surface;
        }
        // An empty entry wins over any used one: once oldest has no surface, the age comparison is
        // skipped and only another empty entry can take its place.
        if (!entry.surface || (oldest->surface && entry.lastUse < oldest->lastUse)) oldest = &entry;
    }
    SDL_Surface* rendered = faces.Render(text, sdlColour);
    // Returning before the eviction below keeps the old entry intact when rendering fails.
    if (!rendered) return nullptr;
    SDL_SetSurfaceBlendMode(rendered, SDL_BLENDMODE_BLEND);
    if (oldest->surface) SDL_FreeSurface(oldest->surface);
    std::memcpy(oldest->text, text, length + 1);
    oldest->colour = colour;
    oldest->surface = rendered;
    oldest->lastUse = textCacheClock;
    return rendered;
}

void CloseFont() {
    ClearTextCache();
    faces.Close();
}

// The surface the context draws into, nullptr when there is none now.
SDL_Surface* TargetSurface(ContextHandle context) {
    if (!context) return nullptr;
    if (context->isWindow) {
        if (!IsWindow(context->window)) return nullptr;
        SDL_Window* native = NativeWindow(context->window);
        return native ? SDL_GetWindowSurface(native) : nullptr;
    }
    return context->bitmap ? context->bitmap->surface : nullptr;
}

// Does nothing for memory contexts. The context must not be null; callers have already had a
// surface from TargetSurface.
void Flush(ContextHandle context) {
    if (context->isWindow && IsWindow(context->window)) {
        if (SDL_Window* native = NativeWindow(context->window)) SDL_UpdateWindowSurface(native);
    }
}

Uint32 MapColour(SDL_Surface* surface, Colour colour) {
    return SDL_MapRGB(surface->format, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

Bitmap* NewBitmap(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (!surface) return nullptr;
    // With blending off, copying from a bitmap overwrites the destination pixels.
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    Bitmap* bitmap = new Bitmap;
    bitmap->surface = surface;
    return bitmap;
}

void FreeBitmap(Bitmap* bitmap) {
    if (!bitmap) return;
    SDL_FreeSurface(bitmap->surface);
    delete bitmap;
}

// Appends the UTF-8 form of a code point below 0x10000.
std::size_t PutUtf8(char* out, std::size_t at, unsigned code) {
    if (code < 0x80) {
        out[at++] = static_cast<char>(code);
    } else if (code < 0x800) {
        out[at++] = static_cast<char>(0xC0 | code >> 6);
        out[at++] = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out[at++] = static_cast<char>(0xE0 | code >> 12);
        out[at++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out[at++] = static_cast<char>(0x80 | (code & 0x3F));
    }
    return at;
}

// Length of the valid UTF-8 sequence at text, 0 when the byte there starts none.
std::size_t ValidSequence(const unsigned char* text) {
    unsigned char b = text[0];
    if (b < 0x80) return 1;
    // A terminating zero is not a continuation byte, and the checks stop at the first failure, so
    // a sequence cut short by the end of the text is rejected without reading past it.
    auto cont = [&](int i) { return (text[i] & 0xC0) == 0x80; };
    if (b >= 0xC2 && b <= 0xDF) return cont(1) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        if (!cont(1) || !cont(2)) return 0;
        if (b == 0xE0 && text[1] < 0xA0) return 0;   // overlong
        if (b == 0xED && text[1] >= 0xA0) return 0;  // surrogate
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        if (b == 0xF0 && text[1] < 0x90) return 0;
        // F4 90 80 80 would be 0x110000, just above the last Unicode code point, 0x10FFFF.
        if (b == 0xF4 && text[1] >= 0x90) return 0;
        return 4;
    }
    return 0;
}

// Copies text as valid UTF-8 into out (size bytes), replacing stray bytes.
void CleanText(const char* text, char* out, std::size_t size) {
    const unsigned char* in = reinterpret_cast<const unsigned char*>(text);
    std::size_t at = 0;
    // Leaves room for the longest sequence, four bytes, and the terminator. Overlong text is thus
    // cut between characters, never inside one.
    while (*in && at + 4 < size) {
        std::size_t length = ValidSequence(in);
        if (length) {
            std::memcpy(out + at, in, length);
            at += length;
            in += length;
            continue;
        }
        unsigned b = *in++;
        // Byte 0xB1 becomes 0xFF61 + 0x10 = 0xFF71, written as EF BD B1. Bytes outside the
        // katakana range become the replacement character 0xFFFD.
        unsigned code = (b >= 0xA1 && b <= 0xDF) ? 0xFF61 + (b - 0xA1) : 0xFFFD;
        at = PutUtf8(out, at, code);
    }
    out[at] = '\0';
}

constexpr std::size_t TextLimit = 2048;

}  // namespace

// Each call makes a new context with default colour, mode and brush, so settings do not carry over
// from an earlier one. The caller gives it back through ReleaseWindowContext.
ContextHandle GetWindowContext(WindowHandle window) {
    if (!IsWindow(window)) return nullptr;
    DrawingContext* context = new DrawingContext;
    context->isWindow = true;
    context->window = window;
    context->brush = &blackBrush;
    return context;
}

bool ReleaseWindowContext(WindowHandle, ContextHandle context) {
    if (!context || !context->isWindow) return false;
    delete context;
    return true;
}

ContextHandle CreateCompatibleContext(ContextHandle) {
    Bitmap* own = NewBitmap(1, 1);
    if (!own) return nullptr;
    DrawingContext* context = new DrawingContext;
    context->ownBitmap = own;
    context->bitmap = own;
    own->selectedInto = context;
    context->brush = &blackBrush;
    ++memoryContexts;
    return context;
}

bool DeleteContext(ContextHandle context) {
    if (!context || context->isWindow) return false;
    // Unlinks whichever bitmap is selected, so that one the caller created can be deleted
    // afterwards. Only the context's own 1 x 1 bitmap is freed here.
    if (context->bitmap) context->bitmap->selectedInto = nullptr;
    FreeBitmap(context->ownBitmap);
    delete context;
    if (--memoryContexts == 0) CloseFont();
    return true;
}

BitmapHandle CreateCompatibleBitmap(ContextHandle, int width, int height) {
    // The upper limit keeps the pixel data at 16384 x 16384 x 4 bytes, or 1 GiB, which still fits
    // a signed 32-bit size.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
    return NewBitmap(width, height);
}

bool DeleteBitmap(BitmapHandle bitmap) {
    if (!bitmap || bitmap->selectedInto) return false;
    FreeBitmap(bitmap);
    return true;
}

BitmapHandle SelectBitmap(ContextHandle context, BitmapHandle bitmap) {
    if (!context || context->isWindow || !bitmap) return nullptr;
    // A bitmap can be in only one context at a time; selecting it again into the same one is
    // allowed.
    if (bitmap->selectedInto && bitmap->selectedInto != context) return nullptr;
    Bitmap* old = context->bitmap;
    // Must come before the new link is set: when old and bitmap are the same, the reverse order
    // would leave a selected bitmap marked as free to delete.
    if (old) old->selectedInto = nullptr;
    context->bitmap = bitmap;
    bitmap->selectedInto = context;
    return old;
}

// Hands out the first free slot. The top byte of the colour is dropped, leaving 0x00BBGGRR.
BrushHandle CreateSolidBrush(Colour colour) {
    for (Brush& brush : brushPool) {
        if (!brush.inUse) {
            brush.inUse = true;
            brush.colour = colour & 0x00FFFFFF;
            return &brush;
        }
    }
    return nullptr;
}

BrushHandle StockBlackBrush() { return &blackBrush; }

bool DeleteBrush(BrushHandle brush) {
    if (!brush || brush->stock || !brush->inUse) return false;
    brush->inUse = false;
    return true;
}

Colour BrushColour(BrushHandle brush) { return brush ? brush->colour : 0; }

BrushHandle SelectBrush(ContextHandle context, BrushHandle brush) {
    if (!context || !brush) return nullptr;
    Brush* old = context->brush;
    context->brush = brush;
    return old;
}

// Uses the brush passed in, not the one selected into the context. An empty or inverted rectangle
// succeeds without drawing.
bool FillRect(ContextHandle context, const Rect& rect, BrushHandle brush) {
    SDL_Surface* surface = TargetSurface(context);
    if (!surface || !brush) return false;
    if (rect.right <= rect.left || rect.bottom <= rect.top) return true;
    // Left 10 and right 30 give a width of 20, covering columns 10 to 29.
    SDL_Rect area{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    SDL_FillRect(surface, &area, MapColour(surface, brush->colour));
    Flush(context);
    return true;
}

Colour SetTextColour(ContextHandle context, Colour colour) {
    if (!context) return 0;
    Colour old = context->textColour;
    context->textColour = colour & 0x00FFFFFF;
    return old;
}

BackgroundMode SetBackgroundMode(ContextHandle context, BackgroundMode mode) {
    if (!context) return BackgroundMode::Opaque;
    BackgroundMode old = context->mode;
    context->mode = mode;
    return old;
}

bool FontAvailable() { return faces.Available(); }

bool TextExtent(const char* text, int& width, int& height) {
    width = height = 0;
    if (!text || !faces.Available()) return false;
    char clean[TextLimit];
    // The same cleaning as in TextOut, so the measured size is that of the text actually drawn.
    CleanText(text, clean, sizeof clean);
    return faces.Size(clean, width, height);
}

bool TextOut(ContextHandle context, int x, int y, const char* text) {
    SDL_Surface* surface = TargetSurface(context);
    if (!surface || !text || !faces.Available()) return false;
    if (!text[0]) return true;
    char clean[TextLimit];
    CleanText(text, clean, sizeof clean);
    bool owned = false;
    SDL_Surface* rendered = RenderedText(clean, context->textColour, owned);
    if (!rendered) return false;
    SDL_Rect at{x, y, rendered->w, rendered->h};
    if (context->mode == BackgroundMode::Opaque) {
        SDL_Rect box = at;
        // Opaque mode paints a white box the size of the rendered text behind it; the selected
        // brush plays no part.
        SDL_FillRect(surface, &box, SDL_MapRGB(surface->format, 255, 255, 255));
    }
    // Texts too long for the cache come back without this mode set.
    SDL_SetSurfaceBlendMode(rendered, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(rendered, nullptr, surface, &at);
    if (owned) SDL_FreeSurface(rendered);
    Flush(context);
    return true;
}

bool CopyBits(ContextHandle destination, int destX, int destY, int width, int height, ContextHandle source,
              int sourceX, int sourceY) {
    SDL_Surface* to = TargetSurface(destination);
    SDL_Surface* from = TargetSurface(source);
    // Also refuses two different contexts that draw into the same surface, such as two contexts of
    // one window.
    if (!to || !from || to == from) return false;
    if (width <= 0 || height <= 0) return true;
    SDL_Rect sourceRect{sourceX, sourceY, width, height};
    SDL_Rect destRect{destX, destY, width, height};
    SDL_BlendMode oldMode;
    SDL_GetSurfaceBlendMode(from, &oldMode);
    // The source's blend mode is switched off for a plain copy and restored afterwards, as the
    // surface is shared with other calls.
    SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
    int result = SDL_BlitSurface(from, &sourceRect, to, &destRect);
    SDL_SetSurfaceBlendMode(from, oldMode);
    Flush(destination);
    return result == 0;
}

bool GetPixel(ContextHandle context, int x, int y, Colour& out) {
    SDL_Surface* surface = TargetSurface(context);
    if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return false;
    int bytes = surface->format->BytesPerPixel;
    // Rows are pitch bytes apart, which may be more than width times pixel size. With a pitch of
    // 64 and 4 bytes per pixel, (3, 2) lies at 2 x 64 + 3 x 4 = 140.
    const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * bytes;
    Uint32 value = 0;
    // Bitmaps made here have 4 bytes per pixel, but a window's surface takes the format SDL
    // chooses. The memcpy calls avoid assuming alignment.
    switch (bytes) {
    case 1: value = *p; break;
    case 2: {
        Uint16 v;
        std::memcpy(&v, p, 2);
        value = v;
        break;
    }
    case 3:
        value = SDL_BYTEORDER == SDL_BIG_ENDIAN ? (p[0] << 16 | p[1] << 8 | p[2])
                                                : (p[0] | p[1] << 8 | p[2] << 16);
        break;
    default: std::memcpy(&value, p, 4); break;
    }
    Uint8 r, g, b;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    out = Rgb(r, g, b);
    return true;
}

bool ContextSize(ContextHandle context, int& width, int& height) {
    SDL_Surface* surface = TargetSurface(context);
    if (!surface) {
        width = height = 0;
        return false;
    }
    width = surface->w;
    height = surface->h;
    return true;
}

}  // namespace platform
