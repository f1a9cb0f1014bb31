// The back buffer as a 24-bit BMP file: the picture of a confirmed frame
// that every machine of a session draws the same.
#pragma once

// Writes el's 640 x 480 back buffer to path; false when it cannot.
bool WriteBackBufferBmp(const char* path);
