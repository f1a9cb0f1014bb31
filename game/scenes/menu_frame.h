// The drawing frame of the menu scenes: the backdrop, then the scene's items
// as flats, half transparent except the one under the cursor.
#pragma once

// Draws one region of a flat (image pixels left, top, right, bottom) at (x, y).
void DrawFlatRegion(int x, int y, int flat, int left, int top, int right, int bottom);

// Starts drawing flats in blend mode 2; false when no flat can be drawn this
// frame (nothing to end then).
bool BeginFlatPass();
// Blend mode 1 again and the end of 3D drawing.
void EndFlatPass();

// The whole frame of a labelled menu: clears the screen, draws the backdrop,
// calls drawItem(k) for k = 0 to count - 1 with the flat at opacity 0.5 (1.0
// for k == cursor), then drawOver (when given: text over the items), and
// presents. Without flats only the backdrop shows.
void DrawMenuFrame(int flat, int count, int cursor, void (*drawItem)(int k), void (*drawOver)() = nullptr);
