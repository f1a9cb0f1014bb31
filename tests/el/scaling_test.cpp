// Where the picture goes on a screen, and the intermediate scale it takes.
#include "el/scaling.h"

#include <gtest/gtest.h>

namespace {

// Runs a table of screen sizes through both placements and compares position and size field by
// field with the expected rectangles. SharpStep is then given the fill rectangle just computed,
// not the table's, so a wrong fill can fail the step check as well.
TEST(Scaling, PlacementsAndSharpSteps) {
    struct Case {
        int width, height;
        SDL_Rect whole, fill;
        int step;  // of the fill placement
    };
    // For 1366 x 768 the whole factor is 1, leaving margins of 363 and 144, while the fill takes
    // the full height: 768 * 4 / 3 = 1024 wide, at 171. Its scale of 1024 / 640 = 1.6 gives step
    // 2; whole multiples of 640 give 0.
    const Case cases[] = {
        {1280, 720, {320, 120, 640, 480}, {160, 0, 960, 720}, 2},
        {1366, 768, {363, 144, 640, 480}, {171, 0, 1024, 768}, 2},
        {1920, 1080, {320, 60, 1280, 960}, {240, 0, 1440, 1080}, 3},
        {1280, 960, {0, 0, 1280, 960}, {0, 0, 1280, 960}, 0},
        {640, 480, {0, 0, 640, 480}, {0, 0, 640, 480}, 0},
        {2560, 1440, {320, 0, 1920, 1440}, {320, 0, 1920, 1440}, 0},
        {1024, 1280, {192, 400, 640, 480}, {0, 256, 1024, 768}, 2},  // narrower than 4:3: full width
        {320, 240, {0, 0, 320, 240}, {0, 0, 320, 240}, 1},           // below 1x: shrunk, smoothly
    };
    for (const Case& c : cases) {
        const SDL_Rect whole = el::WholeScalePlacement(c.width, c.height);
        const SDL_Rect fill = el::FillPlacement(c.width, c.height);
        const auto same = [](const SDL_Rect& a, const SDL_Rect& b) {
            return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
        };
        EXPECT_TRUE(same(whole, c.whole)) << c.width << "x" << c.height << ": whole " << whole.x << ","
                                          << whole.y << " " << whole.w << "x" << whole.h;
        EXPECT_TRUE(same(fill, c.fill)) << c.width << "x" << c.height << ": fill " << fill.x << "," << fill.y
                                        << " " << fill.w << "x" << fill.h;
        EXPECT_EQ(el::SharpStep(fill), c.step) << c.width << "x" << c.height;
    }
}

}  // namespace
