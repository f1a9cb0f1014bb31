// Drawing and presenting a match frame.
#include "game/match/match_drawing.h"

#include "el/el.h"
#include "game/base/resources.h"
#include "game/content/bg.h"
#include "game/content/sprite_manager.h"
#include "game/match/match_effects.h"
#include "game/match/match_state.h"
#include "game/match/trails.h"

// Paints one match frame back to front: map, trails, figures, explosions, win counts and last the
// result banner, so later layers cover earlier ones. DrawMatchPicture only composes the frame;
// DrawMatch adds the Present that shows it. What is drawn comes from the shared match, trail and
// sprite globals.
const SheetRect winnerCaptionRect = {112.0f, 288.0f, 208.0f, 336.0f};
const SheetRect nobodyCaptionRect = {112.0f, 336.0f, 256.0f, 384.0f};

// The labels are stacked 48 pixels apart in the sheet: player 2 has top 96 and bottom 144.
SheetRect PlayerLabelRect(int player) {
    const float top = 48.0f * static_cast<float>(player);
    return SheetRect{272.0f, top, 336.0f, top + 48.0f};
}

namespace {

constexpr int ExplosionHalf = 16;

void DrawSheetRect(float x, float y, const SheetRect& r) {
    el4D::Flat::DrawRegion(x, y, subFlat, r.left, r.top, r.right, r.bottom);
}

// Each explosion is its own 3D scene, drawn only when the scene begins.
void DrawExplosions(int players) {
    for (int i = 0; i < players; ++i) {
        // playerOut is tested first, so no scene is begun for a player still in, and a scene that
        // did not begin skips EndScene as well.
        if (playerOut[i] != 1 || el4D::BeginScene() != 1) continue;
        // A 32 x 32 square centred on the spot: a death at (100, 200) covers 84 to 116 by 184 to
        // 216.
        el4D::Flat::SetRect(bomFlat, static_cast<float>(deathX[i] - ExplosionHalf),
                            static_cast<float>(deathY[i] - ExplosionHalf),
                            static_cast<float>(deathX[i] + ExplosionHalf),
                            static_cast<float>(deathY[i] + ExplosionHalf));
        el4D::Flat::DrawWithBlend(bomFlat, el4D::BlendAdd);
        el4D::EndScene();
    }
}

void DrawWinCounts(int players) {
    for (int i = 0; i < players; ++i) {
        elDraw::Text(spriteTable[i].x + 16, spriteTable[i].y - 16, "(%d)", playerWins[i]);
    }
}

// The first player still in is the winner; with none, nobody is left.
// Opaque whatever opacity the set-up scenes left on the sheet.
void DrawResultBanner(int players) {
    if (spriteManager.roundAlive > 1 || el4D::BeginScene() != 1) return;
    int winner = -1;
    for (int i = 0; i < players && winner < 0; ++i) {
        if (playerOut[i] == 0) winner = i;
    }
    el4D::SetBlend(el4D::BlendAlpha);
    el4D::Flat::SetAlpha(subFlat, 1.0f, 1.0f, 1.0f, 1.0f);
    if (winner >= 0) {
        DrawSheetRect(BannerX, BannerY, PlayerLabelRect(winner));
        DrawSheetRect(BannerCaptionX, BannerY, winnerCaptionRect);
    } else {
        DrawSheetRect(BannerCaptionX, BannerY, nobodyCaptionRect);
    }
    // Puts the copy blend back, so the banner's alpha blending does not carry over to later
    // drawing.
    el4D::SetBlend(el4D::BlendCopy);
    el4D::EndScene();
}

}  // namespace

void DrawTrails(int player) {
    const int slots = ActiveTrailSlots(player);
    for (int j = 0; j < slots; ++j) {
        const TrailSegment& s = trails[player][j];
        // s.x and s.y are the segment's centre: x 100 with width 32 is drawn from 84.
        elDraw::Blit(s.x - s.w / 2, s.y - s.h / 2, gomiImage, 0, 0, 32, 32);
    }
}

void DrawMatch() {
    DrawMatchPicture();
    elDraw::Present();
}

void DrawMatchPicture() {
    const int players = RoundPlayers();
    // The flag spares the comparison of the whole grid in frames where the map was not marked as
    // changed.
    if (mapPictureStale) {
        mapBackground.RenderTilesIfChanged();
        mapPictureStale = false;
    }
    elDraw::ClearScreen();
    mapBackground.Draw();
    for (int i = 0; i < players; ++i) DrawTrails(i);
    spriteManager.DrawAll();
    DrawExplosions(players);
    DrawWinCounts(players);
    DrawResultBanner(players);
}
