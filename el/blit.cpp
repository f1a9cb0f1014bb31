// Colour-keyed copies into the back buffer or another object, and rectangles.
#include <algorithm>
#include "el/draw.h"
#include "el/internal.h"
#include "el/pixel_rows.h"

namespace el {
namespace {

// A copy cut to its source and its destination: columns [left, left + width)
// of source rows [top, top + height) land at (x, y).
struct Cut {
    int x, y, left, top, width, height;
};

// Cuts source rectangle [left, right) x [top, bottom) of src, drawn at (x, y)
// of a destination of dstWidth x dstHeight: first to the source (moving the
// destination with it), then to the destination (moving the source with it).
// False when nothing is left.
bool CutCopy(int dstWidth, int dstHeight, int dstX, int dstY, const Image& src, int srcLeft, int srcTop,
             int srcRight, int srcBottom, Cut& cut) {
    // 64-bit while clipping, so that no argument can overflow.
    long long x = dstX, y = dstY, left = srcLeft, top = srcTop, right = srcRight, bottom = srcBottom;
    if (left < 0) {
        x -= left;
        left = 0;
    }
    if (top < 0) {
        y -= top;
        top = 0;
    }
    right = std::min<long long>(right, src.width);
    bottom = std::min<long long>(bottom, src.height);
    if (x < 0) {
        left -= x;
        x = 0;
    }
    if (y < 0) {
        top -= y;
        y = 0;
    }
    if (right - left > dstWidth - x) right = left + (dstWidth - x);
    if (bottom - top > dstHeight - y) bottom = top + (dstHeight - y);
    if (right <= left || bottom <= top) return false;
    cut = Cut{static_cast<int>(x),
              static_cast<int>(y),
              static_cast<int>(left),
              static_cast<int>(top),
              static_cast<int>(right - left),
              static_cast<int>(bottom - top)};
    return true;
}

// One row of a keyed copy: the row's spans cut to [left, left + width), or
// its pixels one by one. Over a cleared destination the pixels between the
// spans are written black as well, so that the row is wholly written.
template <bool OverClear>
__attribute__((always_inline)) inline void CopyRow(std::uint32_t* __restrict d,
                                                   const std::uint32_t* __restrict s, int left, int width,
                                                   RowShape shape, const Span* spans, std::uint32_t key) {
    if (shape.count == DenseRow) {
        if (OverClear) {
            KeyedPixelsOver(d, s + left, width, key, Opaque);
        } else {
            KeyedPixels(d, s + left, width, key);
        }
        return;
    }
    const int right = left + width;
    int at = left;  // first column not yet written
    for (const Span *span = spans + shape.first, *end = span + shape.count; span != end; ++span) {
        if (span->end <= left) continue;
        if (span->begin >= right) break;
        const int begin = std::max(span->begin, left), stop = std::min(span->end, right);
        if (OverClear) FillPixels(d + (at - left), begin - at, Opaque);
        CopyPixels(d + (begin - left), s + begin, stop - begin);
        at = stop;
    }
    if (OverClear) FillPixels(d + (at - left), right - at, Opaque);
}

// Copies the cut rectangle of pixels (rows shaped as the object's rows say)
// into dst, dstWidth pixels a row. Blocks of rows without a key pixel go as
// plain rectangles, with no decision per row.
template <bool OverClear>
__attribute__((always_inline)) inline void CopyRowsOf(std::uint32_t* dst, int dstWidth, const Image& image,
                                                      const Object& shapes, const Cut& c) {
    const RowShape* rows = shapes.rows.data() + c.top;
    const std::uint32_t* opaqueRun = shapes.opaqueRun.data() + c.top;
    const Span* spans = shapes.spans.data();
    const int left = c.left, width = c.width, height = c.height, srcWidth = image.width;
    const std::uint32_t key = shapes.key;
    const std::uint32_t* s = image.pixels.data() + static_cast<std::size_t>(c.top) * srcWidth;
    std::uint32_t* d = dst + static_cast<std::size_t>(c.y) * dstWidth + c.x;
    int row = 0;
    while (row < height) {
        const int block = static_cast<int>(std::min<std::uint32_t>(opaqueRun[row], height - row));
        if (block > 0) {
            CopyRectangle(d, dstWidth, s + left, srcWidth, width, block);
            row += block;
            s += static_cast<std::ptrdiff_t>(block) * srcWidth;
            d += static_cast<std::ptrdiff_t>(block) * dstWidth;
            continue;
        }
        CopyRow<OverClear>(d, s, left, width, rows[row], spans, key);
        ++row;
        s += srcWidth;
        d += dstWidth;
    }
}

EL_VECTOR_CLONES void CopyOpaque(std::uint32_t* dst, int dstWidth, const Image& image, const Cut& c) {
    CopyRectangle(dst + static_cast<std::size_t>(c.y) * dstWidth + c.x, dstWidth,
                  image.pixels.data() + static_cast<std::size_t>(c.top) * image.width + c.left, image.width,
                  c.width, c.height);
}

EL_VECTOR_CLONES void CopyShaped(std::uint32_t* dst, int dstWidth, const Image& image, const Object& shapes,
                                 const Cut& c, bool overClear) {
    if (overClear) {
        CopyRowsOf<true>(dst, dstWidth, image, shapes, c);
    } else {
        CopyRowsOf<false>(dst, dstWidth, image, shapes, c);
    }
}

// The keyed copy of the cut rectangle; over a cleared destination every
// pixel of the rectangle is written. The common case, rows without a key
// pixel, is a plain copy of a rectangle.
void CopyRows(std::uint32_t* dst, int dstWidth, const Image& image, const Object& shapes, const Cut& c,
              bool overClear) {
    if (shapes.opaqueRun[static_cast<std::size_t>(c.top)] >= static_cast<std::uint32_t>(c.height)) {
        CopyOpaque(dst, dstWidth, image, c);
    } else {
        CopyShaped(dst, dstWidth, image, shapes, c, overClear);
    }
}

// Puts back part of the base picture: the object's pixels, key pixels black.
void PutBackPart(const void* source, const Picture& base, std::uint32_t* pixels, int left, int top, int width,
                 int height) {
    const Object& o = *static_cast<const Object*>(source);
    CopyRows(pixels, elDraw::ScreenWidth, o.image, o,
             Cut{left, top, base.left + left, base.top + top, width, height}, true);
}

// A full-screen copy over a pending clear: when the screen shows the same
// picture already, nothing is copied now; the back buffer puts back what
// was drawn over, where something else is drawn next or where it is read.
void PutFullScreen(const Object& o, const Cut& cut) {
    bool same = false;
    std::uint32_t* pixels = ReplaceBase(Picture{o.version, cut.left, cut.top}, PutBackPart, &o, same);
    if (!same) CopyRows(pixels, elDraw::ScreenWidth, o.image, o, cut, true);
}

}  // namespace

void FillBackBuffer(long long left, long long top, long long right, long long bottom, std::uint32_t pixel) {
    left = std::max<long long>(left, 0);
    top = std::max<long long>(top, 0);
    right = std::min<long long>(right, elDraw::ScreenWidth);
    bottom = std::min<long long>(bottom, elDraw::ScreenHeight);
    if (left >= right || top >= bottom) return;
    const int l = static_cast<int>(left), t = static_cast<int>(top), r = static_cast<int>(right),
              b = static_cast<int>(bottom);
    std::uint32_t* pixels = ClearPending() ? ClearAround(l, t, r, b) : OverwrittenBackBuffer(l, t, r, b);
    for (int y = t; y < b; ++y) FillPixels(pixels + y * elDraw::ScreenWidth + l, r - l, pixel);
}

}  // namespace el

namespace elDraw {

void Blit(int x, int y, int object, int left, int top, int right, int bottom) {
    el::Object* o = el::FindObject(object);
    if (o == nullptr) return;
    el::Cut cut;
    if (!el::CutCopy(ScreenWidth, ScreenHeight, x, y, o->image, left, top, right, bottom, cut)) return;
    if (!o->rowsKnown) el::KnowRows(*o);
    const int cutRight = cut.x + cut.width, cutBottom = cut.y + cut.height;
    if (!el::ClearPending()) {
        // A copy of rows without a key pixel writes every pixel it covers.
        const bool opaque =
            o->opaqueRun[static_cast<std::size_t>(cut.top)] >= static_cast<std::uint32_t>(cut.height);
        std::uint32_t* pixels = opaque ? el::OverwrittenBackBuffer(cut.x, cut.y, cutRight, cutBottom)
                                       : el::WritableBackBuffer(cut.x, cut.y, cutRight, cutBottom);
        el::CopyRows(pixels, ScreenWidth, o->image, *o, cut, false);
    } else if (cut.x > 0 || cut.y > 0 || cutRight < ScreenWidth || cutBottom < ScreenHeight) {
        el::CopyRows(el::ClearAround(cut.x, cut.y, cutRight, cutBottom), ScreenWidth, o->image, *o, cut,
                     true);
    } else {
        el::PutFullScreen(*o, cut);
    }
}

void BlitToObject(int destination, int x, int y, int source, int left, int top, int right, int bottom) {
    el::Object* d = el::FindObject(destination);
    el::Object* s = el::FindObject(source);
    if (d == nullptr || s == nullptr) return;
    el::Cut cut;
    if (!el::CutCopy(d->image.width, d->image.height, x, y, s->image, left, top, right, bottom, cut)) return;
    el::KnowRows(*s);
    el::SettleBackBuffer();  // the destination may be the screen's base picture
    if (d == s) {
        // Overlapping copy within one object: go through a copy of the
        // source, whose rows are shaped as the object's are still.
        const el::Image copy = s->image;
        el::CopyRows(d->image.pixels.data(), d->image.width, copy, *s, cut, false);
    } else {
        el::CopyRows(d->image.pixels.data(), d->image.width, s->image, *s, cut, false);
    }
    d->rowsKnown = false;
}

// Filled with the fill colour; the outline is lineWidth pixels wide and lies
// inside the rectangle. Right and bottom are exclusive.
void Rectangle(int left, int top, int right, int bottom, std::uint32_t fill, std::uint32_t line,
               int lineWidth) {
    if (left >= right || top >= bottom) return;
    el::FillBackBuffer(left, top, right, bottom, el::ToPixel(fill));
    if (lineWidth <= 0) return;
    const std::uint32_t pixel = el::ToPixel(line);
    const long long l = left, t = top, r = right, b = bottom;
    const long long w = lineWidth;
    const long long innerTop = std::min(t + w, b);
    const long long innerBottom = std::max(b - w, innerTop);
    el::FillBackBuffer(l, t, r, innerTop, pixel);
    el::FillBackBuffer(l, innerBottom, r, b, pixel);
    el::FillBackBuffer(l, innerTop, std::min(l + w, r), innerBottom, pixel);
    el::FillBackBuffer(std::max(r - w, l), innerTop, r, innerBottom, pixel);
}

}  // namespace elDraw
