// elDraw::Text on a machine without any usable font: the navy box is still
// drawn where and as large as the text would stand, with one warning.
// Its own program, so that fontconfig sees a configuration with no fonts.
#include <stdlib.h>

#include <cstdio>
#include <string>

#include "el/testing.h"
#include "tests/el/fixture.h"

namespace eltest {
namespace {

// Before anything asks fontconfig: a configuration that names no font folder.
const bool noFonts = [] {
    const std::string path = ScratchPath("fonts.conf");
    if (FILE* file = std::fopen(path.c_str(), "w")) {
        std::fputs("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n", file);
        std::fclose(file);
    }
    setenv("FONTCONFIG_FILE", path.c_str(), 1);
    return true;
}();

class TextWithoutFont : public ElTest {};

const std::uint32_t Back = Rgb(10, 20, 30);
const std::uint32_t Navy = Rgb(0, 0, 128);

// The bounding box of the pixels that are not Back; all of them must be navy.
struct Box {
    int left = 640, top = 480, right = 0, bottom = 0;
};
Box NavyBox() {
    Box box;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const std::uint32_t c = elDraw::ReadPixel(x, y);
            if (c == Back) continue;
            EXPECT_EQ(c, Navy) << x << "," << y;
            box.left = std::min(box.left, x), box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1), box.bottom = std::max(box.bottom, y + 1);
        }
    return box;
}

TEST_F(TextWithoutFont, DrawsTheBoxWithOneWarning) {
    const int warnings = elSystem::WarningCount();
    struct Case {
        const char* text;
        int x, y;
        Box box;
    } cases[] = {
        // 6 pixels a half-width character, 12 a full-width one, 12 high.
        {"(42)H", 100, 50, {100, 50, 130, 62}},
        {"\xE3\x81\x8D\xE3\x83\xBC", 10, 20, {10, 20, 34, 32}},  // two full-width kana
        {"\xEF\xBD\xB1"
         "A",
         0,
         0,
         {0, 0, 12, 12}},  // half-width kana, Latin
        {"clipped", 630, 475, {630, 475, 640, 480}},
        {"clipped", -20, -5, {0, 0, 22, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FillScreen(Back);
        elDraw::Text(c.x, c.y, "%s", c.text);
        const Box box = NavyBox();
        EXPECT_EQ(box.left, c.box.left);
        EXPECT_EQ(box.top, c.box.top);
        EXPECT_EQ(box.right, c.box.right);
        EXPECT_EQ(box.bottom, c.box.bottom);
    }
    EXPECT_EQ(elSystem::WarningCount(), warnings + 1);
    EXPECT_NE(std::string(elSystem::LastWarning()).find("elDraw::Text : "), std::string::npos);

    // The 255-character limit holds for the box too: 255 x 6 pixels.
    FillScreen(Back);
    elDraw::Text(-1000, 0, "%s", std::string(600, 'W').c_str());
    EXPECT_EQ(NavyBox().right, 255 * 6 - 1000);
}

}  // namespace
}  // namespace eltest
