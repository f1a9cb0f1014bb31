// el4D: flats, textured rectangles drawn in software with blending.
#pragma once

namespace el4D {

// Colour that becomes fully transparent in flats loaded afterwards with LoadKeyed.
void SetColorKey(float red, float green, float blue);
// 1 when flats can be drawn this frame, else 0.
int BeginScene();
void EndScene();
// Blend modes; any other number draws as BlendCopy.
constexpr int BlendCopy = 1;   // transparent texels skipped
constexpr int BlendAlpha = 2;  // by the corner opacities
constexpr int BlendAdd = 3;    // additive, saturating
void SetBlend(int mode);

namespace Flat {
// Load mode: the colour key's texels become transparent (any other mode keeps them).
constexpr int LoadKeyed = 1;
// BMP file as a flat; upright, opaque, the image's size. 0 on failure.
int Load(const char* path, int mode);
void SetAlpha(int flat, float topLeft, float topRight, float bottomLeft, float bottomRight);
// Orientations; other numbers leave the flat as it is.
constexpr int Upright = 1;
constexpr int MirrorLeftRight = 2;
constexpr int MirrorTopBottom = 3;
constexpr int MirrorBoth = 4;
void SetMode(int flat, int orientation);
void Draw(float x, float y, int flat);
void DrawRegion(float x, float y, int flat, float left, float top, float right, float bottom);
void SetRect(int flat, float left, float top, float right, float bottom);
void DrawWithBlend(int flat, int mode);
}  // namespace Flat

}  // namespace el4D
