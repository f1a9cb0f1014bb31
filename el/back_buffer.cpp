// elDraw::Screen and the 640 x 480 back buffer: its deferred clear and the
// damage drawn over its base picture.
#include <algorithm>
#include "el/draw.h"
#include "el/internal.h"
#include "el/pixel_rows.h"
#include "el/system.h"
#include "el/testing.h"

namespace el {
namespace {
// Keeps the one frame that drawing goes to. A clear is only noted at first and carried out when
// the pixels are next asked for, so a picture covering the whole screen can take its place. While
// such a base picture lies in the frame, each writer's rectangle is recorded as damage, and
// ReplaceBase hands that record out so that the same picture can be restored by copying the
// damaged columns alone. Writers must therefore pass their true bounds when they ask for the
// pixels.
constexpr int Width = elDraw::ScreenWidth;
constexpr int Height = elDraw::ScreenHeight;
std::uint32_t pixels[Width * Height];
bool clearPending = false;
std::uint64_t changes = 0;

bool hasBase = false;
Picture base = {0, 0, 0};
// Two tables: the one in use, and the one handed to the caller of ReplaceBase.
RowDamage damage[2][Height];
int damageInUse = 0;

EL_VECTOR_CLONES void FillBlack(std::uint32_t* d, int n) { FillPixels(d, n, Opaque); }

// The fill wipes out the base picture as well, so hasBase has to go with it.
void CarryOutClear() {
    if (!clearPending) return;
    FillBlack(pixels, Width * Height);
    clearPending = false;
    hasBase = false;
}

// The bounds must already be cut to the screen, as rows are indexed unchecked. Each row keeps a
// single range: columns 10 to 20 and then 100 to 110 become 10 to 110, which may restore too much
// but never too little.
void Damage(int left, int top, int right, int bottom) {
    if (!hasBase || left >= right) return;
    RowDamage* rows = damage[damageInUse];
    for (int y = top; y < bottom; ++y) {
        RowDamage& row = rows[y];
        if (row.left >= row.right) {
            row.left = static_cast<std::int16_t>(left);
            row.right = static_cast<std::int16_t>(right);
        } else {
            row.left = static_cast<std::int16_t>(std::min<int>(row.left, left));
            row.right = static_cast<std::int16_t>(std::max<int>(row.right, right));
        }
    }
}
}  // namespace

bool screenReady = false;

std::uint32_t* WritableBackBuffer(int left, int top, int right, int bottom) {
    CarryOutClear();
    Damage(left, top, right, bottom);
    ++changes;
    return pixels;
}

const std::uint32_t* ReadableBackBuffer() {
    CarryOutClear();
    return pixels;
}

bool ClearPending() { return clearPending; }

// With a clear pending, the inside of the rectangle keeps its old pixels, so the caller must write
// all of it. For rows 50 to 80 and columns 100 to 200, the fills cover 50 rows above, 100 columns
// left, 440 right and 400 rows below.
std::uint32_t* ClearAround(int left, int top, int right, int bottom) {
    ++changes;
    if (!clearPending) {
        Damage(left, top, right, bottom);
        return pixels;
    }
    clearPending = false;
    hasBase = false;
    FillBlack(pixels, top * Width);
    for (int y = top; y < bottom; ++y) {
        FillBlack(pixels + y * Width, left);
        FillBlack(pixels + y * Width + right, Width - right);
    }
    FillBlack(pixels + bottom * Width, (Height - bottom) * Width);
    return pixels;
}

void ClearBackBuffer() {
    // hasBase stays set, because the old picture is still in pixels until the clear is carried
    // out; ReplaceBase relies on that.
    clearPending = true;
    ++changes;
}

void ResetBackBuffer() {
    ClearBackBuffer();
    hasBase = false;
}

std::uint64_t BackBufferChanges() { return changes; }

std::uint32_t* ReplaceBase(const Picture& picture, const RowDamage*& damaged) {
    const bool same = clearPending && hasBase && base.version == picture.version &&
                      base.left == picture.left && base.top == picture.top;
    damaged = same ? damage[damageInUse] : nullptr;
    // The caller goes on reading the old table while new damage goes into the other one. The
    // handed-out table is reset by the next ReplaceBase.
    damageInUse ^= 1;
    for (RowDamage& row : damage[damageInUse]) row = RowDamage{Width, 0};
    clearPending = false;
    hasBase = true;
    base = picture;
    ++changes;
    return pixels;
}

}  // namespace el

namespace elDraw {

void Screen(int width, int height, int /*mode*/) {
    if (width != ScreenWidth || height != ScreenHeight) {
        elSystem::Warn("elDraw::Screen", "only 640 x 480 is supported; using it");
    }
    if (!el::screenReady) {
        el::ResetBackBuffer();
        el::screenReady = true;
    }
    if (el::AttachedSdlWindow() != nullptr) {
        el::CreateDisplay();
        // A missing font is told at start-up, with the other warnings.
        el::OpenText();
    }
    if (el::OpenAudio()) {
        el::RestAudioInBackground();
    } else {
        // Play goes on without sound; loaders still hand out handles.
    }
}

void ClearScreen() { el::ClearBackBuffer(); }

std::uint32_t ReadPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight) return 0;
    return el::FromPixel(el::ReadableBackBuffer()[y * ScreenWidth + x]);
}

void WritePixel(int x, int y, std::uint32_t colour) {
    if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight) return;
    el::WritableBackBuffer(x, y, x + 1, y + 1)[y * ScreenWidth + x] = el::ToPixel(colour);
}

const std::uint32_t* BackBuffer() { return el::ReadableBackBuffer(); }

}  // namespace elDraw
