// The picture onto the screen: sharp enlargements on the processor, whole
// scales, or nearest-neighbour to the next whole scale and a smooth reduction
// from there.
#include "el/scaling.h"

#include <cstddef>
#include <initializer_list>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include "el/draw.h"
#include "el/internal.h"
#include "el/pixel_rows.h"

namespace el {
namespace {
// DrawScaled picks a target rectangle, either a whole scale or the largest one of the picture's
// shape. If the latter is no whole scale, the picture is first enlarged into an intermediate
// texture and then reduced with linear filtering. That texture is kept for one renderer and step,
// and a failure to create it is remembered until ReleaseScaling.
constexpr int W = elDraw::ScreenWidth, H = elDraw::ScreenHeight;

SDL_Texture* intermediate = nullptr;
SDL_Renderer* intermediateRenderer = nullptr;
int intermediateStep = 0;
bool intermediateFailed = false;

SDL_Rect Centred(int width, int height, int outWidth, int outHeight) {
    return SDL_Rect{(outWidth - width) / 2, (outHeight - height) / 2, width, height};
}

void DropIntermediate() {
    if (intermediate != nullptr) SDL_DestroyTexture(intermediate);
    intermediate = nullptr;
    intermediateRenderer = nullptr;
    intermediateStep = 0;
}

// The intermediate for the step, made when the step or the renderer changes.
SDL_Texture* Intermediate(SDL_Renderer* renderer, int step) {
    if (intermediate != nullptr && intermediateRenderer == renderer && intermediateStep == step)
        return intermediate;
    DropIntermediate();
    if (intermediateFailed) return nullptr;
    intermediate =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, W * step, H * step);
    if (intermediate == nullptr) {
        // No render targets here: whole scales from now on.
        intermediateFailed = true;
        return nullptr;
    }
    SDL_SetTextureScaleMode(intermediate, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(intermediate, SDL_BLENDMODE_NONE);
    intermediateRenderer = renderer;
    intermediateStep = step;
    return intermediate;
}

// The enlargement's columns, made again when the scale changes: the source
// column of each target column, and for each block of 8 target columns (the
// enlarged widths are multiples of 8) the first of the 8 source columns it
// is taken from and where in them each target column comes from.
std::uint16_t columns[W * MaxSharpScale];
std::uint16_t blockStart[W * MaxSharpScale / 8];
alignas(32) std::int32_t blockPicks[W * MaxSharpScale / 8][8];
SharpScale made{0, 1};
bool vectorsAllowed = true;

void MakeColumns(SharpScale scale) {
    const int width = ScaledWidth(scale);
    for (int x = 0; x < width; ++x) columns[x] = static_cast<std::uint16_t>(x * scale.den / scale.num);
    for (int b = 0; b < width / 8; ++b) {
        // Eight target columns read at most eight neighbouring source columns:
        // the last block's are the row's last eight.
        const int start = columns[b * 8] < W - 8 ? columns[b * 8] : W - 8;
        blockStart[b] = static_cast<std::uint16_t>(start);
        for (int k = 0; k < 8; ++k) blockPicks[b][k] = columns[b * 8 + k] - start;
    }
    made = scale;
}

#if defined(__x86_64__)
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// One enlarged row, 8 target columns a step: a load of eight source pixels and a permutation.
__attribute__((target("avx2"))) void EnlargeRowAvx2(std::uint32_t* row, const std::uint32_t* from,
                                                    int blocks) {
    for (int b = 0; b < blocks; ++b) {
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + blockStart[b]));
        const __m256i picks = _mm256_load_si256(reinterpret_cast<const __m256i*>(blockPicks[b]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + b * 8),
                            _mm256_permutevar8x32_epi32(pixels, picks));
    }
}
#else
bool HasAvx2() { return false; }
void EnlargeRowAvx2(std::uint32_t*, const std::uint32_t*, int) {}
#endif
}  // namespace

bool DrawnInSoftware(SDL_Renderer* renderer) {
    bool software = false;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return software;
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return software = true;
    if (info.name == nullptr || SDL_strncmp(info.name, "opengl", 6) != 0) return software;
    // The renderer's OpenGL context is current after its first drawing call:
    // ask it for its rasteriser.
    SDL_RenderFlush(renderer);
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned GlRenderer = 0x1F01;
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr || SDL_GL_GetCurrentContext() == nullptr) return software;
    const char* name = reinterpret_cast<const char*>(getString(GlRenderer));
    if (name == nullptr) return software;
    for (const char* rasteriser : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
        if (SDL_strstr(name, rasteriser) != nullptr) software = true;
    }
    return software;
}

SharpScale LargestSharpScale(int outWidth, int outHeight, bool wholeOnly) {
    SharpScale best{0, 1};
    for (int den : {1, 2, 4, 5, 8}) {
        if (wholeOnly && den > 1) break;
        // The largest num whose picture fits both ways, at most MaxSharpScale.
        long long num = static_cast<long long>(outHeight) * den / H;
        const long long across = static_cast<long long>(outWidth) * den / W;
        if (across < num) num = across;
        if (num > MaxSharpScale * den) num = MaxSharpScale * den;
        // A larger scale only: an equal one is already held with a smaller den.
        if (num >= den && num * best.den > static_cast<long long>(best.num) * den) {
            best = SharpScale{static_cast<int>(num), den};
        }
    }
    return best;
}

SDL_Rect SharpPlacement(SharpScale scale, int outWidth, int outHeight) {
    return Centred(ScaledWidth(scale), ScaledHeight(scale), outWidth, outHeight);
}

void ScaleSharply(const std::uint32_t* source, SharpScale scale, std::uint32_t* target, int pitch) {
    const int width = ScaledWidth(scale);
    if (made.num != scale.num || made.den != scale.den) MakeColumns(scale);
    const bool vectors = scale.num != scale.den && vectorsAllowed && HasAvx2();
    for (int y = 0; y < H; ++y) {
        const int first = (y * scale.num + scale.den - 1) / scale.den;
        const int end = ((y + 1) * scale.num + scale.den - 1) / scale.den;
        std::uint32_t* row = target + static_cast<std::ptrdiff_t>(first) * pitch;
        const std::uint32_t* from = source + y * W;
        if (scale.num == scale.den) {
            CopyPixels(row, from, W);
        } else if (vectors) {
            EnlargeRowAvx2(row, from, width / 8);
        } else {
            for (int x = 0; x < width; ++x) row[x] = from[columns[x]];
        }
        for (int r = first + 1; r < end; ++r) {
            CopyPixels(row + static_cast<std::ptrdiff_t>(r - first) * pitch, row, width);
        }
    }
}

void UseVectorEnlargement(bool use) { vectorsAllowed = use; }

SDL_Rect WholeScalePlacement(int outWidth, int outHeight) {
    // The smaller quotient fits both ways: 1920 x 1080 gives 3 and 2, so the picture is 1280 x 960
    // at 320, 60. Below 640 x 480 the factor is 0 and the picture is shrunk instead.
    const int factor = outWidth / W < outHeight / H ? outWidth / W : outHeight / H;
    if (factor >= 1) return Centred(W * factor, H * factor, outWidth, outHeight);
    return FillPlacement(outWidth, outHeight);
}

SDL_Rect FillPlacement(int outWidth, int outHeight) {
    // Compares the shapes by cross-multiplying, which avoids rounding; long long keeps the
    // products from overflowing. At 1920 x 1080, 921600 exceeds 691200, so the height is filled:
    // 1440 x 1080 at x 240.
    if (static_cast<long long>(outWidth) * H <= static_cast<long long>(outHeight) * W) {
        return Centred(outWidth, static_cast<int>(static_cast<long long>(outWidth) * H / W), outWidth,
                       outHeight);
    }
    return Centred(static_cast<int>(static_cast<long long>(outHeight) * W / H), outHeight, outWidth,
                   outHeight);
}

int SharpStep(const SDL_Rect& placement) {
    if (placement.w % W == 0 && placement.h == placement.w / W * H) return 0;
    // Rounds up, so the second pass only ever reduces: 1440 x 1080 gives 3 both ways and an
    // intermediate of 1920 x 1440.
    const int across = (placement.w + W - 1) / W, down = (placement.h + H - 1) / H;
    return across > down ? across : down;
}

void DrawScaled(SDL_Renderer* renderer, SDL_Texture* picture, int outWidth, int outHeight, bool wholeOnly) {
    SDL_Texture* big = nullptr;
    // The fallback target, replaced only once the fill placement is known to be drawable.
    SDL_Rect target = WholeScalePlacement(outWidth, outHeight);
    if (!wholeOnly) {
        const SDL_Rect fill = FillPlacement(outWidth, outHeight);
        const int step = SharpStep(fill);
        if (step == 0) {
            target = fill;
        } else if ((big = Intermediate(renderer, step)) != nullptr) {
            if (SDL_SetRenderTarget(renderer, big) == 0) {
                target = fill;
                SDL_RenderCopy(renderer, picture, nullptr, nullptr);
            } else {
                big = nullptr;
            }
            // Back to the window in either case; otherwise the bars and the final copy would land
            // in the intermediate.
            SDL_SetRenderTarget(renderer, nullptr);
        }
    }
    // Black bars where the picture leaves some of the window uncovered.
    if (target.x > 0 || target.y > 0 || target.w < outWidth || target.h < outHeight) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    SDL_RenderCopy(renderer, big != nullptr ? big : picture, nullptr, &target);
}

void ReleaseScaling() {
    DropIntermediate();
    // Lets the next renderer try render targets afresh.
    intermediateFailed = false;
}

}  // namespace el
