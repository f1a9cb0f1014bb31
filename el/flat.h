// el4D: flats, textured rectangles drawn in software with blending.
#pragma once

namespace el4D {

// Colour that becomes fully transparent in flats loaded afterwards with mode 1.
void SetColorKey(float red, float green, float blue);
// 1 when flats can be drawn this frame, else 0.
int BeginScene();
void EndScene();
// 1 copy (transparent texels skipped), 2 alpha, 3 additive saturating.
void SetBlend(int mode);

namespace Flat {
// BMP file as a flat; upright, opaque, the image's size. 0 on failure.
int Load(const char* path, int mode);
void SetAlpha(int flat, float topLeft, float topRight, float bottomLeft, float bottomRight);
// 1 upright, 2 mirrored left to right, 3 top to bottom, 4 both.
void SetMode(int flat, int orientation);
void Draw(float x, float y, int flat);
void DrawRegion(float x, float y, int flat, float left, float top, float right, float bottom);
void SetRect(int flat, float left, float top, float right, float bottom);
void DrawWithBlend(int flat, int mode);
}  // namespace Flat

}  // namespace el4D
