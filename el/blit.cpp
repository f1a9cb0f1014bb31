// Colour-keyed copies into the back buffer or another object, and rectangles.
#include <algorithm>
#include <cstring>
#include "el/draw.h"
#include "el/internal.h"

namespace el {
namespace {

// One row, key pixels left out; a plain loop the compiler vectorises.
EL_VECTOR_CLONES void KeyedRow(std::uint32_t* __restrict d, const std::uint32_t* __restrict s, int n,
                               std::uint32_t key) {
    for (int i = 0; i < n; ++i) {
        const std::uint32_t p = s[i];
        const std::uint32_t keep = 0u - static_cast<std::uint32_t>(p == key);
        d[i] = (p & ~keep) | (d[i] & keep);
    }
}

// Copies source rectangle [left, right) x [top, bottom) of src to (x, y) of a
// destination of dstWidth x dstHeight, leaving out pixels equal to key. The
// rectangle is first cut to the source (moving the destination with it) and
// then to the destination (moving the source with it).
void KeyedCopy(std::uint32_t* dst, int dstWidth, int dstHeight, int dstX, int dstY, const Image& src,
               const std::uint8_t* rowKeyed, std::uint32_t key, int srcLeft, int srcTop, int srcRight,
               int srcBottom) {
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
    const int width = static_cast<int>(std::max<long long>(right - left, 0));
    const int height = static_cast<int>(std::max<long long>(bottom - top, 0));
    if (width <= 0 || height <= 0) return;
    for (int row = 0; row < height; ++row) {
        const std::uint32_t* __restrict s =
            src.pixels.data() + static_cast<std::size_t>(top + row) * src.width + left;
        std::uint32_t* __restrict d = dst + static_cast<std::size_t>(y + row) * dstWidth + x;
        if (rowKeyed != nullptr && rowKeyed[top + row] == 0) {
            std::memcpy(d, s, static_cast<std::size_t>(width) * sizeof *d);
            continue;
        }
        KeyedRow(d, s, width, key);
    }
}

}  // namespace

void FillBackBuffer(long long left, long long top, long long right, long long bottom, std::uint32_t pixel) {
    left = std::max<long long>(left, 0);
    top = std::max<long long>(top, 0);
    right = std::min<long long>(right, elDraw::ScreenWidth);
    bottom = std::min<long long>(bottom, elDraw::ScreenHeight);
    if (left >= right || top >= bottom) return;
    for (long long y = top; y < bottom; ++y) {
        std::uint32_t* d = backBuffer + y * elDraw::ScreenWidth;
        std::fill(d + left, d + right, pixel);
    }
}

}  // namespace el

namespace elDraw {

void Blit(int x, int y, int object, int left, int top, int right, int bottom) {
    el::Object* o = el::FindObject(object);
    if (o == nullptr) return;
    el::KnowRows(*o);
    el::KeyedCopy(el::backBuffer, ScreenWidth, ScreenHeight, x, y, o->image, o->rowKeyed.data(), o->key, left,
                  top, right, bottom);
}

void BlitToObject(int destination, int x, int y, int source, int left, int top, int right, int bottom) {
    el::Object* d = el::FindObject(destination);
    el::Object* s = el::FindObject(source);
    if (d == nullptr || s == nullptr) return;
    d->rowsKnown = false;
    if (d == s) {
        // Overlapping copy within one object: go through a copy of the source.
        el::Image copy = s->image;
        el::KeyedCopy(d->image.pixels.data(), d->image.width, d->image.height, x, y, copy, nullptr, s->key,
                      left, top, right, bottom);
        return;
    }
    el::KnowRows(*s);
    el::KeyedCopy(d->image.pixels.data(), d->image.width, d->image.height, x, y, s->image, s->rowKeyed.data(),
                  s->key, left, top, right, bottom);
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
