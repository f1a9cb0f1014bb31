// Pictures of real matches for docs/: a running four-player match with
// trails, a winner's banner and the nobody-left banner, each checked by
// pixel probes before it is written (as BMP, into the build's shots/).
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "el/testing.h"
#include "tests/match/match_fixture.h"
#include "tests/support/screen_bmp.h"

namespace matchtest {
namespace {

// An existing directory from an earlier run is fine, since the result of mkdir is ignored; success
// is judged by the write alone.
bool SaveScreen(const std::string& name) {
    mkdir(MATCH_SHOTS_DIR, 0755);
    return testsupport::SaveScreenBmp(std::string(MATCH_SHOTS_DIR) + "/" + name, 640, 480);
}

class Shots : public MatchTest {
protected:
    // The figure of player p is drawn: its frame's centre texel where it stands.
    static bool FigureShown(int p) {
        // s.x and s.y are the centre of the figure, so the half sizes cancel out and the probe
        // lands on (s.x, s.y). They still matter for finding the matching texel inside the sheet
        // frame.
        const CSprite& s = spriteTable[p];
        const SpriteFrame& f = s.frames[s.currentFrame];
        const int cx = (f.right - f.left) / 2, cy = (f.bottom - f.top) / 2;
        return elDraw::ReadPixel(s.x - cx + cx, s.y - cy + cy) ==
               elDraw::ReadObjectPixel(s.imageObject, f.left + cx, f.top + cy);
    }
    // Trail squares whose centre shows the square's centre texel.
    static int SquaresShown() {
        // Squares are stored by their centre and measure 32 x 32, hence texel (16, 16). A centre
        // covered by a figure does not count unless the colours happen to agree.
        const std::uint32_t centre = elDraw::ReadObjectPixel(gomiImage, 16, 16);
        int shown = 0;
        for (int p = 0; p < spriteManager.roundPlayers; ++p) {
            for (int j = 0; j < ActiveTrailSlots(p); ++j) {
                if (elDraw::ReadPixel(trails[p][j].x, trails[p][j].y) == centre) ++shown;
            }
        }
        return shown;
    }
    static bool Banner(int x, const SheetRect& rect) {
        // The count of compared pixels guards against an empty success: no mismatches over a
        // handful of pixels would prove nothing.
        int compared = 0;
        return SheetMismatches(x, 208, rect, compared) == 0 && compared > 1000;
    }
    // Each explosion on the screen: its centre brighter than the map there.
    static bool ExplosionsShown() {
        for (int p = 0; p < spriteManager.roundPlayers; ++p) {
            const int x = deathX[p], y = deathY[p];
            // A death point off the screen has no pixel to read, so such a player is passed over
            // instead of failing the check.
            if (!playerOut[p] || x < 0 || y < 0 || x >= 640 || y >= 480) continue;
            // Any difference from the map pixel at the same place is taken as an explosion.
            if (elDraw::ReadPixel(x, y) == elDraw::ReadObjectPixel(mapBackground.workObject, x, y)) {
                std::printf("no explosion for %d at %d,%d\n", p, x, y);
                return false;
            }
        }
        return true;
    }
};

TEST_F(Shots, FourComputersRunningWithTrails) {
    // Four different win counts, so a label drawn with another player's number fails the text
    // probe below.
    playerWins[0] = 2;
    playerWins[1] = 5;
    playerWins[2] = 1;
    playerWins[3] = 3;
    EnterMatch(4, true, 1, 31);
    int frame = 0;
    for (; frame < 3000; ++frame) {
        Frame();
        // Starts at the ring size, the most a player can have, so the minimum over the players is
        // right from the first one.
        int fewest = TrailSlots;
        for (int p = 0; p < 4; ++p) fewest = std::min(fewest, ActiveTrailSlots(p));
        if (spriteManager.roundAlive == 4 && fewest >= 9) break;
    }
    ASSERT_LT(frame, 3000) << "no frame with four players in and long trails";
    for (int p = 0; p < 4; ++p) {
        EXPECT_TRUE(FigureShown(p)) << p;
        EXPECT_TRUE(ShowsText(spriteTable[p].x + 16, spriteTable[p].y - 16,
                              std::to_string(playerWins[p]).insert(0, "(").append(")").c_str()))
            << p;
    }
    // Four players with at least nine squares each make 36 or more, which leaves room for a few
    // covered centres.
    EXPECT_GT(SquaresShown(), 30);
    ASSERT_TRUE(SaveScreen("match.bmp"));
}

TEST_F(Shots, WinnerBanner) {
    playerWins[0] = 4;
    playerWins[1] = 6;
    playerWins[2] = 2;
    EnterMatch(3, true, 0, 7);
    int frame = 0;
    for (; frame < 5000 && !(spriteManager.roundAlive == 1 && roundEndTimer == 40); ++frame) Frame();
    ASSERT_LT(frame, 5000) << "no round won";
    // The loop above ended with roundAlive at 1, so one player is still in and this open-ended
    // search stops at that player.
    int winner = 0;
    while (playerOut[winner]) ++winner;
    EXPECT_TRUE(Banner(208, PlayerLabelRect(winner)));
    EXPECT_TRUE(Banner(272, winnerCaptionRect));
    EXPECT_TRUE(ExplosionsShown());
    EXPECT_TRUE(FigureShown(winner));
    ASSERT_TRUE(SaveScreen("winner.bmp"));
}

TEST_F(Shots, NobodyLeftBanner) {
    EnterMatch(4, true, 4, 3);
    int frame = 0;
    // Needs far more frames than a won round, as the last players must go out without leaving a
    // winner.
    for (; frame < 40000 && !(spriteManager.roundAlive == 0 && roundEndTimer == 40); ++frame) Frame();
    ASSERT_LT(frame, 40000) << "no round ended with nobody left";
    EXPECT_TRUE(Banner(272, nobodyCaptionRect));
    EXPECT_TRUE(ExplosionsShown());
    int compared = 0;
    // Where a winner's label would stand, the first player's label must not match.
    EXPECT_GT(SheetMismatches(208, 208, PlayerLabelRect(0), compared), 0);
    ASSERT_TRUE(SaveScreen("nobody.bmp"));
    std::printf("nobody-left round after %d frames\n", frame);
}

}  // namespace
}  // namespace matchtest
