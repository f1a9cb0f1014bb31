// elDraw::Present: the back buffer onto the attached window. Where a graphics
// device draws, it goes to one streaming texture that the renderer scales to
// the window (el/scaling.cpp). Where the display is drawn in software, the
// picture is enlarged sharply on the processor, once, straight into the
// window's surface (or, without one, into a streaming texture of the
// enlarged size) and shown unscaled. Letterboxed, no vsync.
#include <SDL.h>
#include <cstdio>
#include "el/draw.h"
#include "el/internal.h"
#include "el/scaling.h"
#include "el/system.h"
#include "el/testing.h"

namespace el {
namespace {
constexpr int W = elDraw::ScreenWidth, H = elDraw::ScreenHeight;

enum class Way {
    None,
    Device,    // a graphics device: the renderer scales the 640 x 480 texture
    Surface,   // drawn in software: the window's surface, enlarged into by us
    Software,  // drawn in software without a usable window surface: a texture of the enlarged size
};

Way way = Way::None;
SDL_Window* displayWindow = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int textureWidth = 0, textureHeight = 0;
int presentCount = 0;
bool displayWarned = false;
bool surfaceAllowed = true;
bool surfacesRefused = false;  // for tests

// What the window shows now: the back buffer's change count when it was
// last put there, and where (on which surface, at which placement).
bool shown = false;
std::uint64_t shownChanges = 0;
SDL_Surface* shownSurface = nullptr;
void* shownPixels = nullptr;
SDL_Rect shownPlace = {0, 0, 0, 0};
int shownWidth = 0, shownHeight = 0;

void DropTexture() {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    texture = nullptr;
    textureWidth = textureHeight = 0;
    shown = false;
}

void DropRenderer() {
    DropTexture();
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
}

void WarnOnce(const char* reason) {
    if (displayWarned) return;
    displayWarned = true;
    elSystem::Warn("elDraw::Screen", reason);
}

bool MakeRenderer(SDL_Window* window) {
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) WarnOnce(SDL_GetError());
    return renderer != nullptr;
}

// The texture at the size asked for. The back buffer's 0xFFRRGGBB words as
// its pixels, the top byte unused: the window surfaces' own format, so that
// drawing the texture is a plain copy, never a conversion or a blend.
bool MakeTexture(int width, int height) {
    if (texture != nullptr && textureWidth == width && textureHeight == height) return true;
    DropTexture();
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture == nullptr) {
        WarnOnce(SDL_GetError());
        // The renderer may have lost its device: make it again next time.
        DropRenderer();
        way = Way::None;
        return false;
    }
    textureWidth = width;
    textureHeight = height;
    return true;
}

// A window surface of the back buffer's pixel format, to be written as it is.
bool Usable(const SDL_Surface* surface) {
    if (surface == nullptr || surface->format == nullptr || surface->format->BytesPerPixel != 4) return false;
    const SDL_PixelFormat& format = *surface->format;
    return format.Rmask == 0xFF0000 && format.Gmask == 0xFF00 && format.Bmask == 0xFF &&
           surface->pitch % 4 == 0 && surface->w > 0 && surface->h > 0;
}

bool WholeScalesOnly() { return !FullScreenSelected() || IntegerScaleSelected(); }

bool PictureShown(SDL_Surface* surface, const SDL_Rect& place, int width, int height) {
    return shown && shownChanges == BackBufferChanges() && shownSurface == surface &&
           (surface == nullptr || shownPixels == surface->pixels) && shownPlace.x == place.x &&
           shownPlace.y == place.y && shownPlace.w == place.w && shownPlace.h == place.h &&
           shownWidth == width && shownHeight == height;
}

void NoteShown(SDL_Surface* surface, const SDL_Rect& place, int width, int height) {
    shown = true;
    shownChanges = BackBufferChanges();
    shownSurface = surface;
    shownPixels = surface != nullptr ? surface->pixels : nullptr;
    shownPlace = place;
    shownWidth = width;
    shownHeight = height;
}

// The picture enlarged once, straight into the window's surface; the black
// bars are written when the surface or the placement is new.
void PresentOnSurface(SDL_Window* window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!Usable(surface)) {
        // Gone, or of another format now: through a renderer from here on.
        surfaceAllowed = false;
        way = Way::None;
        shown = false;
        return;
    }
    const SharpScale scale = LargestSharpScale(surface->w, surface->h, WholeScalesOnly());
    const SDL_Rect place =
        scale.num > 0 ? SharpPlacement(scale, surface->w, surface->h) : FillPlacement(surface->w, surface->h);
    if (!PictureShown(surface, place, surface->w, surface->h)) {
        const bool fresh = !shown || shownSurface != surface || shownPixels != surface->pixels ||
                           shownWidth != surface->w || shownHeight != surface->h || shownPlace.x != place.x ||
                           shownPlace.y != place.y || shownPlace.w != place.w || shownPlace.h != place.h;
        if (fresh) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        const std::uint32_t* pixels = ReadableBackBuffer();
        if (scale.num > 0) {
            if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
            auto* target = static_cast<std::uint32_t*>(surface->pixels) +
                           static_cast<std::ptrdiff_t>(place.y) * (surface->pitch / 4) + place.x;
            ScaleSharply(pixels, scale, target, surface->pitch / 4);
            if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        } else {
            // Smaller than 640 x 480: shrunk, nearest-neighbour.
            SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), W,
                                                                      H, 32, W * 4, SDL_PIXELFORMAT_RGB888);
            if (picture == nullptr) return;
            SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
            SDL_Rect to = place;
            SDL_BlitScaled(picture, nullptr, surface, &to);
            SDL_FreeSurface(picture);
        }
        NoteShown(surface, place, surface->w, surface->h);
    }
    SDL_UpdateWindowSurface(window);
}

// Drawn in software without a window surface: the picture enlarged once into
// a texture of its enlarged size (every pixel written, as a locked texture
// need not hold its old contents), copied to the screen unscaled.
void PresentEnlargedTexture(int outWidth, int outHeight) {
    SharpScale scale = LargestSharpScale(outWidth, outHeight, WholeScalesOnly());
    SDL_Rect place = SharpPlacement(scale, outWidth, outHeight);
    if (scale.num == 0) {
        // Smaller than 640 x 480: the renderer shrinks the 1x texture.
        scale = SharpScale{1, 1};
        place = FillPlacement(outWidth, outHeight);
    }
    if (!MakeTexture(ScaledWidth(scale), ScaledHeight(scale))) return;
    const SDL_Rect size = {0, 0, textureWidth, textureHeight};
    if (!PictureShown(nullptr, size, textureWidth, textureHeight)) {
        void* locked = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, nullptr, &locked, &pitch) != 0 || pitch % 4 != 0) {
            DropTexture();
            return;
        }
        ScaleSharply(ReadableBackBuffer(), scale, static_cast<std::uint32_t*>(locked), pitch / 4);
        SDL_UnlockTexture(texture);
        NoteShown(nullptr, size, textureWidth, textureHeight);
    }
    if (place.x > 0 || place.y > 0 || place.w < outWidth || place.h < outHeight) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    SDL_RenderCopy(renderer, texture, nullptr, &place);
    SDL_RenderPresent(renderer);
}

// A graphics device: the 640 x 480 texture, uploaded when the picture
// changed, scaled by the renderer.
void PresentOnDevice(int outWidth, int outHeight) {
    if (!MakeTexture(W, H)) return;
    const SDL_Rect size = {0, 0, W, H};
    if (!PictureShown(nullptr, size, W, H)) {
        if (SDL_UpdateTexture(texture, nullptr, ReadableBackBuffer(), W * 4) != 0) {
            // Lost with the display: make it again next time; the picture lives in the back buffer.
            DropTexture();
            return;
        }
        NoteShown(nullptr, size, W, H);
    }
    DrawScaled(renderer, texture, outWidth, outHeight, WholeScalesOnly());
    SDL_RenderPresent(renderer);
}
}  // namespace

bool CreateDisplay() {
    SDL_Window* window = AttachedSdlWindow();
    if (window == nullptr) return false;
    if (way != Way::None && displayWindow != window) ReleaseDisplay();
    if (way != Way::None) return true;
    if (FullScreenSelected()) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    // A window surface in the window system's own memory, never one drawn
    // through a renderer of SDL's.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (renderer == nullptr && !MakeRenderer(window)) return false;
    displayWindow = window;
    if (!DrawnInSoftware(renderer)) {
        way = Way::Device;
        return true;
    }
    if (surfaceAllowed && !surfacesRefused) {
        DropRenderer();
        if (Usable(SDL_GetWindowSurface(window))) {
            way = Way::Surface;
            return true;
        }
        surfaceAllowed = false;
        if (!MakeRenderer(window)) return false;
    }
    way = Way::Software;
    return true;
}

void ReleaseDisplay() {
    ReleaseScaling();
    DropRenderer();
    way = Way::None;
    displayWindow = nullptr;
    displayWarned = false;
    shown = false;
    shownSurface = nullptr;
    surfaceAllowed = true;
}

}  // namespace el

namespace elDraw {

void Present() {
    ++el::presentCount;
    if (!el::screenReady || el::AttachedSdlWindow() == nullptr) return;
    if (!el::CreateDisplay()) return;
    if (el::way == el::Way::Surface) {
        el::PresentOnSurface(el::displayWindow);
        return;
    }
    int outWidth = 0, outHeight = 0;
    if (SDL_GetRendererOutputSize(el::renderer, &outWidth, &outHeight) != 0 || outWidth <= 0 ||
        outHeight <= 0) {
        return;
    }
    if (el::way == el::Way::Software) {
        el::PresentEnlargedTexture(outWidth, outHeight);
    } else {
        el::PresentOnDevice(outWidth, outHeight);
    }
}

int PresentCount() { return el::presentCount; }

void SetRefusingWindowSurfaces() {
    el::ReleaseDisplay();
    el::surfacesRefused = true;
}

void UseRealWindowSurfaces() {
    el::ReleaseDisplay();
    el::surfacesRefused = false;
}

}  // namespace elDraw
