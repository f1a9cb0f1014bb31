// elDraw::Text where the only fonts are DejaVu (no Japanese-capable face):
// Latin text and digits are drawn, one warning names the missing font.
// Its own program, so that fontconfig sees that configuration from the start.
#include <stdlib.h>

#include <cstdio>
#include <string>

#include "el/testing.h"
#include "tests/el/fixture.h"

namespace eltest {
namespace {

const bool onlyDejaVu = [] {
    const std::string path = ScratchPath("dejavu.conf");
    if (FILE* file = std::fopen(path.c_str(), "w")) {
        std::fprintf(file,
                     "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                     "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
                     "  <cachedir>%s/fc-cache</cachedir>\n</fontconfig>\n",
                     ScratchDir().c_str());
        std::fclose(file);
    }
    setenv("FONTCONFIG_FILE", path.c_str(), 1);
    return true;
}();

class TextFallback : public ElTest {};

const std::uint32_t Back = Rgb(10, 20, 30);
const std::uint32_t Navy = Rgb(0, 0, 128);

// Pixels of the rectangle that are lighter than the navy box: the glyphs.
int Inked(int left, int top, int right, int bottom) {
    int inked = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (Red(elDraw::ReadPixel(x, y)) > 96) ++inked;
    return inked;
}

// The text's picture as a string of the rectangle's pixels.
std::string Picture(int left, int top, int right, int bottom) {
    std::string picture;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) picture += static_cast<char>(Red(elDraw::ReadPixel(x, y)));
    return picture;
}

TEST_F(TextFallback, DigitsAndLettersAreDrawnWithOneWarningNamingTheFont) {
    const int warnings = elSystem::WarningCount();
    struct Case {
        const char* text;
        int least;  // inked pixels at least
    } cases[] = {{"(3)", 15}, {"(0)", 15}, {"1P", 10}, {"VK_RIGHT", 30}};
    std::string three, zero;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FillScreen(Back);
        elDraw::Text(100, 50, "%s", c.text);
        EXPECT_EQ(elDraw::ReadPixel(100, 50), Navy) << "the box starts at the text's corner";
        EXPECT_GE(Inked(100, 50, 200, 66), c.least);
        if (std::string(c.text) == "(3)") three = Picture(100, 50, 130, 66);
        if (std::string(c.text) == "(0)") zero = Picture(100, 50, 130, 66);
    }
    EXPECT_NE(three, zero) << "the digits are drawn, not boxes";
    // Kana have no face here: a box of the primary face, no crash, no new warning.
    FillScreen(Back);
    elDraw::Text(10, 10, "\xE3\x81\x8D\xE3\x83\xBC");
    EXPECT_EQ(elDraw::ReadPixel(10, 10), Navy);
    EXPECT_EQ(elSystem::WarningCount(), warnings + 1);
    EXPECT_NE(std::string(elSystem::LastWarning()).find("no Japanese-capable font"), std::string::npos)
        << elSystem::LastWarning();
}

}  // namespace
}  // namespace eltest
