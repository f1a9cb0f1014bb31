// elDraw::Screen and the 640 x 480 back buffer.
#include <algorithm>
#include "el/draw.h"
#include "el/internal.h"
#include "el/system.h"

namespace el {
std::uint32_t backBuffer[640 * 480];
bool screenReady = false;
}  // namespace el

namespace elDraw {

void Screen(int width, int height, int /*mode*/) {
    if (width != ScreenWidth || height != ScreenHeight) {
        elSystem::Warn("elDraw::Screen", "only 640 x 480 is supported; using it");
    }
    if (!el::screenReady) {
        std::fill(std::begin(el::backBuffer), std::end(el::backBuffer), el::Opaque);
        el::screenReady = true;
    }
    if (el::AttachedSdlWindow() != nullptr) {
        el::CreateDisplay();
        // A missing font is told at start-up, with the other warnings.
        el::OpenText();
    }
    if (el::OpenAudio()) {
        el::RestAudioInBackground();
    } else {
        // Play goes on without sound; loaders still hand out handles.
    }
}

void ClearScreen() { std::fill(std::begin(el::backBuffer), std::end(el::backBuffer), el::Opaque); }

std::uint32_t ReadPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight) return 0;
    return el::FromPixel(el::backBuffer[y * ScreenWidth + x]);
}

void WritePixel(int x, int y, std::uint32_t colour) {
    if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight) return;
    el::backBuffer[y * ScreenWidth + x] = el::ToPixel(colour);
}

const std::uint32_t* BackBuffer() { return el::backBuffer; }

}  // namespace elDraw
