// elDraw::Screen and the 640 x 480 back buffer: its deferred clear, the
// damage drawn over its base picture and the deferred putting back of it.
#include <algorithm>
#include "el/draw.h"
#include "el/internal.h"
#include "el/pixel_rows.h"
#include "el/system.h"
#include "el/testing.h"

namespace el {
namespace {
constexpr int Width = elDraw::ScreenWidth;
constexpr int Height = elDraw::ScreenHeight;
// Columns of a row as bits, bit x for column x: what was drawn over since
// the base was laid, or what of the base is still to be put back. Separate
// draws in one row stay separate, so that only what was drawn over is put
// back.
constexpr int DamageWords = 640 / 64;
struct RowDamage {
    std::uint64_t words[DamageWords];
};
// The first column at or after `from` whose bit is set (set) or clear
// (!set), or 640 when there is none.
int NextDamageBit(const RowDamage& row, int from, bool set) {
    for (int w = from / 64; w < DamageWords; ++w, from = w * 64) {
        const std::uint64_t bits = (set ? row.words[w] : ~row.words[w]) >> (from % 64);
        if (bits != 0) return from + __builtin_ctzll(bits);
    }
    return DamageWords * 64;
}
static_assert(DamageWords * 64 == Width);
// Whole cache lines: a row of a copy starting at a multiple of 16 pixels
// writes whole lines, whatever the link puts before the buffer.
alignas(64) std::uint32_t pixels[Width * Height];
bool clearPending = false;
std::uint64_t changes = 0;

bool hasBase = false;
Picture base = {0, 0, 0};
// Per row, the columns drawn over since the base was laid; rows
// [damageTop, damageBottom) hold all of them. A draw only notes its
// rectangle; the rectangles are marked in the rows when the list is full
// and when the next base is laid, so that no draw waits on the table.
// Word w of row y's bits is damage[w][y]: the rows of one word lie side
// by side, so that marking a rectangle is a run of vector operations.
std::uint64_t damage[DamageWords][Height];
int damageTop = Height, damageBottom = 0;
struct DamageRect {
    std::int16_t left, top, right, bottom;
};
constexpr int MaxDamageRects = 512;
DamageRect damageRects[MaxDamageRects];
int damageRectCount = 0;
// Per row (row by row, as it is read), the columns of the base still to be put back (drawn over in the
// frames before, written by nothing since), within rows [pendingTop,
// pendingBottom); and where they come from.
RowDamage pending[Height];
// Whether a row may have pending columns (false: it has none).
bool rowPending[Height];
bool anyPending = false;
int pendingTop = Height, pendingBottom = 0;
PutBackBase putBackBase = nullptr;
const void* putBackSource = nullptr;

// The columns [left, right) (0 <= left < right <= Width) as bits: words
// first..last hold them, the others are 0.
struct Columns {
    int first, last;
    RowDamage bits;
};

Columns ColumnsOf(int left, int right) {
    Columns c{left / 64, (right - 1) / 64, RowDamage{}};
    for (int w = c.first; w <= c.last; ++w) {
        const int lo = std::max(left - 64 * w, 0), hi = std::min(right - 64 * w, 64);  // [lo, hi)
        const std::uint64_t below = hi == 64 ? ~0ull : (1ull << hi) - 1;
        c.bits.words[w] = below & ~((1ull << lo) - 1);
    }
    return c;
}

// Outside [pendingTop, pendingBottom) every row of pending is 0.
void DropPending() {
    for (int y = pendingTop; y < pendingBottom; ++y) {
        pending[y] = RowDamage{};
        rowPending[y] = false;
    }
    anyPending = false;
    pendingTop = Height;
    pendingBottom = 0;
}

bool Equal(const RowDamage& a, const RowDamage& b) {
    for (int w = 0; w < DamageWords; ++w) {
        if (a.words[w] != b.words[w]) return false;
    }
    return true;
}

// Puts back what is pending in rows [top, bottom): each run of columns, in
// rows whose pending columns are equal, as one rectangle.
void PutBackRows(int top, int bottom) {
    top = std::max(top, pendingTop);
    bottom = std::min(bottom, pendingBottom);
    for (int y = top; y < bottom;) {
        if (!rowPending[y]) {
            ++y;
            continue;
        }
        const RowDamage row = pending[y];
        int end = y + 1;
        while (end < bottom && rowPending[end] && Equal(pending[end], row)) ++end;
        for (int r = y; r < end; ++r) {
            pending[r] = RowDamage{};
            rowPending[r] = false;
        }
        for (int x = NextDamageBit(row, 0, true); x < Width;) {
            const int stop = NextDamageBit(row, x, false);
            putBackBase(putBackSource, base, pixels, x, y, stop - x, end - y);
            x = stop < Width ? NextDamageBit(row, stop, true) : Width;
        }
        y = end;
    }
}

void PutBackAll() {
    if (!anyPending) return;
    PutBackRows(0, Height);
    DropPending();
}

EL_VECTOR_CLONES void FillBlack(std::uint32_t* d, int n) { FillPixels(d, n, Opaque); }

void CarryOutClear() {
    if (!clearPending) return;
    FillBlack(pixels, Width * Height);
    clearPending = false;
    hasBase = false;
    DropPending();
}

// Marks the noted rectangles in the rows.
EL_VECTOR_CLONES void MarkDamage() {
    for (int i = 0; i < damageRectCount; ++i) {
        const DamageRect& r = damageRects[i];
        const Columns c = ColumnsOf(r.left, r.right);
        damageTop = std::min<int>(damageTop, r.top);
        damageBottom = std::max<int>(damageBottom, r.bottom);
        for (int w = c.first; w <= c.last; ++w) {
            for (int y = r.top; y < r.bottom; ++y) damage[w][y] |= c.bits.words[w];
        }
    }
    damageRectCount = 0;
}

// The rectangle (inside the screen, not empty) drawn over.
void Damage(int left, int top, int right, int bottom) {
    if (!hasBase) return;
    if (damageRectCount == MaxDamageRects) MarkDamage();
    damageRects[damageRectCount++] =
        DamageRect{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                   static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom)};
}
}  // namespace

bool screenReady = false;

std::uint32_t* WritableBackBuffer(int left, int top, int right, int bottom) {
    CarryOutClear();
    ++changes;
    if (left >= right || top >= bottom) return pixels;
    // What is pending in these rows goes back whole, not only under the
    // draw: wide rectangles instead of many small ones, and it would be
    // put back before the upload anyway.
    if (anyPending) PutBackRows(top, bottom);
    Damage(left, top, right, bottom);
    return pixels;
}

std::uint32_t* OverwrittenBackBuffer(int left, int top, int right, int bottom) {
    CarryOutClear();
    ++changes;
    if (left >= right || top >= bottom) return pixels;
    if (anyPending) {
        // Nothing under the draw need be put back.
        const Columns c = ColumnsOf(left, right);
        const int from = std::max(top, pendingTop), to = std::min(bottom, pendingBottom);
        for (int y = from; y < to; ++y) {
            for (int w = c.first; w <= c.last; ++w) pending[y].words[w] &= ~c.bits.words[w];
        }
    }
    Damage(left, top, right, bottom);
    return pixels;
}

const std::uint32_t* ReadableBackBuffer() {
    CarryOutClear();
    PutBackAll();
    return pixels;
}

void SettleBackBuffer() { PutBackAll(); }

bool ClearPending() { return clearPending; }

std::uint32_t* ClearAround(int left, int top, int right, int bottom) {
    if (!clearPending) return WritableBackBuffer(left, top, right, bottom);
    ++changes;
    clearPending = false;
    hasBase = false;
    DropPending();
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
    DropPending();
}

std::uint64_t BackBufferChanges() { return changes; }

std::uint32_t* ReplaceBase(const Picture& picture, PutBackBase putBack, const void* source, bool& same) {
    same = clearPending && hasBase && base.version == picture.version && base.left == picture.left &&
           base.top == picture.top;
    if (!same) DropPending();
    MarkDamage();
    // To be put back: what was drawn over since the base was laid, and what
    // of the frames before is still to be put back.
    if (same && damageTop < damageBottom) {
        for (int y = damageTop; y < damageBottom; ++y) {
            std::uint64_t any = 0;
            for (int w = 0; w < DamageWords; ++w) any |= pending[y].words[w] |= damage[w][y];
            rowPending[y] = any != 0;
        }
        pendingTop = std::min(pendingTop, damageTop);
        pendingBottom = std::max(pendingBottom, damageBottom);
        anyPending = true;
    }
    for (auto& word : damage) {
        for (int y = damageTop; y < damageBottom; ++y) word[y] = 0;
    }
    damageTop = Height;
    damageBottom = 0;
    putBackBase = putBack;
    putBackSource = source;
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
