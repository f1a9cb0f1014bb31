// Drawing of a match frame, back to front: map, trails, figures, explosions,
// win counts, the result banner; then the frame is presented.
#pragma once

// Rectangles of the banner sheet (subFlat): left, top, right, bottom.
struct SheetRect {
    float left, top, right, bottom;
};
// The label of player i: (272, 48 i) - (336, 48 i + 48).
SheetRect PlayerLabelRect(int player);
extern const SheetRect winnerCaptionRect;
extern const SheetRect nobodyCaptionRect;
// Where the banner is drawn.
constexpr float BannerX = 208.0f;
constexpr float BannerY = 208.0f;
constexpr float BannerCaptionX = 272.0f;

void DrawMatch();
// The same picture without presenting it (for what is drawn over it).
void DrawMatchPicture();
// The player's active squares in slot order, clipped, not wrapped.
void DrawTrails(int player);
