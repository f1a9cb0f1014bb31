// BMP reading through SDL_LoadBMP, converted once to 0xFFRRGGBB pixels.
#include <SDL.h>
#include <cstdio>
#include <cstring>
#include "el/internal.h"

namespace el {
namespace {
// Turns a BMP file into an Image with every pixel opaque. LoadBmp takes the file into memory, has
// SizeAcceptable check the sides given in the header, and only then lets SDL decode and convert
// the bytes. The image is first touched after all of these have succeeded, so a refused file
// leaves it as it was.
constexpr long MaxSide = 8192;
// Tighter than MaxSide squared: 8192 x 2048 just passes, 8192 x 8192 does not.
constexpr long MaxPixels = 16L * 1024 * 1024;

// Lowest byte first: 78 56 34 12 gives 0x12345678. The top byte is made unsigned before the shift,
// which could otherwise reach the sign bit of an int.
std::uint32_t Le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Looks at the header before SDL allocates anything, so that a damaged file
// cannot ask for gigabytes.
bool SizeAcceptable(SDL_RWops* file, char* reason, std::size_t reasonSize) {
    // 26 bytes reach to the end of the height field, at offset 22, in the longer header.
    unsigned char header[26] = {};
    if (SDL_RWread(file, header, 1, sizeof header) != sizeof header || header[0] != 'B' || header[1] != 'M') {
        std::snprintf(reason, reasonSize, "not a BMP file");
        return false;
    }
    // SDL decodes from the current position, so the stream must be back at the start.
    SDL_RWseek(file, 0, RW_SEEK_SET);
    std::uint32_t infoSize = Le32(header + 14);
    long width, height;
    if (infoSize == 12) {
        // The old core header: both sides unsigned 16-bit, as SDL reads them
        // (a height of 0xFFFF is 65535 rows, not one row upside down).
        width = header[18] | (header[19] << 8);
        height = header[20] | (header[21] << 8);
    } else {
        width = static_cast<std::int32_t>(Le32(header + 18));
        height = static_cast<std::int32_t>(Le32(header + 22));
    }
    // A negative height marks rows stored from the top down; only its size matters here.
    if (height < 0) height = -height;
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide || width * height > MaxPixels) {
        std::snprintf(reason, reasonSize, "image size %ld x %ld refused", width, height);
        return false;
    }
    return true;
}
}  // namespace

bool LoadBmp(const char* path, Image& image, char* reason, std::size_t reasonSize) {
    std::vector<unsigned char> bytes;
    if (!ReadLoaderFile(path, MaxBmpFileSize, bytes, reason, reasonSize)) return false;
    if (bytes.empty()) {
        std::snprintf(reason, reasonSize, "%s: not a BMP file", path);
        return false;
    }
    // The stream reads straight from bytes without a copy, so bytes must outlive it.
    SDL_RWops* file = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (file == nullptr) {
        std::snprintf(reason, reasonSize, "%s: %s", path, SDL_GetError());
        return false;
    }
    char why[200];
    if (!SizeAcceptable(file, why, sizeof why)) {
        SDL_RWclose(file);
        std::snprintf(reason, reasonSize, "%s: %s", path, why);
        return false;
    }
    // The 1 makes SDL close the stream, on failure too; only the refusal above closes it by hand.
    SDL_Surface* loaded = SDL_LoadBMP_RW(file, 1);
    if (loaded == nullptr) {
        std::snprintf(reason, reasonSize, "%s: %s", path, SDL_GetError());
        return false;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (converted == nullptr) {
        std::snprintf(reason, reasonSize, "%s: %s", path, SDL_GetError());
        return false;
    }
    image.width = converted->w;
    image.height = converted->h;
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, Opaque);
    SDL_LockSurface(converted);
    for (int y = 0; y < image.height; ++y) {
        // The pitch is in bytes and may exceed four times the width, so the row is found through a
        // byte pointer.
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const unsigned char*>(converted->pixels) + y * converted->pitch);
        std::uint32_t* out = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
        for (int x = 0; x < image.width; ++x) out[x] = row[x] | Opaque;
    }
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return true;
}

}  // namespace el
