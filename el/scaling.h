// Where and how the 640 x 480 picture goes on the screen: whole-number
// enlargements, or a sharp enlargement that fills the screen's height.
#pragma once
#include <SDL.h>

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

// Draws the picture (a 640 x 480 texture, nearest-neighbour) onto the
// renderer's output. With wholeOnly, or where the intermediate cannot be
// made, whole scales as WholeScalePlacement; otherwise FillPlacement, through
// a nearest-neighbour enlargement to the SharpStep scale that is then
// reduced smoothly to the screen, so that every picture pixel keeps one size.
void DrawScaled(SDL_Renderer* renderer, SDL_Texture* picture, int outWidth, int outHeight, bool wholeOnly);
// Whether the renderer draws on the processor (SDL's software renderer, or
// OpenGL through a software rasteriser), where the sharp enlargement's extra
// pass would cost more than a core. Asked once per renderer.
bool DrawnInSoftware(SDL_Renderer* renderer);
// Drops the intermediate (with the renderer it belongs to).
void ReleaseScaling();

}  // namespace el
