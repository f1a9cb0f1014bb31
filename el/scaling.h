// Where and how the 640 x 480 picture goes on the screen: whole-number
// enlargements, sharp enlargements made on the processor, or the renderer's
// sharp enlargement that fills the screen's height.
#pragma once
#include <SDL.h>
#include <cstdint>

namespace el {

// The largest whole-number scale that fits, centred; shrunk with the shape
// kept when not even 1x fits.
SDL_Rect WholeScalePlacement(int outWidth, int outHeight);
// The largest rectangle of the picture's shape, centred: the full height on
// a screen wider than 4:3, the full width on a narrower one.
SDL_Rect FillPlacement(int outWidth, int outHeight);
// The scale of the intermediate picture for a placement: the next whole
// scale at or above it; 0 when the placement is itself a whole scale (the
// picture is copied straight, nearest-neighbour).
int SharpStep(const SDL_Rect& placement);

// A sharp enlargement num / den, den one of 1, 2, 4, 5 and 8 (each divides
// both 640 and 480, so the picture is a whole number of pixels), from 1 to
// MaxSharpScale: source column c becomes the target columns from
// ceil(c num / den) up to ceil((c + 1) num / den), a pattern that repeats
// every den columns; rows alike.
struct SharpScale {
    int num = 0, den = 1;
};
constexpr int MaxSharpScale = 8;
// The largest sharp scale whose picture fits the screen (whole numbers only
// with wholeOnly); num 0 when not even 1x fits.
SharpScale LargestSharpScale(int outWidth, int outHeight, bool wholeOnly);
// The picture's size at the scale.
inline int ScaledWidth(SharpScale scale) { return 640 * scale.num / scale.den; }
inline int ScaledHeight(SharpScale scale) { return 480 * scale.num / scale.den; }
// The picture's placement at the scale, centred on the screen.
SDL_Rect SharpPlacement(SharpScale scale, int outWidth, int outHeight);
// Writes every pixel of the 640 x 480 source enlarged at the scale (a valid
// one) into target, whose rows are pitch pixels apart.
void ScaleSharply(const std::uint32_t* source, SharpScale scale, std::uint32_t* target, int pitch);
// For tests: false takes the plain loop also where the processor has the
// vector one (AVX2).
void UseVectorEnlargement(bool use);

// Draws the picture (a 640 x 480 texture, nearest-neighbour) onto the
// renderer's output. With wholeOnly, or where the intermediate cannot be
// made, whole scales as WholeScalePlacement; otherwise FillPlacement, through
// a nearest-neighbour enlargement to the SharpStep scale that is then
// reduced smoothly to the screen, so that every picture pixel keeps one size.
void DrawScaled(SDL_Renderer* renderer, SDL_Texture* picture, int outWidth, int outHeight, bool wholeOnly);
// Whether the renderer draws on the processor (SDL's software renderer, or
// OpenGL through a software rasteriser), where the renderer's own scaling
// would cost more than a core.
bool DrawnInSoftware(SDL_Renderer* renderer);
// Drops the intermediate (with the renderer it belongs to).
void ReleaseScaling();

}  // namespace el
