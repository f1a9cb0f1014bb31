// elDraw::Present: the back buffer goes to one streaming texture on the
// attached window's renderer, scaled to the window with the aspect ratio kept
// (el/scaling.cpp), letterboxed, no vsync.
#include <SDL.h>
#include <cstdio>
#include "el/draw.h"
#include "el/internal.h"
#include "el/scaling.h"
#include "el/system.h"
#include "el/testing.h"

namespace el {
namespace {
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
SDL_Window* rendererWindow = nullptr;
int presentCount = 0;
bool displayWarned = false;
// The back buffer's change count when it was last uploaded into texture.
std::uint64_t uploadedChanges = 0;
bool uploaded = false;

void DropTexture() {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    texture = nullptr;
    uploaded = false;
}

// Uploads the back buffer unless the texture holds this picture already.
bool Upload() {
    const std::uint64_t changes = BackBufferChanges();
    if (uploaded && uploadedChanges == changes) return true;
    if (SDL_UpdateTexture(texture, nullptr, ReadableBackBuffer(), elDraw::ScreenWidth * 4) != 0) return false;
    uploaded = true;
    uploadedChanges = changes;
    return true;
}

void WarnOnce(const char* reason) {
    if (displayWarned) return;
    displayWarned = true;
    elSystem::Warn("elDraw::Screen", reason);
}

// Whole scales only: in a window (sized to one), when asked for, and where
// the screen is drawn in software unless the sharp enlargement is asked for.
bool WholeScalesOnly() {
    if (!FullScreenSelected() || IntegerScaleSelected()) return true;
    return !SharpScaleSelected() && DrawnInSoftware(renderer);
}
}  // namespace

bool CreateDisplay() {
    SDL_Window* window = AttachedSdlWindow();
    if (window == nullptr) return false;
    if (renderer != nullptr && rendererWindow != window) ReleaseDisplay();
    if (renderer == nullptr) {
        if (FullScreenSelected()) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        renderer = SDL_CreateRenderer(window, -1, 0);
        if (renderer == nullptr) {
            WarnOnce(SDL_GetError());
            return false;
        }
        rendererWindow = window;
    }
    if (texture == nullptr) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        // The back buffer's 0xFFRRGGBB words as the texture's pixels, the
        // top byte unused: the window surfaces' own format, so that drawing
        // the texture is a plain copy, never a conversion or a blend.
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                    elDraw::ScreenWidth, elDraw::ScreenHeight);
        if (texture == nullptr) {
            WarnOnce(SDL_GetError());
            // The renderer may have lost its device: make both again next time.
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
            rendererWindow = nullptr;
            return false;
        }
    }
    return true;
}

void ReleaseDisplay() {
    ReleaseScaling();
    DropTexture();
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    rendererWindow = nullptr;
    displayWarned = false;
}

}  // namespace el

namespace elDraw {

void Present() {
    ++el::presentCount;
    if (!el::screenReady || el::AttachedSdlWindow() == nullptr) return;
    if (!el::CreateDisplay()) return;
    if (!el::Upload()) {
        // Lost with the display: make it again; the picture lives in the back buffer.
        el::DropTexture();
        if (!el::CreateDisplay() || !el::Upload()) return;
    }
    int outWidth = 0, outHeight = 0;
    if (SDL_GetRendererOutputSize(el::renderer, &outWidth, &outHeight) != 0 || outWidth <= 0 ||
        outHeight <= 0) {
        return;
    }
    el::DrawScaled(el::renderer, el::texture, outWidth, outHeight, el::WholeScalesOnly());
    SDL_RenderPresent(el::renderer);
}

int PresentCount() { return el::presentCount; }

}  // namespace elDraw
