// The common frame of the menu scenes: backdrop, items as flats, present.
#include "game/scenes/menu_frame.h"

#include "el/el.h"
#include "game/base/resources.h"

// Builds a menu frame in a fixed order: the 2D backdrop, the flats between BeginFlatPass and
// EndFlatPass, the optional overlay, then the present.
void DrawFlatRegion(int x, int y, int flat, int left, int top, int right, int bottom) {
    el4D::Flat::DrawRegion(static_cast<float>(x), static_cast<float>(y), flat, static_cast<float>(left),
                           static_cast<float>(top), static_cast<float>(right), static_cast<float>(bottom));
}

bool BeginFlatPass() {
    if (el4D::BeginScene() != 1) return false;
    el4D::SetBlend(el4D::BlendAlpha);
    return true;
}

void EndFlatPass() {
    el4D::SetBlend(el4D::BlendCopy);
    el4D::EndScene();
}

void DrawMenuFrame(int flat, int count, int cursor, void (*drawItem)(int k), void (*drawOver)()) {
    elDraw::ClearScreen();
    elDraw::Blit(0, 0, titleBackImage, 0, 0, 640, 480);
    if (BeginFlatPass()) {
        el4D::Flat::SetAlpha(flat, 0.5f, 0.5f, 0.5f, 0.5f);
        for (int k = 0; k < count; ++k) {
            // Opacity belongs to the flat, which the items may share, so it is raised for the
            // chosen item alone and lowered again before the next one is drawn.
            if (k == cursor) el4D::Flat::SetAlpha(flat, 1.0f, 1.0f, 1.0f, 1.0f);
            drawItem(k);
            if (k == cursor) el4D::Flat::SetAlpha(flat, 0.5f, 0.5f, 0.5f, 0.5f);
        }
        EndFlatPass();
    }
    // Runs outside the flat pass, and also when that pass could not begin.
    if (drawOver != nullptr) drawOver();
    elDraw::Present();
}
