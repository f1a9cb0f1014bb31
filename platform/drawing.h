// Drawing contexts: a window's context, memory contexts holding a bitmap,
// solid brushes, transparent text and copies to the window. Bitmaps are
// software 32-bit surfaces; text is drawn with a Japanese-capable font.
#pragma once
#include <cstdint>
#include "platform/window.h"

namespace platform {

struct DrawingContext;
struct Bitmap;
struct Brush;
using ContextHandle = DrawingContext*;
using BitmapHandle = Bitmap*;
using BrushHandle = Brush*;

// Colours are 0x00BBGGRR.
using Colour = std::uint32_t;
constexpr Colour Rgb(int red, int green, int blue) {
    return static_cast<Colour>((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
}

enum class BackgroundMode { Transparent = 1, Opaque = 2 };

// Text height of the default font in pixels.
constexpr int DefaultFontSize = 16;

// The context that draws into the window's client area; nullptr for no window.
// Copies to it reach the window at once; the part beyond the client area is cut off.
ContextHandle GetWindowContext(WindowHandle window);
bool ReleaseWindowContext(WindowHandle window, ContextHandle context);

// A memory context, holding a 1 x 1 bitmap of its own until another is selected.
ContextHandle CreateCompatibleContext(ContextHandle context);
bool DeleteContext(ContextHandle context);  // memory contexts only

// A 32-bit bitmap of that size, filled with black; nullptr when the size is not positive.
BitmapHandle CreateCompatibleBitmap(ContextHandle context, int width, int height);
bool DeleteBitmap(BitmapHandle bitmap);  // fails while the bitmap is selected
// Selects the bitmap into a memory context; returns the one it held, nullptr on failure.
BitmapHandle SelectBitmap(ContextHandle context, BitmapHandle bitmap);

// Brushes come from a fixed pool; nullptr when it is exhausted.
BrushHandle CreateSolidBrush(Colour colour);
BrushHandle StockBlackBrush();        // never deleted
bool DeleteBrush(BrushHandle brush);  // stock brushes stay
Colour BrushColour(BrushHandle brush);
// Selects the brush into the context; returns the one it held.
BrushHandle SelectBrush(ContextHandle context, BrushHandle brush);

// Fills the rectangle (right and bottom excluded) with the brush, clipped to the context.
bool FillRect(ContextHandle context, const Rect& rect, BrushHandle brush);

Colour SetTextColour(ContextHandle context, Colour colour);  // returns the old colour
BackgroundMode SetBackgroundMode(ContextHandle context, BackgroundMode mode);
// UTF-8 text with its top left corner at (x, y) in the default font. A byte
// that starts no valid UTF-8 sequence is shown as a single byte of the
// Japanese code page (half-width katakana for 0xA1 to 0xDF).
bool TextOut(ContextHandle context, int x, int y, const char* text);
// Size of the text in the default font; false when no font is available.
bool TextExtent(const char* text, int& width, int& height);
bool FontAvailable();

// Plain copy of width x height pixels from source (x, y) to destination (x, y).
bool CopyBits(ContextHandle destination, int destX, int destY, int width, int height, ContextHandle source,
              int sourceX, int sourceY);

// Reads one pixel of the context (the window's client area for a window
// context); false outside it.
bool GetPixel(ContextHandle context, int x, int y, Colour& out);
// Size of what the context draws into.
bool ContextSize(ContextHandle context, int& width, int& height);

}  // namespace platform
