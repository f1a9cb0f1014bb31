// Keyed copies of objects with every kind of row (no key pixel, key pixels at
// the ends, runs of every length, key pixels everywhere), cut at every screen
// edge, over an ordinary and over a cleared screen, against a model picture.
#include <string>
#include <vector>
#include "el/testing.h"
#include "tests/el/fixture.h"

namespace eltest {
namespace {

constexpr std::uint32_t Key = elDraw::ColorKeyGreen;
const std::uint32_t Back = Rgb(10, 20, 30);
constexpr int W = elDraw::ScreenWidth, H = elDraw::ScreenHeight;

// '.' is a key pixel, anything else a colour of the pixel's own.
const std::vector<std::string> Shapes = {
    "########################################",  // no key pixel
    ".#######################################",  // key at the first pixel
    "#######################################.",  // key at the last pixel
    ".######################################.",  // both
    "#.##..###...####.....#######........####",  // runs of 1 to 8
    "#########.#################.############",  // runs of 9 and 17
    "#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.",  // key everywhere: copied pixel by pixel
    "........................................",  // nothing but key
    "################################.#######",  // a run of 32
    "########################################",
    "########################################",  // opaque rows at the end
};

std::uint32_t Colour(int x, int y) { return Rgb(1 + x, 100 + y, 200); }

// Makes the object of Shapes under the green key.
int MakeObject() {
    elDraw::SetColorKey(Key);
    const int w = static_cast<int>(Shapes[0].size()), h = static_cast<int>(Shapes.size());
    const int object = elDraw::CreateObject(w, h, 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            elDraw::WriteObjectPixel(object, x, y, Shapes[y][x] == '.' ? Key : Colour(x, y));
    return object;
}

// The model of a keyed copy into a W x H picture.
void ModelBlit(std::vector<std::uint32_t>& picture, int x, int y, int left, int top, int right, int bottom) {
    const int w = static_cast<int>(Shapes[0].size()), h = static_cast<int>(Shapes.size());
    for (int v = std::max(top, 0); v < std::min(bottom, h); ++v) {
        for (int u = std::max(left, 0); u < std::min(right, w); ++u) {
            const int sx = x + u - left, sy = y + v - top;
            if (sx < 0 || sy < 0 || sx >= W || sy >= H || Shapes[v][u] == '.') continue;
            picture[static_cast<std::size_t>(sy) * W + sx] = Colour(u, v);
        }
    }
}

void ExpectPicture(const std::vector<std::uint32_t>& picture) {
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(elDraw::ReadPixel(x, y), picture[static_cast<std::size_t>(y) * W + x])
                << "at " << x << "," << y;
}

class CopyShapes : public ElTest {};

TEST_F(CopyShapes, EveryRowKindCutAtEveryEdgeOverAnyScreen) {
    const int object = MakeObject();
    struct Case {
        int x, y, left, top, right, bottom;
    };
    const Case cases[] = {
        {100, 100, 0, 0, 40, 11},    // whole
        {-7, 50, 0, 0, 40, 11},      // cut at the left edge
        {613, 50, 0, 0, 40, 11},     // at the right edge
        {200, -4, 0, 0, 40, 11},     // at the top edge
        {200, 474, 0, 0, 40, 11},    // at the bottom edge
        {-3, -2, 0, 0, 40, 11},      // top-left corner
        {630, 475, 0, 0, 40, 11},    // bottom-right corner
        {300, 300, 3, 1, 29, 9},     // inside spans and runs, both ends
        {300, 300, 9, 4, 10, 5},     // one pixel of a run
        {300, 300, 1, 0, 39, 11},    // the key pixels at the ends left out
        {300, 300, 8, 0, 17, 11},    // ending right at a key pixel
        {-2, 300, 1, 0, 40, 11},     // source offset and the left edge together
        {300, 300, 0, 9, 40, 11},    // only the opaque rows
        {300, 300, -5, -5, 50, 20},  // source rectangle larger than the object
    };
    for (bool cleared : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (cleared ? "cleared " : "") << c.x << "," << c.y << " "
                                            << c.left << "," << c.top << "," << c.right << "," << c.bottom);
            FillScreen(Back);
            if (cleared) elDraw::ClearScreen();
            std::vector<std::uint32_t> picture(static_cast<std::size_t>(W) * H, cleared ? 0u : Back);
            elDraw::Blit(c.x, c.y, object, c.left, c.top, c.right, c.bottom);
            ModelBlit(picture, c.x, c.y, c.left, c.top, c.right, c.bottom);
            ExpectPicture(picture);
        }
    }
}

// An opaque full-screen copy after a clear writes every pixel, the key pixels
// black; after a partial draw the partial draw stays under its key pixels.
TEST_F(CopyShapes, FullScreenCopyAfterAClearAndAfterAPartialDraw) {
    elDraw::SetColorKey(Key);
    const int screen = elDraw::CreateObject(W, H, 2);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool key = (x == 0 || x == W - 1 || (x * 7 + y * 3) % 61 == 0) && y % 2 == 0;
            elDraw::WriteObjectPixel(screen, x, y, key ? Key : Rgb(x & 0xFF, y & 0xFF, 9));
        }
    const std::uint32_t box = Rgb(200, 100, 50);
    struct Case {
        const char* before;
    } cases[] = {{"clear"}, {"clear, then a rectangle"}, {"clear, then a pixel"}, {"nothing"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        const std::string before = c.before;
        FillScreen(Back);
        std::uint32_t under = Back;
        if (before != "nothing") {
            elDraw::ClearScreen();
            under = 0;
        }
        if (before == "clear, then a rectangle") elDraw::Rectangle(0, 0, 20, 20, box, box, 0);
        if (before == "clear, then a pixel") elDraw::WritePixel(W - 1, H - 2, box);
        elDraw::Blit(0, 0, screen, 0, 0, W, H);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                std::uint32_t expected = elDraw::ReadObjectPixel(screen, x, y);
                if (expected == Key) {
                    expected = under;
                    if (before == "clear, then a rectangle" && x < 20 && y < 20) expected = box;
                    if (before == "clear, then a pixel" && x == W - 1 && y == H - 2) expected = box;
                }
                ASSERT_EQ(elDraw::ReadPixel(x, y), expected) << x << "," << y;
            }
        }
    }
}

// After a clear, a partial draw leaves the rest of the screen black: the
// clear is carried out around whatever is drawn first.
TEST_F(CopyShapes, PartialDrawsAfterAClearLeaveTheRestBlack) {
    const int object = MakeObject();
    struct Case {
        const char* draw;
    } cases[] = {{"blit"}, {"rectangle"}, {"text"}, {"read"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        const std::string draw = c.draw;
        FillScreen(Back);
        elDraw::ClearScreen();
        std::vector<std::uint32_t> picture(static_cast<std::size_t>(W) * H, 0u);
        if (draw == "blit") {
            elDraw::Blit(320, 240, object, 0, 0, 40, 11);
            ModelBlit(picture, 320, 240, 0, 0, 40, 11);
        } else if (draw == "rectangle") {
            elDraw::Rectangle(630, 5, 700, 9, Back, Back, 0);
            for (int y = 5; y < 9; ++y)
                for (int x = 630; x < W; ++x) picture[static_cast<std::size_t>(y) * W + x] = Back;
        } else if (draw == "text") {
            elDraw::Text(600, 470, "%s", "edge");
            // Only the text's box differs from black; checked below by count.
            int drawn = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    if (elDraw::ReadPixel(x, y) == 0u) continue;
                    ++drawn;
                    ASSERT_GE(x, 600);
                    ASSERT_GE(y, 470);
                }
            EXPECT_GT(drawn, 0);
            continue;
        }
        ExpectPicture(picture);
    }
}

// Frame after frame of a clear, one full-screen copy and a few small draws:
// el puts back only what the last frames drew over. Each frame must equal
// the same frame drawn from a fully cleared screen.
TEST_F(CopyShapes, RepeatedFramesEqualFramesDrawnFromScratch) {
    const int small = MakeObject();
    elDraw::SetColorKey(Key);
    const int backdrop = elDraw::CreateObject(W + 8, H + 4, 2);
    for (int y = 0; y < H + 4; ++y)
        for (int x = 0; x < W + 8; ++x)
            elDraw::WriteObjectPixel(backdrop, x, y,
                                     (x * 5 + y * 3) % 97 == 0 ? Key : Rgb(x & 0xFF, y & 0xFF, 77));
    std::vector<std::uint32_t> texels(64, Rgb(250, 250, 250));
    texels[9] = 0;  // transparent under the flat's key
    WriteBmp(ScratchPath("f.bmp"), 8, 8, texels);
    el4D::SetColorKey(0, 0, 0);
    const int flat = el4D::Flat::Load(ScratchPath("f.bmp").substr(0).c_str(), 1);
    ASSERT_NE(flat, 0) << elSystem::LastWarning();

    struct Frame {
        int left;            // source column of the full-screen copy
        int draws;           // which small draws follow, by bit
        int at;              // where they go
        const char* before;  // what happens before the full-screen copy
    };
    const Frame frames[] = {
        {0, 1, 100, ""},      {0, 1 | 2, 300, ""},     {0, 4 | 8, -3, ""},   {0, 16 | 32, 620, ""},
        {0, 0, 0, ""},        {0, 1 | 16, 470, ""},    {0, 1, 10, "change"}, {0, 2, 200, ""},
        {4, 1 | 4, 50, ""},   {4, 0, 0, ""},           {0, 8, 5, "pixel"},   {0, 1, 64, "no clear"},
        {0, 32 | 1, 400, ""}, {0, 2 | 4, 600, "read"}, {0, 1, 90, ""},
    };
    const std::uint32_t original = elDraw::ReadObjectPixel(backdrop, 11, 11);
    auto frame = [&](const Frame& f, bool scratch) {
        const std::string before = f.before;
        if (before == "change") elDraw::WriteObjectPixel(backdrop, 11, 11, Rgb(1, 1, 1));
        if (before != "no clear") elDraw::ClearScreen();
        if (scratch || before == "read") (void)elDraw::ReadPixel(0, 0);  // the clear carried out
        if (before == "pixel") elDraw::WritePixel(f.at, f.at, Rgb(3, 3, 3));
        elDraw::Blit(0, 0, backdrop, f.left, 2, f.left + W, 2 + H);
        if (f.draws & 1) elDraw::Blit(f.at, f.at / 2, small, 0, 0, 40, 11);
        if (f.draws & 2) elDraw::Rectangle(f.at - 10, 30, f.at + 7, 44, Rgb(9, 8, 7), Rgb(1, 2, 3), 1);
        if (f.draws & 4) elDraw::Text(f.at, 460, "%d", f.at);
        if (f.draws & 8) elDraw::WritePixel(f.at + 3, 479, Rgb(200, 0, 0));
        if (f.draws & 16) el4D::Flat::Draw(static_cast<float>(f.at), 100.0f, flat);
        if (f.draws & 32) elDraw::Blit(f.at, 470, small, 30, 0, 40, 11);
    };
    // Each frame from a fully cleared screen first, then all of them in a row.
    std::vector<std::vector<std::uint32_t>> expected;
    for (const Frame& f : frames) {
        frame(f, true);
        expected.emplace_back(elDraw::BackBuffer(), elDraw::BackBuffer() + W * H);
    }
    elDraw::WriteObjectPixel(backdrop, 11, 11, original);
    for (std::size_t n = 0; n < std::size(frames); ++n) {
        const Frame& f = frames[n];
        SCOPED_TRACE(testing::Message()
                     << "frame " << n << " at " << f.at << " draws " << f.draws << " " << f.before);
        frame(f, false);
        const std::uint32_t* shown = elDraw::BackBuffer();
        for (int i = 0; i < W * H; ++i) ASSERT_EQ(shown[i], expected[n][i]) << "at " << i % W << "," << i / W;
    }
}

// Frames of a clear, the same backdrop and opaque squares, keyed copies,
// fills and changes of the objects, as a match draws them: el puts back
// only what the frames before drew over, and only where this frame does
// not cover it. Squares share rows with gaps between them, straddle the
// 64-column words of the damage, stay, move and go. Each frame must equal
// the same frame drawn from a fully cleared screen.
TEST_F(CopyShapes, PutBackUnderEveryKindOfDrawEqualsFramesDrawnFromScratch) {
    const int keyed = MakeObject();
    elDraw::SetColorKey(Key);
    const int backdrop = elDraw::CreateObject(W, H, 2);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            elDraw::WriteObjectPixel(backdrop, x, y,
                                     (x * 3 + y * 7) % 89 == 0 ? Key : Rgb(x & 0xFF, y & 0xFF, 40));
    const int square = elDraw::CreateObject(32, 32, 2);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) elDraw::WriteObjectPixel(square, x, y, Rgb(200, x * 8, y * 8));

    enum Kind { Square, Keyed, Fill, ChangeBackdrop, NewObject };
    struct Draw {
        Kind kind;
        int x, y;
        std::uint32_t was = 0;  // a changed pixel's colour before the frames
    };
    struct Frame {
        const char* what;
        std::vector<Draw> draws;
        bool read = true;  // else the next frame starts before anything read this one
    };
    const std::vector<Frame> frames = {
        {"two squares in one row, a gap between", {{Square, 10, 100}, {Square, 200, 100}}},
        {"the second gone, the first stays", {{Square, 10, 100}}},
        {"squares straddling words, overlapping", {{Square, 50, 40}, {Square, 70, 50}, {Square, 600, 460}}},
        {"keyed copies where the squares were", {{Keyed, 55, 45}, {Keyed, 600, 465}, {Square, 300, 300}}},
        {"a square under a keyed copy", {{Square, 300, 300}, {Keyed, 290, 310}, {Square, 10, 101}}},
        {"fills over part of the last squares", {{Fill, 305, 290}, {Square, 12, 99}}},
        {"nothing but the backdrop", {}},
        {"squares cut at the edges", {{Square, -10, -10}, {Square, 625, 200}, {Square, 100, 470}}},
        {"the backdrop changed where a square was", {{Square, 100, 470}, {ChangeBackdrop, 630, 210}}},
        {"a square, then the backdrop changed under the one before",
         {{Square, 5, 5}, {ChangeBackdrop, 110, 475}}},
        {"an object made while drawing", {{Square, 5, 5}, {NewObject, 0, 0}, {Keyed, 3, 3}}},
        {"one square moved by one column", {{Square, 6, 5}}},
        {"squares never read", {{Square, 400, 200}, {Keyed, 450, 250}}, false},
        {"the frame after an unread one", {{Square, 300, 100}}},
    };
    int changes = 0;
    auto draw = [&](const Frame& f, bool scratch) {
        elDraw::ClearScreen();
        if (scratch) (void)elDraw::ReadPixel(0, 0);  // the clear carried out: nothing to put back
        elDraw::Blit(0, 0, backdrop, 0, 0, W, H);
        for (const Draw& d : f.draws) {
            switch (d.kind) {
            case Square: elDraw::Blit(d.x, d.y, square, 0, 0, 32, 32); break;
            case Keyed: elDraw::Blit(d.x, d.y, keyed, 0, 0, 40, 11); break;
            case Fill: elDraw::Rectangle(d.x, d.y, d.x + 17, d.y + 9, Rgb(9, 8, 7), Rgb(1, 2, 3), 1); break;
            case ChangeBackdrop:
                elDraw::WriteObjectPixel(backdrop, d.x, d.y, Rgb(1, 2, ++changes & 0xFF));
                break;
            case NewObject: (void)elDraw::CreateObject(1, 1, 2); break;
            }
        }
    };
    // The backdrop as it was, so that both runs see the same changes.
    std::vector<Draw> changed;
    for (const Frame& f : frames) {
        for (const Draw& d : f.draws) {
            if (d.kind == ChangeBackdrop)
                changed.push_back({ChangeBackdrop, d.x, d.y, elDraw::ReadObjectPixel(backdrop, d.x, d.y)});
        }
    }
    std::vector<std::vector<std::uint32_t>> expected;
    for (const Frame& f : frames) {
        draw(f, true);
        expected.emplace_back(elDraw::BackBuffer(), elDraw::BackBuffer() + W * H);
    }
    for (const Draw& d : changed) elDraw::WriteObjectPixel(backdrop, d.x, d.y, d.was);
    changes = 0;
    for (std::size_t n = 0; n < frames.size(); ++n) {
        SCOPED_TRACE(testing::Message() << "frame " << n << ": " << frames[n].what);
        draw(frames[n], false);
        if (!frames[n].read) continue;
        const std::uint32_t* shown = elDraw::BackBuffer();
        for (int i = 0; i < W * H; ++i) ASSERT_EQ(shown[i], expected[n][i]) << "at " << i % W << "," << i / W;
    }
}

}  // namespace
}  // namespace eltest
