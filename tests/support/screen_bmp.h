// The el back buffer saved as a 24-bit BMP, for the pictures the tests make.
#pragma once
#include <cstdint>
#include <string>
#include "el/el.h"
#include "tests/support/bytes.h"

namespace testsupport {

// The back buffer's top-left width x height pixels; false when the file
// cannot be written.
inline bool SaveScreenBmp(const std::string& path, int width, int height) {
    const unsigned row = (width * 3 + 3) & ~3u;
    Bytes out = {'B', 'M'};
    PutLe32(out, 54 + row * height);
    PutLe32(out, 0);
    PutLe32(out, 54);
    PutLe32(out, 40);
    PutLe32(out, width);
    PutLe32(out, height);
    PutLe16(out, 1);
    PutLe16(out, 24);
    for (int i = 0; i < 6; ++i) PutLe32(out, 0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = elDraw::ReadPixel(x, y);
            out.push_back((c >> 16) & 0xFF);
            out.push_back((c >> 8) & 0xFF);
            out.push_back(c & 0xFF);
        }
        for (unsigned p = width * 3; p < row; ++p) out.push_back(0);
    }
    return WriteFile(path, out);
}

}  // namespace testsupport
