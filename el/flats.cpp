// el4D flats drawn in software: transparency mask, corner opacity,
// orientation, stretching and the three blend modes.
//
// Positions and rectangles given as floats are rounded to the nearest pixel
// (halves upwards). Sampling is nearest-neighbour at pixel centres; texels
// outside the flat's image count as transparent.
#include <algorithm>
#include <cstdio>
#include <vector>
#include "el/draw.h"
#include "el/flat.h"
#include "el/internal.h"
#include "el/system.h"
#include "el/testing.h"

namespace el {
namespace {

// Keeps loaded pictures in a table addressed by handle and paints them into the back buffer. The
// setters store opacity, orientation and a target rectangle in the table entry; the draw calls
// look the entry up, round their floats to whole pixels and pass both rectangles to DrawQuad,
// which does the clipping, sampling and blending. DrawQuad takes the blend mode from shared state,
// so SetBlend has to come before the draw it is meant for. The colour key is applied while
// loading, so a later change leaves loaded flats alone.
struct Flat {
    Image image;                    // alpha byte 0 = transparent texel, 0xFF = opaque
    float alpha[4] = {1, 1, 1, 1};  // top-left, top-right, bottom-left, bottom-right
    int orientation = 1;
    float rect[4] = {0, 0, 0, 0};
    bool live = false;
};

// Entries are not removed singly, so a handle stays good until ReleaseFlats. Load may move the
// elements: do not keep a pointer from FindFlat across it.
std::vector<Flat> flats;    // handle n is flats[n - 1]
std::uint32_t flatKey = 0;  // RGB of the transparent colour
int blend = 1;
bool scenesRefused = false;  // tests: BeginScene fails while set

// Returns null for 0, the result of a failed load, so drawing such a flat does nothing. The test
// for < 1 comes first because a negative handle would turn huge in the cast.
Flat* FindFlat(int handle) {
    if (handle < 1 || static_cast<std::size_t>(handle) > flats.size()) return nullptr;
    Flat& flat = flats[handle - 1];
    return flat.live ? &flat : nullptr;
}

int ToByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<int>(v * 255.0f + 0.5f);
}

// Keeps opacity within 0 to 1 (NaN becomes 0), on which the 0 to 256 range needed by Mix2 depends.
float Unit(float v) {
    if (!(v > 0.0f)) return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

// Source index per destination column of the clipped span, -1 outside the image.
int columnSource[elDraw::ScreenWidth];

// Red and blue share one multiplication: each sum is at most 255 * 256 = 65280, which fits its 16
// bits without carrying into the other. This needs a within 0 to 256; 256 gives f exactly and 0
// gives o. With f 200, o 100 and a 128: (25600 + 12800) >> 8 = 150.
inline std::uint32_t Mix2(std::uint32_t f, std::uint32_t o, std::uint32_t a) {
    const std::uint32_t rb = (((f & 0xFF00FFu) * a + (o & 0xFF00FFu) * (256 - a)) >> 8) & 0xFF00FFu;
    const std::uint32_t g = (((f & 0xFF00u) * a + (o & 0xFF00u) * (256 - a)) >> 8) & 0xFF00u;
    return Opaque | rb | g;
}

// Channels are added apart because each must saturate by itself: 200 plus 100 at a = 256 is 300,
// cut to 255; at a = 128 it is 250.
inline std::uint32_t Add3(std::uint32_t f, std::uint32_t o, std::uint32_t a) {
    std::uint32_t r = ((o >> 16) & 0xFF) + ((((f >> 16) & 0xFF) * a) >> 8);
    std::uint32_t g = ((o >> 8) & 0xFF) + ((((f >> 8) & 0xFF) * a) >> 8);
    std::uint32_t b = (o & 0xFF) + (((f & 0xFF) * a) >> 8);
    return Opaque | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
}

// Row kernels for the common case of texels read left to right one by one
// (unscaled, not mirrored): plain loops the compiler vectorises.

EL_VECTOR_CLONES void CopyRow(std::uint32_t* __restrict dst, const std::uint32_t* __restrict src, int n) {
    for (int i = 0; i < n; ++i) {
        const std::uint32_t texel = src[i];
        // Bit 31 is set only in opaque texels, so this is all ones for them and 0 for transparent
        // ones: a choice without a branch.
        const std::uint32_t opaque = 0u - (texel >> 31);
        dst[i] = (texel & opaque) | (dst[i] & ~opaque);
    }
}

EL_VECTOR_CLONES void AlphaRow(std::uint32_t* __restrict dst, const std::uint32_t* __restrict src, int n,
                               std::uint32_t alpha) {
    for (int i = 0; i < n; ++i) {
        const std::uint32_t texel = src[i];
        dst[i] = Mix2(texel, dst[i], alpha & (0u - (texel >> 31)));
    }
}

EL_VECTOR_CLONES void AddRow(std::uint32_t* __restrict dst, const std::uint32_t* __restrict src, int n,
                             std::uint32_t alpha) {
    for (int i = 0; i < n; ++i) {
        const std::uint32_t texel = src[i];
        dst[i] = Add3(texel, dst[i], alpha & (0u - (texel >> 31)));
    }
}

// Maps destination rectangle [dl, dr) x [dt, db) onto source rectangle
// [sl, sr) x [st, sb) of the flat (mirrored as its orientation says) and
// blends it into the back buffer.
void DrawQuad(const Flat& flat, long long dl, long long dt, long long dr, long long db, long long sl,
              long long st, long long sr, long long sb) {
    // 64 bits are needed: rounded positions reach a million either way, and the products below
    // would overflow an int.
    const long long dw = dr - dl, dh = db - dt, sw = sr - sl, sh = sb - st;
    // Empty and reversed rectangles draw nothing, which also keeps dw and dh from being zero
    // divisors.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    const long long cl = std::max<long long>(dl, 0), cr = std::min<long long>(dr, elDraw::ScreenWidth);
    const long long ct = std::max<long long>(dt, 0), cb = std::min<long long>(db, elDraw::ScreenHeight);
    // Leaves before WritableBackBuffer, which expects a rectangle inside the screen and counts a
    // change.
    if (cl >= cr || ct >= cb) return;
    const bool mirrorX = flat.orientation == 2 || flat.orientation == 4;
    const bool mirrorY = flat.orientation == 3 || flat.orientation == 4;
    const Image& image = flat.image;

    for (long long x = cl; x < cr; ++x) {
        // The pixel centre (x - dl + 0.5) * sw / dw in whole numbers. Stretching 2 texels over 4
        // pixels gives k = 0, 0, 1, 1; mirrored, the columns read 1, 1, 0, 0. Measuring from dl,
        // not cl, keeps the picture in place when its left part is clipped.
        long long k = ((2 * (x - dl) + 1) * sw) / (2 * dw);
        long long u = mirrorX ? sr - 1 - k : sl + k;
        columnSource[x - cl] = (u >= 0 && u < image.width) ? static_cast<int>(u) : -1;
    }
    // The mapping is monotonic, so the columns inside the image form one run.
    int first = 0, end = static_cast<int>(cr - cl);
    while (first < end && columnSource[first] < 0) ++first;
    while (end > first && columnSource[end - 1] < 0) --end;
    if (first >= end) return;
    const int mode = (blend == 2 || blend == 3) ? blend : 1;
    const bool uniform =
        flat.alpha[0] == flat.alpha[1] && flat.alpha[0] == flat.alpha[2] && flat.alpha[0] == flat.alpha[3];
    // Full opacity is 256, not 255, so that the shift by 8 returns the texel unchanged.
    const std::uint32_t constantAlpha = static_cast<std::uint32_t>(flat.alpha[0] * 256.0f + 0.5f);
    // With equal widths k is just x - dl, so texels are consecutive. Vertical stretching or
    // mirroring does not matter, as it only selects the source row.
    const bool straight = !mirrorX && sw == dw;  // column i reads texel columnSource[first] + i - first
    std::uint32_t* const pixels = WritableBackBuffer(static_cast<int>(cl) + first, static_cast<int>(ct),
                                                     static_cast<int>(cl) + end, static_cast<int>(cb));

    for (long long y = ct; y < cb; ++y) {
        long long k = ((2 * (y - dt) + 1) * sh) / (2 * dh);
        long long v = mirrorY ? sb - 1 - k : st + k;
        if (v < 0 || v >= image.height) continue;
        const std::uint32_t* src = image.pixels.data() + v * image.width;
        std::uint32_t* dst = pixels + y * elDraw::ScreenWidth + cl;
        // Transparent texels (alpha byte 0) select the old pixel, or blend
        // with opacity 0, which leaves it exactly as it was.
        if (straight && (uniform || mode == 1)) {
            const std::uint32_t* s = src + columnSource[first];
            // Copying ignores opacity, so flats with differing corners come here too; the other
            // modes arrive only with one opacity for the whole quad.
            if (mode == 1) {
                CopyRow(dst + first, s, end - first);
            } else if (mode == 2) {
                AlphaRow(dst + first, s, end - first, constantAlpha);
            } else {
                AddRow(dst + first, s, end - first, constantAlpha);
            }
            continue;
        }
        // Stretched or mirrored rows look up each column; between first and end no entry is -1.
        if (mode == 1) {
            for (int i = first; i < end; ++i) {
                const std::uint32_t texel = src[columnSource[i]];
                const std::uint32_t opaque = 0u - (texel >> 31);
                dst[i] = (texel & opaque) | (dst[i] & ~opaque);
            }
            continue;
        }
        if (uniform) {
            if (mode == 2) {
                for (int i = first; i < end; ++i) {
                    const std::uint32_t texel = src[columnSource[i]];
                    dst[i] = Mix2(texel, dst[i], constantAlpha & (0u - (texel >> 31)));
                }
            } else {
                for (int i = first; i < end; ++i) {
                    const std::uint32_t texel = src[columnSource[i]];
                    dst[i] = Add3(texel, dst[i], constantAlpha & (0u - (texel >> 31)));
                }
            }
            continue;
        }
        // Opacity along this row, interpolated between the corners.
        const float fy = (static_cast<float>(y - dt) + 0.5f) / static_cast<float>(dh);
        // Opacity runs down both edges first, then across. With 0 at the top, 1 at the bottom and
        // two rows, fy is 0.25 and 0.75, giving a = 64 and 192.
        const float rowLeft = flat.alpha[0] + (flat.alpha[2] - flat.alpha[0]) * fy;
        const float rowRight = flat.alpha[1] + (flat.alpha[3] - flat.alpha[1]) * fy;
        for (int i = first; i < end; ++i) {
            const std::uint32_t texel = src[columnSource[i]];
            // Measured from the unclipped left edge, so the gradient does not shift as a flat
            // slides off the screen.
            const float fx = (static_cast<float>(cl + i - dl) + 0.5f) / static_cast<float>(dw);
            std::uint32_t a =
                static_cast<std::uint32_t>((rowLeft + (rowRight - rowLeft) * fx) * 256.0f + 0.5f);
            a &= 0u - (texel >> 31);
            dst[i] = mode == 2 ? Mix2(texel, dst[i], a) : Add3(texel, dst[i], a);
        }
    }
}

}  // namespace

// Old handles become unknown, and the next successful Load returns 1 again.
void ReleaseFlats() {
    flats.clear();
    flats.shrink_to_fit();
    blend = 1;
    scenesRefused = false;
}

}  // namespace el

namespace el4D {

// Packs red into bits 16-23, the order of image pixels and not that of elDraw colours: (0, 1, 0)
// becomes 0x00FF00.
void SetColorKey(float red, float green, float blue) {
    el::flatKey =
        static_cast<std::uint32_t>((el::ToByte(red) << 16) | (el::ToByte(green) << 8) | el::ToByte(blue));
}

int BeginScene() { return el::screenReady && !el::scenesRefused ? 1 : 0; }
void SetRefusingScenes() { el::scenesRefused = true; }
void UseRealScenes() { el::scenesRefused = false; }
// Nothing to finish: each draw has already written to the back buffer.
void EndScene() {}

// Any number is stored; DrawQuad treats all but 2 and 3 as copy.
void SetBlend(int mode) { el::blend = mode; }

namespace Flat {

// A failed load warns and takes no table entry, so it uses up no handle.
int Load(const char* path, int mode) {
    char reason[1400];
    el::Flat flat;
    if (!el::LoadBmp(path, flat.image, reason, sizeof reason)) {
        elSystem::Warn("el4D::Flat::Load", reason);
        return 0;
    }
    if (mode == 1) {
        for (std::uint32_t& p : flat.image.pixels) {
            // Clears the alpha byte and with it bit 31, which the row loops test. Only an exact
            // colour match counts.
            if ((p & 0xFFFFFFu) == el::flatKey) p &= 0xFFFFFFu;
        }
    }
    // Until SetRect is called, DrawWithBlend thus draws the image unscaled at the top left of the
    // screen.
    flat.rect[2] = static_cast<float>(flat.image.width);
    flat.rect[3] = static_cast<float>(flat.image.height);
    flat.live = true;
    el::flats.push_back(std::move(flat));
    return static_cast<int>(el::flats.size());
}

void SetAlpha(int flat, float topLeft, float topRight, float bottomLeft, float bottomRight) {
    if (el::Flat* f = el::FindFlat(flat)) {
        f->alpha[0] = el::Unit(topLeft);
        f->alpha[1] = el::Unit(topRight);
        f->alpha[2] = el::Unit(bottomLeft);
        f->alpha[3] = el::Unit(bottomRight);
    }
}

// An orientation outside 1 to 4 leaves the previous one in force.
void SetMode(int flat, int orientation) {
    el::Flat* f = el::FindFlat(flat);
    if (f != nullptr && orientation >= 1 && orientation <= 4) f->orientation = orientation;
}

void Draw(float x, float y, int flat) {
    const el::Flat* f = el::FindFlat(flat);
    if (f == nullptr) return;
    const long long dl = el::RoundPosition(x), dt = el::RoundPosition(y);
    el::DrawQuad(*f, dl, dt, dl + f->image.width, dt + f->image.height, 0, 0, f->image.width,
                 f->image.height);
}

void DrawRegion(float x, float y, int flat, float left, float top, float right, float bottom) {
    const el::Flat* f = el::FindFlat(flat);
    if (f == nullptr) return;
    const long long sl = el::RoundPosition(left), st = el::RoundPosition(top);
    const long long sr = el::RoundPosition(right), sb = el::RoundPosition(bottom);
    const long long dl = el::RoundPosition(x), dt = el::RoundPosition(y);
    el::DrawQuad(*f, dl, dt, dl + (sr - sl), dt + (sb - st), sl, st, sr, sb);
}

// Kept unrounded and used by DrawWithBlend alone; Draw and DrawRegion ignore it.
void SetRect(int flat, float left, float top, float right, float bottom) {
    if (el::Flat* f = el::FindFlat(flat)) {
        f->rect[0] = left;
        f->rect[1] = top;
        f->rect[2] = right;
        f->rect[3] = bottom;
    }
}

void DrawWithBlend(int flat, int mode) {
    SetBlend(mode);
    if (const el::Flat* f = el::FindFlat(flat)) {
        el::DrawQuad(*f, el::RoundPosition(f->rect[0]), el::RoundPosition(f->rect[1]),
                     el::RoundPosition(f->rect[2]), el::RoundPosition(f->rect[3]), 0, 0, f->image.width,
                     f->image.height);
    }
    // Goes back to copy, not to the mode set before the call, and does so for an unknown handle
    // too.
    SetBlend(1);
}

int Width(int flat) {
    const el::Flat* f = el::FindFlat(flat);
    return f ? f->image.width : 0;
}

int Height(int flat) {
    const el::Flat* f = el::FindFlat(flat);
    return f ? f->image.height : 0;
}

}  // namespace Flat
}  // namespace el4D
