// Where the picture goes on a screen, the intermediate scale it takes, and
// the sharp enlargement made on the processor.
#include "el/scaling.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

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

TEST(Scaling, LargestSharpScaleFitsTheScreen) {
    struct Case {
        int width, height;
        bool wholeOnly;
        int num, den;
    };
    const Case cases[] = {
        {1280, 720, false, 3, 2},  {1366, 768, false, 8, 5},  {1024, 768, false, 8, 5},
        {1440, 900, false, 15, 8}, {1600, 900, false, 15, 8}, {1920, 1080, false, 9, 4},
        {1280, 960, false, 2, 1},  {1280, 1024, false, 2, 1}, {1680, 1050, false, 17, 8},
        {1920, 1200, false, 5, 2}, {2560, 1440, false, 3, 1}, {3840, 2160, false, 9, 2},
        {1024, 600, false, 5, 4},  {800, 600, false, 5, 4},   {640, 480, false, 1, 1},
        {700, 1200, false, 1, 1},  {1024, 1280, false, 8, 5}, {7680, 4320, false, 8, 1},
        {320, 240, false, 0, 1},   {639, 480, false, 0, 1},   {1280, 720, true, 1, 1},
        {1920, 1080, true, 2, 1},  {1280, 960, true, 2, 1},   {600, 400, true, 0, 1},
    };
    for (const Case& c : cases) {
        const el::SharpScale scale = el::LargestSharpScale(c.width, c.height, c.wholeOnly);
        EXPECT_EQ(std::make_pair(scale.num, scale.den), std::make_pair(c.num, c.den))
            << c.width << "x" << c.height << (c.wholeOnly ? " whole" : "");
    }
}

// Every scale the choice can give, enlarged: each source column (and row) to
// a whole number of target columns, as the table of patterns says.
TEST(Scaling, SharpEnlargementMapsEachSourcePixelToItsTargetPixels) {
    // By the scale's part above the whole number: the target columns of each
    // source column of one period, at that part above 1x. A whole number n
    // adds n - 1 to each.
    struct Pattern {
        int num, den;  // of the part above the whole number
        std::vector<int> widths;
    };
    const Pattern patterns[] = {
        {0, 1, {1}},          {1, 8, {2, 1, 1, 1, 1, 1, 1, 1}}, {1, 5, {2, 1, 1, 1, 1}},
        {1, 4, {2, 1, 1, 1}}, {3, 8, {2, 1, 2, 1, 1, 2, 1, 1}}, {2, 5, {2, 1, 2, 1, 1}},
        {1, 2, {2, 1}},       {3, 5, {2, 2, 1, 2, 1}},          {5, 8, {2, 2, 1, 2, 2, 1, 2, 1}},
        {3, 4, {2, 2, 2, 1}}, {4, 5, {2, 2, 2, 2, 1}},          {7, 8, {2, 2, 2, 2, 2, 2, 2, 1}},
    };
    // The scales the choice gives on every screen up to 8x, both ways.
    std::set<std::pair<int, int>> scales;
    for (int height = 480; height <= 480 * el::MaxSharpScale + 8; height += 2) {
        for (int width : {height * 4 / 3, height * 2}) {
            const el::SharpScale scale = el::LargestSharpScale(width, height, false);
            ASSERT_GT(scale.num, 0) << width << "x" << height;
            scales.insert({scale.num, scale.den});
        }
    }
    EXPECT_EQ(scales.size(), 7u * 12u + 1u);  // every part, from 1x up to 8x
    // The source: each pixel tells its column and row.
    std::vector<std::uint32_t> source(640 * 480);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) source[y * 640 + x] = static_cast<std::uint32_t>(x | y << 16);
    }
    constexpr std::uint32_t Untouched = 0xDEADBEEFu;
    std::vector<std::uint32_t> target, expected;
    for (const auto& [num, den] : scales) {
        const int whole = num / den;
        const Pattern* pattern = nullptr;
        for (const Pattern& p : patterns) {
            if (p.num * den == (num - whole * den) * p.den) pattern = &p;
        }
        ASSERT_NE(pattern, nullptr) << num << "/" << den
                                    << ": no pattern for the part above the whole number";
        // The source column of every target column, from the table; rows
        // follow the same pattern.
        std::vector<int> from;
        for (int c = 0; c < 640; ++c) {
            const int n = pattern->widths[c % pattern->widths.size()] + whole - 1;
            for (int k = 0; k < n; ++k) from.push_back(c);
        }
        const el::SharpScale scale{num, den};
        const int width = el::ScaledWidth(scale), height = el::ScaledHeight(scale);
        ASSERT_EQ(static_cast<int>(from.size()), width) << num << "/" << den;
        ASSERT_EQ(height * 4, width * 3) << num << "/" << den;
        // The plain loop is the same for every scale: taken below 2x only.
        for (const bool vectors : {true, false}) {
            if (!vectors && num >= 2 * den) continue;
            SCOPED_TRACE(testing::Message() << num << "/" << den << (vectors ? "" : ", plain loop"));
            el::UseVectorEnlargement(vectors);
            // A column and a row beyond the picture, to see nothing written there.
            const int pitch = width + 1;
            target.assign(static_cast<std::size_t>(pitch) * (height + 1), Untouched);
            el::ScaleSharply(source.data(), scale, target.data(), pitch);
            expected.assign(static_cast<std::size_t>(pitch), Untouched);
            int wrong = 0;
            for (int y = 0; y <= height && wrong < 5; ++y) {
                // The row expected, made again when the source row changes.
                if (y == height) {
                    std::fill(expected.begin(), expected.end(), Untouched);
                } else if (y == 0 || from[y] != from[y - 1]) {
                    for (int x = 0; x < width; ++x)
                        expected[x] = static_cast<std::uint32_t>(from[x] | from[y] << 16);
                }
                const std::uint32_t* got = target.data() + static_cast<std::size_t>(y) * pitch;
                if (std::memcmp(got, expected.data(), expected.size() * sizeof expected[0]) == 0) continue;
                int x = 0;
                while (got[x] == expected[x]) ++x;
                ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << got[x] << ", expected "
                              << expected[x];
                ++wrong;
            }
        }
    }
    el::UseVectorEnlargement(true);
}

}  // namespace
