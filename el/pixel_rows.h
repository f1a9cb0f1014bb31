// Row kernels of the 2D copies: plain copies, fills and colour-keyed rows of
// 32-bit pixels. Inline, so that each vector build of a caller gets its own.
#pragma once
#include <cstdint>
#include <cstring>

namespace el {

// Eight, four and two pixels as one value each: a vector move apiece.
using Pixels16 = std::uint32_t __attribute__((vector_size(64)));
using Pixels8 = std::uint32_t __attribute__((vector_size(32)));
using Pixels4 = std::uint32_t __attribute__((vector_size(16)));
using Pixels2 = std::uint32_t __attribute__((vector_size(8)));

// One load and one store of a vector at any pixel boundary. Plain accesses
// of an unaligned vector type, not memcpy: a row of such copies that the
// compiler sees whole is kept as these moves, never merged into one block
// copy and cut again into narrower moves.
template <typename V>
__attribute__((always_inline)) inline void Move(std::uint32_t* d, const std::uint32_t* s) {
    using Unaligned __attribute__((aligned(4), may_alias)) = V;
    *reinterpret_cast<Unaligned*>(d) = *reinterpret_cast<const Unaligned*>(s);
}

// n pixels from s to d (n >= 0; the two do not overlap). Moves of 8, 4 or 2
// pixels, the last one overlapping the one before: no call, no byte loop.
__attribute__((always_inline)) inline void CopyPixels(std::uint32_t* __restrict d,
                                                      const std::uint32_t* __restrict s, int n) {
    if (n >= 8) {
        int i = 0;
        for (; i + 16 <= n; i += 16) Move<Pixels16>(d + i, s + i);
        for (; i + 8 <= n; i += 8) Move<Pixels8>(d + i, s + i);
        if (i < n) Move<Pixels8>(d + n - 8, s + n - 8);
    } else if (n >= 4) {
        Move<Pixels4>(d, s);
        Move<Pixels4>(d + n - 4, s + n - 4);
    } else if (n >= 2) {
        Move<Pixels2>(d, s);
        Move<Pixels2>(d + n - 2, s + n - 2);
    } else if (n == 1) {
        d[0] = s[0];
    }
}

// Rows of a width known when compiled: each row a fixed run of moves, no
// loop within the row.
template <int Width>
__attribute__((always_inline)) inline void CopyRowsOfWidth(std::uint32_t* __restrict d, int dPitch,
                                                           const std::uint32_t* __restrict s, int sPitch,
                                                           int height) {
    for (int y = 0; y < height; ++y) {
        CopyPixels(d, s, Width);
        d += dPitch;
        s += sPitch;
    }
}

// A width x height rectangle of pixels, the rows dPitch and sPitch pixels
// apart. Narrow whole-vector widths (a trail square, a figure) go without a
// loop within the row: that loop costs a short row half again its time.
__attribute__((always_inline)) inline void CopyRectangle(std::uint32_t* __restrict d, int dPitch,
                                                         const std::uint32_t* __restrict s, int sPitch,
                                                         int width, int height) {
    switch (width) {
    case 8: return CopyRowsOfWidth<8>(d, dPitch, s, sPitch, height);
    case 16: return CopyRowsOfWidth<16>(d, dPitch, s, sPitch, height);
    case 24: return CopyRowsOfWidth<24>(d, dPitch, s, sPitch, height);
    case 32: return CopyRowsOfWidth<32>(d, dPitch, s, sPitch, height);
    case 40: return CopyRowsOfWidth<40>(d, dPitch, s, sPitch, height);
    case 48: return CopyRowsOfWidth<48>(d, dPitch, s, sPitch, height);
    case 56: return CopyRowsOfWidth<56>(d, dPitch, s, sPitch, height);
    case 64: return CopyRowsOfWidth<64>(d, dPitch, s, sPitch, height);
    default: break;
    }
    for (int y = 0; y < height; ++y) {
        CopyPixels(d, s, width);
        d += dPitch;
        s += sPitch;
    }
}

// n pixels of d set to p.
__attribute__((always_inline)) inline void FillPixels(std::uint32_t* d, int n, std::uint32_t p) {
    for (int i = 0; i < n; ++i) d[i] = p;
}

// One row, pixels equal to key left out.
__attribute__((always_inline)) inline void KeyedPixels(std::uint32_t* __restrict d,
                                                       const std::uint32_t* __restrict s, int n,
                                                       std::uint32_t key) {
    for (int i = 0; i < n; ++i) {
        const std::uint32_t p = s[i];
        const std::uint32_t keep = 0u - static_cast<std::uint32_t>(p == key);
        d[i] = (p & ~keep) | (d[i] & keep);
    }
}

// One row over a cleared destination: pixels equal to key become `clear`.
__attribute__((always_inline)) inline void KeyedPixelsOver(std::uint32_t* __restrict d,
                                                           const std::uint32_t* __restrict s, int n,
                                                           std::uint32_t key, std::uint32_t clear) {
    for (int i = 0; i < n; ++i) {
        const std::uint32_t p = s[i];
        d[i] = p == key ? clear : p;
    }
}

}  // namespace el
