// Flats: transparency mask, blend modes, orientation, stretching, scenes.
#include <string>
#include <vector>
#include "el/testing.h"
#include "tests/el/fixture.h"

namespace eltest {
namespace {

// Small BMPs are written to the scratch folder, loaded as flats, drawn into the back buffer and
// judged by reading single pixels back. The blend chosen with SetBlend carries over to later
// draws, while opacities, orientation and the stretch rectangle are set through a flat's handle.
// Back is the usual background: its blue of 200 differs from the 30 in the numbered texels, so an
// untouched pixel cannot pass for a drawn one.
const std::uint32_t Back = Rgb(100, 50, 200);

// Inside these tests a bare Flat means this fixture, so the library's functions must be written
// with el4D:: in front.
class Flat : public ElTest {
protected:
    // Colours run row by row from the top left. The file name is fixed, so a second call in one
    // test overwrites the first BMP. A failed load is recorded but the test goes on with handle 0,
    // because gtest's ASSERT macros cannot be used in a function that returns a value.
    int LoadFlat(int width, int height, const std::vector<std::uint32_t>& colours) {
        std::string path = ScratchPath("flat.bmp");
        WriteBmp(path, width, height, colours);
        int flat = el4D::Flat::Load(path.c_str(), 1);
        EXPECT_NE(flat, 0) << elSystem::LastWarning();
        return flat;
    }
    // 4 x 2 flat with a different colour in every texel, none black.
    int LoadNumbered() {
        std::vector<std::uint32_t> c(8);
        // Index 5, for example, is column 1 of row 1 and gets Rgb(50, 120, 30).
        for (int i = 0; i < 8; ++i) c[i] = Colour(i % 4, i / 4);
        return LoadFlat(4, 2, c);
    }
    // Red tells the column (10, 50, 90, 130) and green the row (20, 120), so one pixel read back
    // shows which texel landed there.
    static std::uint32_t Colour(int x, int y) { return Rgb(10 + x * 40, 20 + y * 100, 30); }
};

TEST_F(Flat, BlackKeyIsFullyTransparentAllElseOpaque) {
    // dark is one step of red away from the black key, so a key test with any tolerance would
    // wrongly hide it.
    const std::uint32_t red = Rgb(255, 0, 0), dark = Rgb(1, 0, 0);
    int flat = LoadFlat(3, 1, {red, 0, dark});
    EXPECT_EQ(el4D::Flat::Width(flat), 3);
    EXPECT_EQ(el4D::Flat::Height(flat), 1);
    for (int blend : {1, 2, 3}) {
        SCOPED_TRACE(blend);
        FillScreen(Back);
        el4D::SetBlend(blend);
        el4D::Flat::Draw(10, 10, flat);
        EXPECT_EQ(elDraw::ReadPixel(11, 10), Back);
        // Blend 3 adds to the background, so the drawn pixels would not equal the texels: red over
        // Back gives Rgb(255, 50, 200).
        if (blend != 3) {
            EXPECT_EQ(elDraw::ReadPixel(10, 10), red);
            EXPECT_EQ(elDraw::ReadPixel(12, 10), dark);  // near black is opaque
        }
    }
}

TEST_F(Flat, KeyIsTakenAtLoadTime) {
    el4D::SetColorKey(1.0f, 0.0f, 0.0f);
    int flat = LoadFlat(2, 1, {Rgb(255, 0, 0), 0});
    // The key goes back to black before the draw. Were it looked up while drawing, the two
    // expectations below would swap: red would show and black would vanish.
    el4D::SetColorKey(0, 0, 0);
    FillScreen(Back);
    el4D::Flat::Draw(0, 0, flat);
    EXPECT_EQ(elDraw::ReadPixel(0, 0), Back);
    EXPECT_EQ(elDraw::ReadPixel(1, 0), 0u);
}

TEST_F(Flat, AlphaBlendAtHalfGivesTheMean) {
    const std::uint32_t colour = Rgb(201, 150, 3);
    int flat = LoadFlat(2, 2, {colour, colour, colour, colour});
    FillScreen(Back);
    el4D::SetBlend(2);
    el4D::Flat::SetAlpha(flat, 0.5f, 0.5f, 0.5f, 0.5f);
    el4D::Flat::Draw(5, 5, flat);
    std::uint32_t c = elDraw::ReadPixel(6, 6);
    // The exact means are 150.5, 100 and 101.5; the tolerance of 1 accepts rounding either way.
    EXPECT_NEAR(Red(c), (201 + 100) / 2.0, 1);
    EXPECT_NEAR(Green(c), (150 + 50) / 2.0, 1);
    EXPECT_NEAR(Blue(c), (3 + 200) / 2.0, 1);
    // Full opacity replaces the old pixel.
    el4D::Flat::SetAlpha(flat, 1, 1, 1, 1);
    // This draws over the mixed pixels of the first draw, none of which may show through.
    el4D::Flat::Draw(5, 5, flat);
    EXPECT_EQ(elDraw::ReadPixel(5, 5), colour);
}

TEST_F(Flat, CornerOpacitiesAreInterpolated) {
    const std::uint32_t white = Rgb(255, 255, 255);
    std::vector<std::uint32_t> c(16 * 16, white);
    int flat = LoadFlat(16, 16, c);
    elDraw::ClearScreen();
    el4D::SetBlend(2);
    // Both left corners are 0 and both right corners 1, which gives a ramp from left to right.
    // White over black makes the red read back equal to 255 times the opacity at that pixel.
    el4D::Flat::SetAlpha(flat, 0, 1, 0, 1);
    el4D::Flat::Draw(0, 0, flat);
    EXPECT_LT(Red(elDraw::ReadPixel(0, 8)), 20u);
    EXPECT_GT(Red(elDraw::ReadPixel(15, 8)), 235u);
    EXPECT_LT(Red(elDraw::ReadPixel(4, 8)), Red(elDraw::ReadPixel(11, 8)));

    // Each corner alone: opaque there, fading to nothing at the other three.
    struct Case {
        float topLeft, topRight, bottomLeft, bottomRight;
        int x, y;  // the opaque corner's pixel
    } cases[] = {{1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 15, 0}, {0, 0, 1, 0, 0, 15}, {0, 0, 0, 1, 15, 15}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.x) + "," + std::to_string(k.y));
        elDraw::ClearScreen();
        el4D::Flat::SetAlpha(flat, k.topLeft, k.topRight, k.bottomLeft, k.bottomRight);
        el4D::Flat::Draw(0, 0, flat);
        EXPECT_GT(Red(elDraw::ReadPixel(k.x, k.y)), 200u);
        // 15 - k.x is the opposite column and 15 - k.y the opposite row. The diagonal corner has
        // the tighter limit, since the opacity fades along both axes on the way there.
        EXPECT_LT(Red(elDraw::ReadPixel(15 - k.x, k.y)), 40u);
        EXPECT_LT(Red(elDraw::ReadPixel(k.x, 15 - k.y)), 40u);
        EXPECT_LT(Red(elDraw::ReadPixel(15 - k.x, 15 - k.y)), 20u);
    }
    // Top to bottom: transparent along the top, opaque along the bottom.
    elDraw::ClearScreen();
    el4D::Flat::SetAlpha(flat, 0, 0, 1, 1);
    el4D::Flat::Draw(0, 0, flat);
    EXPECT_LT(Red(elDraw::ReadPixel(8, 0)), 20u);
    EXPECT_GT(Red(elDraw::ReadPixel(8, 15)), 235u);
    EXPECT_LT(Red(elDraw::ReadPixel(8, 4)), Red(elDraw::ReadPixel(8, 11)));
}

TEST_F(Flat, AdditiveBlendAddsAndSaturates) {
    const std::uint32_t colour = Rgb(100, 20, 255);
    int flat = LoadFlat(1, 1, {colour});
    FillScreen(Rgb(200, 10, 0));
    el4D::SetBlend(3);
    el4D::Flat::Draw(0, 0, flat);
    // Red is 200 + 100 = 300 and must stop at 255; without the limit it would carry into green.
    // Green is a plain 10 + 20.
    EXPECT_EQ(elDraw::ReadPixel(0, 0), Rgb(255, 30, 255));
    // With opacity 0.5 half the flat is added.
    el4D::Flat::SetAlpha(flat, 0.5f, 0.5f, 0.5f, 0.5f);
    // The first draw left two channels at 255, where a further addition could not be seen, so the
    // pixel is set anew. Half the flat then gives 10 + 50, 10 + 10 and 10 + 127.5.
    elDraw::WritePixel(0, 0, Rgb(10, 10, 10));
    el4D::Flat::Draw(0, 0, flat);
    std::uint32_t c = elDraw::ReadPixel(0, 0);
    EXPECT_NEAR(Red(c), 60, 1);
    EXPECT_NEAR(Green(c), 20, 1);
    EXPECT_NEAR(Blue(c), 137, 1);
}

TEST_F(Flat, OrientationMirrorsDrawAndDrawRegion) {
    int flat = LoadNumbered();
    struct Case {
        int mode;
        bool mirrorX, mirrorY;
    };
    // Mode 2 swaps left and right, 3 swaps top and bottom, 4 does both. With mode 2 the pixel at x
    // = 20 shows texel column 3.
    for (Case c : {Case{1, false, false}, Case{2, true, false}, Case{3, false, true}, Case{4, true, true}}) {
        SCOPED_TRACE(c.mode);
        el4D::Flat::SetMode(flat, c.mode);
        FillScreen(Back);
        el4D::Flat::Draw(20, 30, flat);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(elDraw::ReadPixel(20 + x, 30 + y),
                          Colour(c.mirrorX ? 3 - x : x, c.mirrorY ? 1 - y : y))
                    << x << "," << y;
        EXPECT_EQ(elDraw::ReadPixel(24, 30), Back);
        // Region: columns 1 and 2 of row 1 only, mirrored within the region.
        FillScreen(Back);
        // The right and bottom bounds are exclusive. The region is picked from the unmirrored
        // image: mode 3 still shows row 1, and mode 2 swaps columns 1 and 2 without bringing in 0
        // or 3.
        el4D::Flat::DrawRegion(50, 60, flat, 1, 1, 3, 2);
        EXPECT_EQ(elDraw::ReadPixel(50, 60), Colour(c.mirrorX ? 2 : 1, 1));
        EXPECT_EQ(elDraw::ReadPixel(51, 60), Colour(c.mirrorX ? 1 : 2, 1));
        EXPECT_EQ(elDraw::ReadPixel(52, 60), Back);
        EXPECT_EQ(elDraw::ReadPixel(50, 61), Back);
        EXPECT_EQ(elDraw::ReadPixel(50, 59), Back);
    }
    // The orientation stays until changed; unknown values leave it.
    el4D::Flat::SetMode(flat, 9);
    FillScreen(Back);
    el4D::Flat::Draw(0, 0, flat);
    // Mode 4 from the last round is still in force, so the top left pixel shows the bottom right
    // texel.
    EXPECT_EQ(elDraw::ReadPixel(0, 0), Colour(3, 1));
}

TEST_F(Flat, FloatPositionsRoundToTheNearestPixel) {
    int flat = LoadNumbered();
    FillScreen(Back);
    // A half rounds up, 10.5 to 11, and 9.4 goes down to 9.
    el4D::Flat::Draw(10.5f, 9.4f, flat);
    EXPECT_EQ(elDraw::ReadPixel(11, 9), Colour(0, 0));
    EXPECT_EQ(elDraw::ReadPixel(10, 9), Back);
    FillScreen(Back);
    el4D::Flat::Draw(-0.6f, 2.49f, flat);
    // -0.6 rounds to -1, which puts column 1 at x = 0. Cutting off the fraction would give 0 and
    // show column 0 here.
    EXPECT_EQ(elDraw::ReadPixel(0, 2), Colour(1, 0));
}

TEST_F(Flat, DrawRegionAndDrawClipToTheScreen) {
    int flat = LoadNumbered();
    FillScreen(Back);
    el4D::Flat::Draw(-2, -1, flat);
    EXPECT_EQ(elDraw::ReadPixel(0, 0), Colour(2, 1));
    EXPECT_EQ(elDraw::ReadPixel(1, 0), Colour(3, 1));
    EXPECT_EQ(elDraw::ReadPixel(2, 0), Back);
    FillScreen(Back);
    el4D::Flat::Draw(638, 479, flat);
    EXPECT_EQ(elDraw::ReadPixel(639, 479), Colour(1, 0));
    // Regions reaching outside the image draw only the image's texels.
    FillScreen(Back);
    el4D::Flat::DrawRegion(100, 100, flat, -1, 0, 2, 1);
    // The missing column -1 keeps its place as a gap; the image's texels do not slide left to fill
    // it.
    EXPECT_EQ(elDraw::ReadPixel(100, 100), Back);
    EXPECT_EQ(elDraw::ReadPixel(101, 100), Colour(0, 0));
    EXPECT_EQ(elDraw::ReadPixel(102, 100), Colour(1, 0));
    // These values lie far outside the range of int, where a plain conversion from float is
    // undefined, so they have to be limited first.
    el4D::Flat::DrawRegion(1e30f, -1e30f, flat, 0, 0, 1e30f, 1e30f);
    el4D::Flat::DrawRegion(0, 0, flat, 3, 0, 1, 2);  // inverted: nothing
    EXPECT_EQ(elDraw::ReadPixel(0, 0), Back);
}

TEST_F(Flat, SetRectStretchesAndDrawWithBlendRestoresCopy) {
    const std::uint32_t a = Rgb(100, 0, 0), b = Rgb(0, 100, 0), c = Rgb(0, 0, 100), d = Rgb(50, 50, 50);
    int flat = LoadFlat(2, 2, {a, b, c, d});
    FillScreen(Rgb(10, 10, 10));
    el4D::Flat::SetRect(flat, 20, 20, 24, 24);
    el4D::Flat::DrawWithBlend(flat, 3);
    // Each texel covers 2 x 2 pixels of the 4 x 4 rectangle and is added to the grey of 10, as in
    // 100 + 10 = 110.
    const std::uint32_t expected[2][2] = {{Rgb(110, 10, 10), Rgb(10, 110, 10)},
                                          {Rgb(10, 10, 110), Rgb(60, 60, 60)}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(elDraw::ReadPixel(20 + x, 20 + y), expected[y / 2][x / 2]) << x << "," << y;
    EXPECT_EQ(elDraw::ReadPixel(24, 20), Rgb(10, 10, 10));
    EXPECT_EQ(elDraw::ReadPixel(20, 24), Rgb(10, 10, 10));
    // Blend 1 again: a plain draw now copies.
    el4D::Flat::Draw(20, 20, flat);
    EXPECT_EQ(elDraw::ReadPixel(20, 20), a);
    // Draw ignores the stretch rectangle: at natural size, texel d lies one pixel right and down
    // of a.
    EXPECT_EQ(elDraw::ReadPixel(21, 21), d);
    // Also after an alpha blend through DrawWithBlend.
    el4D::Flat::SetAlpha(flat, 0.5f, 0.5f, 0.5f, 0.5f);
    el4D::Flat::DrawWithBlend(flat, 2);
    el4D::Flat::Draw(30, 30, flat);
    // The opacity of 0.5 is still set on the flat, yet the colour arrives in full, so blend 1
    // takes no notice of opacities.
    EXPECT_EQ(elDraw::ReadPixel(30, 30), a);
    // An invalid handle still leaves blend 1 behind.
    el4D::SetBlend(3);
    el4D::Flat::DrawWithBlend(0, 3);
    el4D::Flat::Draw(40, 40, flat);
    EXPECT_EQ(elDraw::ReadPixel(40, 40), a);
}

TEST_F(Flat, StretchRectIsClippedAndRounded) {
    int flat = LoadFlat(1, 1, {Rgb(0, 0, 50)});
    elDraw::ClearScreen();
    // The corner rounds to (630, 471), while the far edges lie beyond the 640 x 480 screen and are
    // cut there. Adding to black leaves the texel's own colour.
    el4D::Flat::SetRect(flat, 630.4f, 470.6f, 700, 500);
    el4D::Flat::DrawWithBlend(flat, 3);
    EXPECT_EQ(elDraw::ReadPixel(630, 471), Rgb(0, 0, 50));
    EXPECT_EQ(elDraw::ReadPixel(629, 471), 0u);
    EXPECT_EQ(elDraw::ReadPixel(630, 470), 0u);
    EXPECT_EQ(elDraw::ReadPixel(639, 479), Rgb(0, 0, 50));
}

TEST_F(Flat, BeginSceneNeedsTheScreen) {
    EXPECT_EQ(el4D::BeginScene(), 1);
    el4D::EndScene();
    // ResetState takes the screen away, and only a new Screen call lets a scene begin again.
    elSystem::ResetState();
    EXPECT_EQ(el4D::BeginScene(), 0);
    elDraw::Screen(640, 480, 1);
    EXPECT_EQ(el4D::BeginScene(), 1);
    el4D::EndScene();
    elSystem::Shutdown();
    EXPECT_EQ(el4D::BeginScene(), 0);
}

}  // namespace
}  // namespace eltest
