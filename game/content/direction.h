// The four headings of a figure. The numbers are those of the sprite file's
// frame groups, of the pad bits and of the saved match state, so they never change.
#pragma once
#include <cstdint>

enum Direction : std::int32_t { DirRight = 0, DirLeft = 1, DirDown = 2, DirUp = 3 };
constexpr std::int32_t DirectionCount = 4;

// Right and left run along x, down and up along y.
constexpr bool Horizontal(std::int32_t d) { return d == DirRight || d == DirLeft; }
