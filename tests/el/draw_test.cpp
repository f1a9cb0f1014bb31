// 2D drawing into the back buffer and between objects, pixel by pixel.
#include <string>
#include <vector>
#include "el/testing.h"
#include "tests/el/fixture.h"

namespace eltest {
namespace {

constexpr std::uint32_t Key = elDraw::ColorKeyGreen;
const std::uint32_t Back = Rgb(10, 20, 30);

// 4 x 3 object; colour of (x, y) is Rgb(100 + x, 50 + y, 7) except the key
// pixels at (1, 0) and (2, 2).
std::vector<std::uint32_t> Pattern() {
    std::vector<std::uint32_t> c(12);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) c[y * 4 + x] = Rgb(100 + x, 50 + y, 7);
    c[0 * 4 + 1] = Key;
    c[2 * 4 + 2] = Key;
    return c;
}

std::uint32_t PatternAt(int x, int y) { return Pattern()[y * 4 + x]; }

class Draw : public ElTest {
protected:
    int LoadPattern(int bits = 24) {
        std::string path = ScratchPath("pat.bmp");
        WriteBmp(path, 4, 3, Pattern(), bits);
        elDraw::SetColorKey(Key);
        int object = elDraw::LoadObject(path.c_str(), 2);
        EXPECT_NE(object, 0) << elSystem::LastWarning();
        return object;
    }
    // Expects the pattern's source rectangle (left, top)-(right, bottom) at
    // (x, y) of the screen, key pixels showing Back, and Back everywhere else.
    void ExpectScreen(int x, int y, int left, int top, int right, int bottom) {
        for (int sy = 0; sy < elDraw::ScreenHeight; ++sy) {
            for (int sx = 0; sx < elDraw::ScreenWidth; ++sx) {
                std::uint32_t expected = Back;
                int u = sx - x + left, v = sy - y + top;
                if (u >= left && u < right && v >= top && v < bottom && u >= 0 && v >= 0 && u < 4 && v < 3 &&
                    PatternAt(u, v) != Key) {
                    expected = PatternAt(u, v);
                }
                ASSERT_EQ(elDraw::ReadPixel(sx, sy), expected) << "at " << sx << "," << sy;
            }
        }
    }
};

TEST_F(Draw, BlitSkipsKeyPixelsForEveryBmpDepth) {
    for (int bits : {8, 24, 32}) {
        SCOPED_TRACE(bits);
        elSystem::ResetState();
        elDraw::Screen(640, 480, 1);
        int object = LoadPattern(bits);
        EXPECT_EQ(elDraw::ObjectWidth(object), 4);
        EXPECT_EQ(elDraw::ObjectHeight(object), 3);
        FillScreen(Back);
        elDraw::Blit(100, 200, object, 0, 0, 4, 3);
        ExpectScreen(100, 200, 0, 0, 4, 3);
    }
}

TEST_F(Draw, BlitClipsAtEveryEdge) {
    int object = LoadPattern();
    struct Case {
        int x, y, left, top, right, bottom;
    };
    const Case cases[] = {
        {-2, 10, 0, 0, 4, 3},                          // left edge: source moves right by 2
        {10, -1, 0, 0, 4, 3},                          // top edge: source moves down by 1
        {638, 10, 0, 0, 4, 3},                         // right edge
        {10, 478, 0, 0, 4, 3},                         // bottom edge
        {-1, -2, 1, 0, 4, 3},                          // both, with a source offset
        {637, 478, 0, 0, 4, 3},                        // bottom-right corner
        {20, 20, -2, -1, 6, 5},                        // source rectangle bigger than the object
        {-10, 10, 0, 0, 4, 3},                         // wholly off screen
        {700, 10, 0, 0, 4, 3},  {10, 10, 3, 0, 1, 3},  // inverted: nothing
        {10, 10, 2, 2, 2, 3},                          // empty: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.left << "," << c.top << ","
                                        << c.right << "," << c.bottom);
        FillScreen(Back);
        elDraw::Blit(c.x, c.y, object, c.left, c.top, c.right, c.bottom);
        ExpectScreen(c.x, c.y, c.left, c.top, c.right, c.bottom);
    }
}

TEST_F(Draw, NegativeOriginMovesTheSourceRectangle) {
    int object = LoadPattern();
    FillScreen(Back);
    elDraw::Blit(-3, -1, object, 0, 0, 4, 3);
    // Only column 3 of rows 1 and 2 lands on the screen, at x 0 and y 0, 1.
    EXPECT_EQ(elDraw::ReadPixel(0, 0), PatternAt(3, 1));
    EXPECT_EQ(elDraw::ReadPixel(0, 1), PatternAt(3, 2));
    EXPECT_EQ(elDraw::ReadPixel(1, 0), Back);
    EXPECT_EQ(elDraw::ReadPixel(0, 2), Back);
}

TEST_F(Draw, BlitToObjectKeysAndClipsLikeBlit) {
    int source = LoadPattern();
    elDraw::SetColorKey(Rgb(1, 2, 3));  // the destination's own key plays no part
    int target = elDraw::CreateObject(5, 4, 2);
    ASSERT_NE(target, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) elDraw::WriteObjectPixel(target, x, y, Back);
    elDraw::BlitToObject(target, -1, 2, source, 0, 0, 4, 3);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            std::uint32_t expected = Back;
            int u = x + 1, v = y - 2;
            if (u < 4 && v >= 0 && v < 3 && PatternAt(u, v) != Key) expected = PatternAt(u, v);
            EXPECT_EQ(elDraw::ReadObjectPixel(target, x, y), expected) << x << "," << y;
        }
    }
    // The destination keeps its own key: green in it is drawn, its own key is not.
    elDraw::WriteObjectPixel(target, 0, 0, Key);
    elDraw::WriteObjectPixel(target, 1, 0, Rgb(1, 2, 3));
    FillScreen(Back);
    elDraw::Blit(0, 0, target, 0, 0, 5, 4);
    EXPECT_EQ(elDraw::ReadPixel(0, 0), Key);
    EXPECT_EQ(elDraw::ReadPixel(1, 0), Back);
    EXPECT_EQ(elDraw::ReadPixel(1, 2), PatternAt(2, 0));
}

// Blits skip rows without a key pixel wholesale, from a note of which rows
// hold one; every change to an object's pixels must renew that note.
TEST_F(Draw, KeyPixelsWrittenIntoAnObjectAreSkippedAtTheNextBlit) {
    const std::uint32_t plain = Rgb(200, 100, 50);
    struct Case {
        const char* change;
    } cases[] = {{"pixel write"}, {"blit into it"}, {"clear"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        elDraw::SetColorKey(c.change[0] == 'c' ? 0 : Key);  // clearing gives colour 0
        const int object = elDraw::CreateObject(3, 2, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) elDraw::WriteObjectPixel(object, x, y, plain);
        FillScreen(Back);
        elDraw::Blit(0, 0, object, 0, 0, 3, 2);  // rows noted: no key pixel in either
        ASSERT_EQ(elDraw::ReadPixel(1, 1), plain);
        if (c.change[0] == 'p') {
            elDraw::WriteObjectPixel(object, 1, 1, Key);
        } else if (c.change[0] == 'b') {
            elDraw::SetColorKey(Rgb(1, 2, 3));
            const int carrier = elDraw::CreateObject(1, 1, 2);  // copies green as a colour
            elDraw::WriteObjectPixel(carrier, 0, 0, Key);
            elDraw::BlitToObject(object, 1, 1, carrier, 0, 0, 1, 1);
        } else {
            elDraw::ClearObject(object);
        }
        FillScreen(Back);
        elDraw::Blit(0, 0, object, 0, 0, 3, 2);
        EXPECT_EQ(elDraw::ReadPixel(1, 1), Back);
        EXPECT_EQ(elDraw::ReadPixel(0, 1), c.change[0] == 'c' ? Back : plain);
    }
}

TEST_F(Draw, ObjectKeepsTheKeyCurrentAtCreation) {
    elDraw::SetColorKey(Rgb(9, 9, 9));
    int object = elDraw::CreateObject(2, 1, 2);
    elDraw::SetColorKey(Key);
    elDraw::WriteObjectPixel(object, 0, 0, Rgb(9, 9, 9));
    elDraw::WriteObjectPixel(object, 1, 0, Key);
    FillScreen(Back);
    elDraw::Blit(0, 0, object, 0, 0, 2, 1);
    EXPECT_EQ(elDraw::ReadPixel(0, 0), Back);
    EXPECT_EQ(elDraw::ReadPixel(1, 0), Key);
}

TEST_F(Draw, CreateAndClearObjectGiveColourZero) {
    int object = LoadPattern();
    elDraw::ClearObject(object);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(elDraw::ReadObjectPixel(object, x, y), 0u);
    int blank = elDraw::CreateObject(3, 3, 2);
    EXPECT_EQ(elDraw::ReadObjectPixel(blank, 2, 2), 0u);
    EXPECT_EQ(elDraw::CreateObject(0, 5, 2), 0);
    EXPECT_EQ(elDraw::CreateObject(5, -1, 2), 0);
}

TEST_F(Draw, ClearScreenIsBlack) {
    FillScreen(Back);
    elDraw::ClearScreen();
    EXPECT_EQ(elDraw::ReadPixel(0, 0), 0u);
    EXPECT_EQ(elDraw::ReadPixel(639, 479), 0u);
    EXPECT_EQ(elDraw::BackBuffer()[0] & 0xFFFFFFu, 0u);
}

TEST_F(Draw, RectangleFillsAndDrawsTheOutlineInside) {
    const std::uint32_t fill = Rgb(1, 2, 3), line = Rgb(200, 100, 50);
    FillScreen(Back);
    elDraw::Rectangle(10, 20, 18, 27, fill, line, 2);
    for (int y = 15; y < 32; ++y) {
        for (int x = 5; x < 23; ++x) {
            std::uint32_t expected = Back;
            if (x >= 10 && x < 18 && y >= 20 && y < 27) {
                bool edge = x < 12 || x >= 16 || y < 22 || y >= 25;
                expected = edge ? line : fill;
            }
            ASSERT_EQ(elDraw::ReadPixel(x, y), expected) << x << "," << y;
        }
    }
    // Clipped: the parts on screen are drawn, nothing wraps around.
    FillScreen(Back);
    elDraw::Rectangle(-5, -5, 3, 3, fill, line, 1);
    EXPECT_EQ(elDraw::ReadPixel(0, 0), fill);
    EXPECT_EQ(elDraw::ReadPixel(2, 2), line);
    EXPECT_EQ(elDraw::ReadPixel(3, 3), Back);
    EXPECT_EQ(elDraw::ReadPixel(639, 0), Back);
    elDraw::Rectangle(630, 470, 700, 500, fill, line, 1);
    EXPECT_EQ(elDraw::ReadPixel(630, 470), line);
    EXPECT_EQ(elDraw::ReadPixel(639, 479), fill);
    // Inverted draws nothing; the game's full-screen black rectangle covers all.
    FillScreen(Back);
    elDraw::Rectangle(20, 20, 10, 30, fill, line, 1);
    EXPECT_EQ(elDraw::ReadPixel(15, 25), Back);
    elDraw::Rectangle(0, 0, 640, 480, 0, 0, 1);
    EXPECT_EQ(elDraw::ReadPixel(0, 0), 0u);
    EXPECT_EQ(elDraw::ReadPixel(320, 240), 0u);
}

TEST_F(Draw, TextIsWhiteOnANavyBoxAtTheGivenCorner) {
    FillScreen(Back);
    elDraw::Text(100, 50, "(%d)H", 42);
    const std::uint32_t navy = Rgb(0, 0, 128);
    int minX = 640, minY = 480, maxX = -1, maxY = -1;
    bool white = false;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            std::uint32_t c = elDraw::ReadPixel(x, y);
            if (c == Back) continue;
            minX = std::min(minX, x), minY = std::min(minY, y);
            maxX = std::max(maxX, x), maxY = std::max(maxY, y);
            // Box or white text blended over the box: red equals green, blue at least 128.
            ASSERT_EQ(Red(c), Green(c)) << x << "," << y;
            ASSERT_GE(Blue(c), 128u) << x << "," << y;
            if (c == Rgb(255, 255, 255)) white = true;
        }
    }
    EXPECT_EQ(minX, 100);
    EXPECT_EQ(minY, 50);
    EXPECT_TRUE(white);
    EXPECT_EQ(elDraw::ReadPixel(100, 50), navy);
    const int height = maxY - minY + 1;
    EXPECT_GE(height, 11);
    EXPECT_LE(height, 18);
    EXPECT_GE(maxX - minX + 1, 4 * 3);  // five glyphs of a 12-pixel face
    // The box is exactly a rectangle: every pixel inside it was touched.
    for (int y = minY; y <= maxY; ++y)
        for (int x = minX; x <= maxX; ++x) ASSERT_NE(elDraw::ReadPixel(x, y), Back);

    // A second draw of the same text from the glyph cache gives the same picture.
    std::vector<std::uint32_t> first(elDraw::BackBuffer(), elDraw::BackBuffer() + 640 * 480);
    elDraw::Text(100, 50, "(%d)H", 42);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), elDraw::BackBuffer()));

    // Clipped at the screen's corner without harm.
    elDraw::Text(635, 475, "long text %s", "clipped");
    EXPECT_NE(elDraw::ReadPixel(639, 479), Back);
    elDraw::Text(-20, -5, "%s", "ABCDEFGHIJ");
    EXPECT_NE(elDraw::ReadPixel(0, 0), Back);
    // Wholly off the right or bottom edge: nothing changes.
    std::vector<std::uint32_t> before(elDraw::BackBuffer(), elDraw::BackBuffer() + 640 * 480);
    elDraw::Text(640, 100, "%s", "off");
    elDraw::Text(5000, 479, "%s", "off");
    elDraw::Text(100, 480, "%s", "off");
    EXPECT_TRUE(std::equal(before.begin(), before.end(), elDraw::BackBuffer()));
}

TEST_F(Draw, TextStopsAt255Characters) {
    // The width of one character, then 600 drawn so that 255 of them end
    // mid-screen: the box ends there, not at the right edge.
    FillScreen(Back);
    elDraw::Text(0, 0, "W");
    int advance = 0;
    while (advance < 640 && elDraw::ReadPixel(advance, 0) != Back) ++advance;
    ASSERT_GT(advance, 0);
    const int end = 320;
    FillScreen(Back);
    elDraw::Text(end - 255 * advance, 0, "%s", std::string(600, 'W').c_str());
    EXPECT_NE(elDraw::ReadPixel(end - 1, 0), Back);
    for (int x = end; x < 640; ++x) ASSERT_EQ(elDraw::ReadPixel(x, 0), Back) << x;
}

TEST_F(Draw, PresentWithoutAWindowOnlyCounts) {
    int before = elDraw::PresentCount();
    elDraw::Present();
    elDraw::Present();
    EXPECT_EQ(elDraw::PresentCount(), before + 2);
}

}  // namespace
}  // namespace eltest
