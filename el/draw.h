// elDraw: the 640 x 480 software back buffer and 2D image objects.
// Colours are red bits 0-7, green 8-15, blue 16-23.
#pragma once
#include <cstdint>

namespace elDraw {

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;
constexpr std::uint32_t ColorKeyGreen = 65280;

// Called once with (640, 480, 1): display, back buffer, 3D drawing, sound, music.
void Screen(int width, int height, int mode);
void ClearScreen();
// Uploads the back buffer and shows it (letterboxed, nearest-neighbour).
void Present();
void SetColorKey(std::uint32_t colour);
// BMP file (path at most 30 characters, relative to the program directory)
// into a new object keeping the current colour key; 0 on failure.
int LoadObject(const char* path, int kind);
int CreateObject(int width, int height, int kind);
void ClearObject(int object);
// Fills the rectangle (right and bottom exclusive, clipped to the object)
// with black, as a new object is.
void ClearObjectRect(int object, int left, int top, int right, int bottom);
// An object's size in pixels; 0 for no object.
int ObjectWidth(int object);
int ObjectHeight(int object);
void Blit(int x, int y, int object, int left, int top, int right, int bottom);
void BlitToObject(int destination, int x, int y, int source, int left, int top, int right, int bottom);
void Rectangle(int left, int top, int right, int bottom, std::uint32_t fill, std::uint32_t line,
               int lineWidth);
// printf-style, at most 255 characters, white on a red 0 green 0 blue 128 box.
void Text(int x, int y, const char* format, ...) __attribute__((format(printf, 3, 4)));

// A pixel of the back buffer as an el colour.
std::uint32_t ReadPixel(int x, int y);

}  // namespace elDraw
