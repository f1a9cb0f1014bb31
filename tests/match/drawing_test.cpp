// The match frame on the headless back buffer: the order of its layers,
// clipped trails, win counts and the result banner.
#include <algorithm>

#include "el/testing.h"
#include "tests/match/match_fixture.h"
#include "tests/support/scoped_substitute.h"

namespace matchtest {
namespace {

class Drawing : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        HandRound(3);
        mapBackground.RenderTiles();
        bomImage = elDraw::LoadObject("data/bom.bmp", 2);
    }
    void Segment(int p, int slot, std::int32_t x, std::int32_t y) {
        trails[p][slot].x = x;
        trails[p][slot].y = y;
        if (trailCount[p] < slot + 1) trailCount[p] = slot + 1;
    }
    void GoOut(int p, std::int32_t x, std::int32_t y) {
        Place(p, x, y, spriteTable[p].direction);
        PlayerGoesOut(p);
    }
    // Map, then trail square, then figure, then the explosion added: what a
    // pixel of the 32 x 32 square at (left, top) should be.
    std::uint32_t Layered(int left, int top, int u, int v, bool explosion) const {
        std::uint32_t colour = elDraw::ReadObjectPixel(mapBackground.workObject, left + u, top + v);
        const std::uint32_t trail = elDraw::ReadObjectPixel(gomiImage, u, v);
        if (trail != elDraw::ColorKeyGreen) colour = trail;
        const CSprite& s = spriteTable[0];
        const SpriteFrame& f = s.frames[s.currentFrame];
        const std::uint32_t figure = elDraw::ReadObjectPixel(s.imageObject, f.left + u, f.top + v);
        if (figure != elDraw::ColorKeyGreen) colour = figure;
        if (explosion) {
            const std::uint32_t bom = elDraw::ReadObjectPixel(bomImage, u, v);
            std::uint32_t sum = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const std::uint32_t c =
                    std::min(((colour >> shift) & 0xFFu) + ((bom >> shift) & 0xFFu), 255u);
                sum |= c << shift;
            }
            colour = sum;
        }
        return colour;
    }
    // Pixels of the text box drawn alone at (x, y).
    static std::vector<bool> TextMask(int x, int y, const char* text) {
        const std::vector<std::uint32_t> saved = Snapshot();
        elDraw::ClearScreen();
        elDraw::Text(x, y, "%s", text);
        std::vector<bool> mask(640 * 480);
        const std::uint32_t* p = elDraw::BackBuffer();
        for (int i = 0; i < 640 * 480; ++i) mask[i] = (p[i] & 0xFFFFFF) != 0;
        for (int i = 0; i < 640 * 480; ++i) {
            const std::uint32_t q = saved[i];
            elDraw::WritePixel(i % 640, i / 640, ((q >> 16) & 0xFF) | (q & 0xFF00) | ((q & 0xFF) << 16));
        }
        return mask;
    }
    // Checks the square of player 0 at (100, 100) layer by layer outside the
    // text box and player 2's explosion; returns the pixels compared.
    int CheckSquare(bool explosion) {
        const std::vector<bool> text = TextMask(90, 95, "(3)");
        int compared = 0;
        for (int v = 0; v < 32; ++v) {
            for (int u = 0; u < 32; ++u) {
                const int x = 84 + u, y = 84 + v;
                if (text[y * 640 + x]) continue;
                if (explosion && x < 90 && y >= 95) continue;  // player 2's explosion
                ++compared;
                EXPECT_EQ(elDraw::ReadPixel(x, y), Layered(84, 84, u, v, explosion)) << u << "," << v;
                if (HasFailure()) return compared;
            }
        }
        return compared;
    }
    // A layered scene: player 0 in at (100, 100) on its own square; player 1
    // out at the same place; player 2 out with its count over the explosion;
    // player 1's figure left where its count lies under the banner.
    void LayeredScene() {
        Place(0, 100, 100, 0);
        Segment(0, 0, 100, 100);
        GoOut(1, 100, 100);
        Place(1, 224, 240, 1);  // its count at (240, 224), under the banner
        GoOut(2, 74, 111);      // its count at (90, 95), over the explosion
        playerWins[0] = 1;
        playerWins[1] = 2;
        playerWins[2] = 3;
        spriteManager.UpdateAll(0);
    }

    int bomImage = 0;
};

TEST_F(Drawing, LayersBackToFrontMapTrailsFiguresExplosionsCountsBanner) {
    LayeredScene();
    ASSERT_EQ(spriteManager.roundAlive, 1);
    const int presents = elDraw::PresentCount();
    DrawMatch();
    EXPECT_EQ(elDraw::PresentCount(), presents + 1);
    // The map where nothing else is.
    EXPECT_EQ(elDraw::ReadPixel(500, 400), elDraw::ReadObjectPixel(mapBackground.workObject, 500, 400));
    EXPECT_NE(elDraw::ReadPixel(500, 400), 0u);
    EXPECT_GT(CheckSquare(true), 400);
    EXPECT_TRUE(ShowsText(90, 95, "(3)"));     // over the explosion
    EXPECT_FALSE(ShowsText(240, 224, "(2)"));  // under the banner
    EXPECT_TRUE(ShowsText(116, 84, "(1)"));
    int compared = 0;
    EXPECT_EQ(SheetMismatches(208, 208, PlayerLabelRect(0), compared), 0);
    EXPECT_GT(compared, 1000);
    EXPECT_EQ(SheetMismatches(272, 208, winnerCaptionRect, compared), 0);
    EXPECT_GT(compared, 1000);
}

TEST_F(Drawing, WithoutA3DSceneNoExplosionsNoBannerButTheRestDrawnAndPresented) {
    LayeredScene();
    testsupport::ScopedSubstitute refusing(el4D::UseRealScenes, el4D::SetRefusingScenes);
    const int presents = elDraw::PresentCount();
    DrawMatch();
    EXPECT_EQ(elDraw::PresentCount(), presents + 1);
    EXPECT_GT(CheckSquare(false), 400);
    EXPECT_TRUE(ShowsText(90, 95, "(3)"));
    EXPECT_TRUE(ShowsText(240, 224, "(2)"));  // nothing over it now
    int compared = 0;
    EXPECT_GT(SheetMismatches(272, 208, winnerCaptionRect, compared), 0);
}

TEST_F(Drawing, BannerNamesTheFirstPlayerStillInFullyOpaque) {
    struct Case {
        const char* name;
        int players;
        std::uint8_t out[4];
        int winner;  // -1 nobody left
    } cases[] = {
        {"player 1 left of 2", 2, {1, 0, 0, 0}, 1},
        {"player 0 left of 4", 4, {0, 1, 1, 1}, 0},
        {"player 3 left of 4", 4, {1, 1, 1, 0}, 3},
        {"player 2 left of 3", 3, {1, 1, 0, 0}, 2},
        {"nobody left of 3", 3, {1, 1, 1, 0}, -1},
        {"nobody left of 4", 4, {1, 1, 1, 1}, -1},
        {"two still in with the count at one: the lower", 4, {1, 0, 1, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandRound(c.players);
        mapBackground.RenderTiles();
        for (int i = 0; i < c.players; ++i) {
            if (c.out[i]) GoOut(i, 50 + 40 * i, 420);
        }
        spriteManager.roundAlive = spriteManager.roundAlive > 1 ? 1 : spriteManager.roundAlive;
        // The set-up scenes leave the sheet half transparent.
        el4D::Flat::SetAlpha(subFlat, 0.5f, 0.5f, 0.5f, 0.5f);
        DrawMatch();
        int compared = 0;
        if (c.winner >= 0) {
            EXPECT_EQ(SheetMismatches(208, 208, PlayerLabelRect(c.winner), compared), 0);
            EXPECT_GT(compared, 1000);
            EXPECT_EQ(SheetMismatches(272, 208, winnerCaptionRect, compared), 0);
            EXPECT_GT(compared, 1000);
        } else {
            EXPECT_EQ(SheetMismatches(272, 208, nobodyCaptionRect, compared), 0);
            EXPECT_GT(compared, 1000);
            EXPECT_GT(SheetMismatches(208, 208, PlayerLabelRect(0), compared), 0);
        }
    }
    // While two or more are in there is no banner.
    HandRound(3);
    mapBackground.RenderTiles();
    GoOut(2, 50, 420);
    DrawMatch();
    int compared = 0;
    EXPECT_GT(SheetMismatches(272, 208, winnerCaptionRect, compared), 0);
}

TEST_F(Drawing, ExplosionStandsWhereThePlayerWentOutStretchedTo32) {
    HandRound(2);
    mapBackground.RenderTiles();
    GoOut(1, 300, 200);
    Place(1, 500, 400, 1);  // where the hidden figure is later does not matter
    DrawMatch();
    // Added over the map: brighter inside (284..316, 184..216), unchanged outside.
    const std::uint32_t centre = elDraw::ReadPixel(300, 200);
    const std::uint32_t map = elDraw::ReadObjectPixel(mapBackground.workObject, 300, 200);
    EXPECT_NE(centre, map);
    EXPECT_EQ(elDraw::ReadPixel(283, 200), elDraw::ReadObjectPixel(mapBackground.workObject, 283, 200));
    EXPECT_EQ(elDraw::ReadPixel(316, 200), elDraw::ReadObjectPixel(mapBackground.workObject, 316, 200));
    for (int i = 0; i < 32; ++i) {
        const std::uint32_t bom = elDraw::ReadObjectPixel(bomImage, i, 16);
        if (bom == 0) continue;
        EXPECT_NE(elDraw::ReadPixel(284 + i, 200),
                  elDraw::ReadObjectPixel(mapBackground.workObject, 284 + i, 200))
            << i;
    }
}

TEST_F(Drawing, TrailSquaresAreClippedAtTheEdgeNotWrapped) {
    HandRound(2);
    mapBackground.RenderTiles();
    Segment(0, 0, 6, 200);    // columns 0..21 show the square's columns 10..31
    Segment(0, 1, -40, 300);  // wholly off the screen
    Place(0, 320, 100, 0);
    Place(1, 320, 50, 0);
    DrawMatch();
    int squarePixels = 0;
    for (int x = 0; x < 22; ++x) {
        const std::uint32_t texel = elDraw::ReadObjectPixel(gomiImage, x + 10, 16);
        if (texel == elDraw::ColorKeyGreen) continue;
        ++squarePixels;
        EXPECT_EQ(elDraw::ReadPixel(x, 200), texel) << x;
    }
    EXPECT_GT(squarePixels, 10);
    EXPECT_EQ(elDraw::ReadPixel(22, 200), elDraw::ReadObjectPixel(mapBackground.workObject, 22, 200));
    for (int x = 600; x < 640; ++x) {
        EXPECT_EQ(elDraw::ReadPixel(x, 300), elDraw::ReadObjectPixel(mapBackground.workObject, x, 300)) << x;
        EXPECT_EQ(elDraw::ReadPixel(x, 200), elDraw::ReadObjectPixel(mapBackground.workObject, x, 200)) << x;
    }
}

TEST_F(Drawing, OnlyActiveSlotsOfTheRoundsPlayersAreDrawnOutPlayersIncluded) {
    struct Case {
        int players;
        std::int32_t count;
        int drawn;  // per player of the round
    } cases[] = {{4, 0, 0}, {4, 5, 5}, {4, 32, 32}, {4, 40, 32}, {3, 32, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.players << " players, " << c.count << " dropped");
        HandRound(c.players);
        mapBackground.RenderTiles();
        for (int p = 0; p < 4; ++p) {
            // All 128 squares on a grid of their own, drawn or not.
            for (int slot = 0; slot < 32; ++slot) {
                const int k = p * 32 + slot;
                trails[p][slot].x = 20 + 40 * (k % 16);
                trails[p][slot].y = 20 + 40 * (k / 16);
            }
            trailCount[p] = c.count;
            Place(p, 700, 700, 0);  // figures and counts out of the way
        }
        GoOut(2, 700, 700);  // an out player's squares are drawn too
        DrawMatch();
        const std::uint32_t centre = elDraw::ReadObjectPixel(gomiImage, 16, 16);
        for (int p = 0; p < 4; ++p) {
            int seen = 0;
            for (int slot = 0; slot < 32; ++slot) {
                if (elDraw::ReadPixel(trails[p][slot].x, trails[p][slot].y) == centre) ++seen;
            }
            EXPECT_EQ(seen, p < c.players ? c.drawn : 0) << p;
        }
    }
}

TEST_F(Drawing, WinCountsBesideTheFiguresOnlyForTheRoundsPlayers) {
    HandRound(2);
    mapBackground.RenderTiles();
    Place(0, 300, 300, 0);
    Place(1, 100, 200, 1);
    Place(2, 500, 100, 3);
    playerWins[0] = 12;
    playerWins[1] = 0;
    playerWins[2] = 5;
    DrawMatch();
    EXPECT_TRUE(ShowsText(316, 284, "(12)"));
    EXPECT_TRUE(ShowsText(116, 184, "(0)"));
    EXPECT_FALSE(ShowsText(516, 84, "(5)"));
    // An out player's count stays where it went out.
    GoOut(1, 100, 200);
    DrawMatch();
    EXPECT_TRUE(ShowsText(116, 184, "(0)"));
}

}  // namespace
}  // namespace matchtest
