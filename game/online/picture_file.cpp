// Writing the back buffer as a BMP file.
#include "game/online/picture_file.h"

#include <cstdint>
#include <cstdio>

#include "el/el.h"

namespace {

// Copies the 640 x 480 back buffer into an uncompressed 24-bit BMP: a 54-byte header, then one row
// of pixels at a time. Put32 stores the header's numbers low byte first, as BMP wants them on any
// machine.
void Put32(unsigned char* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

bool WriteBackBufferBmp(const char* path) {
    constexpr int Width = 640, Height = 480, Row = Width * 3;
    unsigned char header[54] = {'B', 'M'};
    Put32(header + 2, 54 + Row * Height);
    Put32(header + 10, 54);
    Put32(header + 14, 40);
    Put32(header + 18, Width);
    Put32(header + 22, Height);
    header[26] = 1;
    header[28] = 24;
    Put32(header + 34, Row * Height);
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    bool good = std::fwrite(header, 1, sizeof header, file) == sizeof header;
    static unsigned char row[Row];
    // A positive height means the bottom row comes first, so y starts at 479. Rows must fill a
    // multiple of 4 bytes; 1920 does without padding.
    for (int y = Height - 1; y >= 0 && good; --y) {
        for (int x = 0; x < Width; ++x) {
            const std::uint32_t c = elDraw::ReadPixel(x, y);  // red bits 0-7, green 8-15, blue 16-23
            row[3 * x] = static_cast<unsigned char>(c >> 16);
            row[3 * x + 1] = static_cast<unsigned char>(c >> 8);
            row[3 * x + 2] = static_cast<unsigned char>(c);
        }
        good = std::fwrite(row, 1, Row, file) == Row;
    }
    // Closing comes first so that it happens after a failed write too.
    return std::fclose(file) == 0 && good;
}
