// Cost of one typical match frame drawn into el's back buffer, and of
// presenting a changed picture on a window under SDL's dummy video driver.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include "el/el.h"
#include "el/testing.h"
#include "platform/native_window.h"
#include "platform/window.h"
#include "tests/support/test_window.h"

namespace {

// Draws an imitation match frame from generated bitmaps and times it whole, then by its parts,
// then times presenting. LoadResources must run first: it writes the bitmaps to a scratch
// directory and fills the image and flat handles below, which the drawing benchmarks share.
// MatchFrame draws with them into the back buffer, and the part benchmarks repeat its steps in
// isolation. BM_Present opens a window on first use and pushes that same picture to it. main sets
// the drivers, loads, runs the benchmarks and removes the directory.
std::string scratch;
int backImage, trailImage, spriteImage, bomFlat, subFlat;
int wins[4] = {0, 3, 12, 7};

// Writes a 24-bit BMP of w x h whose pixel colour comes from colour(x, y).
template <typename F>
std::string WriteBmp(const char* name, int w, int h, F colour) {
    std::string path = scratch + "/" + name;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_BGR24);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t c = colour(x, y);
            // Rows are stepped by pitch, not w * 3, because SDL may pad them.
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 3;
            // The low byte of c is red and the third is blue, so 0x20A0F0 gives red F0, green A0,
            // blue 20.
            Uint32 v = SDL_MapRGB(s->format, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
            std::memcpy(p, &v, 3);
        }
    }
    SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

void LoadResources() {
    // mkdtemp replaces the X's in place, so this must be a writable array.
    char dir[] = "/tmp/elbXXXXXX";
    if (mkdtemp(dir) == nullptr) std::abort();
    scratch = dir;
    elSystem::SetWarningBoxes(false);
    elDraw::Screen(640, 480, 1);
    el4D::SetColorKey(0, 0, 0);
    elDraw::SetColorKey(elDraw::ColorKeyGreen);
    // Backdrop with a key-coloured band, so that the keyed path is exercised.
    auto back = WriteBmp("back.bmp", 640, 480, [](int x, int y) {
        // Rows 0-15, 80-95 and so on take the key colour: six bands, a fifth of the picture.
        return (y / 16) % 5 == 0 ? elDraw::ColorKeyGreen : static_cast<std::uint32_t>((x ^ y) & 0x3F3F3F);
    });
    auto trail = WriteBmp("trail.bmp", 128, 32, [](int x, int y) {
        return (x + y) % 7 == 0 ? elDraw::ColorKeyGreen : 0x4080C0u + (x & 31);
    });
    auto sprite = WriteBmp("sprite.bmp", 256, 128, [](int x, int y) {
        // Each 32 x 32 cell holds a disc of radius about 11.8 around its centre, with the key
        // colour outside it.
        int dx = x % 32 - 16, dy = y % 32 - 16;
        return dx * dx + dy * dy > 140 ? elDraw::ColorKeyGreen : 0x20A0F0u;
    });
    auto bom = WriteBmp("bom.bmp", 32, 32, [](int x, int y) {
        int dx = x - 16, dy = y - 16;
        // Black is the colour key set for el4D above, so only the disc should show.
        return dx * dx + dy * dy > 200 ? 0u : 0x2060F0u;
    });
    auto sub =
        WriteBmp("sub.bmp", 272, 400, [](int x, int y) { return (x / 4 + y / 4) % 3 == 0 ? 0u : 0xE0E0E0u; });
    backImage = elDraw::LoadObject(back.c_str(), 2);
    trailImage = elDraw::LoadObject(trail.c_str(), 2);
    spriteImage = elDraw::LoadObject(sprite.c_str(), 2);
    bomFlat = el4D::Flat::Load(bom.c_str(), 1);
    subFlat = el4D::Flat::Load(sub.c_str(), 1);
    if (!backImage || !trailImage || !spriteImage || !bomFlat || !subFlat) std::abort();
}

// Paints back to front: backdrop, trails, players, blended flats, win counts, then the translucent
// panel. The texts are drawn between the two scenes, not inside one.
void MatchFrame() {
    elDraw::ClearScreen();
    elDraw::Blit(0, 0, backImage, 0, 0, 640, 480);
    for (int i = 0; i < 128; ++i) {
        // 608 and 448 are the screen size less 32, so each square lies wholly on screen; i = 17
        // gives x = 21, y = 5.
        int x = (i * 37) % 608, y = (i * 53) % 448;
        elDraw::Blit(x, y, trailImage, (i % 4) * 32, 0, (i % 4) * 32 + 32, 32);
    }
    for (int p = 0; p < 4; ++p) {
        int x = 100 + p * 120, y = 200 + p * 30;
        // Takes every second cell of the sheet's second row, centred on the player: p = 3 reads x
        // 192 to 224, y 32 to 64.
        elDraw::Blit(x - 16, y - 16, spriteImage, p * 64, 32, p * 64 + 32, 64);
    }
    if (el4D::BeginScene() == 1) {
        for (int p = 0; p < 4; ++p) {
            float x = 150.0f + p * 100, y = 300.0f;
            el4D::Flat::SetRect(bomFlat, x - 16, y - 16, x + 16, y + 16);
            el4D::Flat::DrawWithBlend(bomFlat, 3);
        }
        el4D::EndScene();
    }
    for (int p = 0; p < 4; ++p) elDraw::Text(116 + p * 120, 184 + p * 30, "(%d)", wins[p]);
    if (el4D::BeginScene() == 1) {
        el4D::SetBlend(2);
        el4D::Flat::SetAlpha(subFlat, 0.5f, 0.5f, 0.5f, 0.5f);
        el4D::Flat::DrawRegion(240, 208, subFlat, 0, 0, 160, 48);
        // Blend 2 was for the panel alone; each frame ends with blend 1 set.
        el4D::SetBlend(1);
        el4D::EndScene();
    }
}

void BM_MatchFrame(benchmark::State& state) {
    for (auto _ : state) {
        MatchFrame();
        benchmark::DoNotOptimize(elDraw::BackBuffer()[320 * 640 + 240]);
    }
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMicrosecond);

// The parts of the frame, to see where the time goes.
void BM_ClearScreen(benchmark::State& state) {
    for (auto _ : state) {
        elDraw::ClearScreen();
        // Makes the compiler treat memory as observed, so the drawing's writes count as used.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearScreen)->Unit(benchmark::kMicrosecond);

void BM_BackdropBlit(benchmark::State& state) {
    for (auto _ : state) {
        elDraw::Blit(0, 0, backImage, 0, 0, 640, 480);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BackdropBlit)->Unit(benchmark::kMicrosecond);

void BM_SmallBlits(benchmark::State& state) {
    for (auto _ : state) {
        // 132 is the frame's 128 trail squares plus its four player sprites, here all drawn from
        // the trail image.
        for (int i = 0; i < 132; ++i) {
            int x = (i * 37) % 608, y = (i * 53) % 448;
            elDraw::Blit(x, y, trailImage, (i % 4) * 32, 0, (i % 4) * 32 + 32, 32);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SmallBlits)->Unit(benchmark::kMicrosecond);

// Makes the frame's flat calls without BeginScene and EndScene, whose cost therefore shows only in
// BM_MatchFrame.
void BM_Flats(benchmark::State& state) {
    for (auto _ : state) {
        for (int p = 0; p < 4; ++p) {
            float x = 150.0f + p * 100, y = 300.0f;
            el4D::Flat::SetRect(bomFlat, x - 16, y - 16, x + 16, y + 16);
            el4D::Flat::DrawWithBlend(bomFlat, 3);
        }
        el4D::SetBlend(2);
        el4D::Flat::SetAlpha(subFlat, 0.5f, 0.5f, 0.5f, 0.5f);
        el4D::Flat::DrawRegion(240, 208, subFlat, 0, 0, 160, 48);
        el4D::SetBlend(1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Flats)->Unit(benchmark::kMicrosecond);

void BM_Texts(benchmark::State& state) {
    for (auto _ : state) {
        for (int p = 0; p < 4; ++p) elDraw::Text(116 + p * 120, 184 + p * 30, "(%d)", wins[p]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Texts)->Unit(benchmark::kMicrosecond);

platform::MessageResult Procedure(platform::WindowHandle w, std::uint32_t m, std::uintptr_t a,
                                  std::intptr_t b) {
    return platform::DefaultWindowProc(w, m, a, b);
}

// Presenting as a match does: the picture changes every frame, so every
// present puts it on the screen again. At 640 x 480 (1x) and on a 1280 x 720
// screen (enlarged 1.5x); SDL's dummy video driver draws in software.
void BM_Present(benchmark::State& state) {
    // The library calls this function repeatedly, for each size and while settling the iteration
    // count, so the window is kept between calls. closeState is static because AttachWindow is
    // given its address.
    static platform::WindowHandle window = nullptr;
    static int closeState = 0;
    if (window == nullptr) {
        testsupport::RegisterTestClass("DEFAULT", Procedure);
        window = testsupport::OpenGameStyleWindow("DEFAULT", "frame bench");
        if (window == nullptr) {
            state.SkipWithError("no window");
            return;
        }
        elSystem::AttachWindow(window, &closeState);
        elDraw::Screen(640, 480, 1);
        // Fills the back buffer once; the timed loop then changes a single pixel per frame.
        MatchFrame();
    }
    SDL_Window* native = platform::NativeWindow(window);
    // Leaves fullscreen first, since SDL does not resize a fullscreen window at once.
    SDL_SetWindowFullscreen(native, 0);
    SDL_SetWindowSize(native, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        // Within a call, a column is revisited after 640 frames with a different value: column 1
        // gets 1, then 641.
        elDraw::WritePixel(frame % 640, 0, static_cast<std::uint32_t>(frame));
        elDraw::Present();
        // Empties the queue every frame so that messages do not pile up; this is part of the
        // measured time.
        platform::Message message;
        while (platform::PeekMessage(message, true)) platform::DispatchMessage(message);
    }
}
// Registered last, so in the default order the drawing benchmarks run before any window is
// attached.
BENCHMARK(BM_Present)->Args({640, 480})->Args({1280, 720})->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Set before any el call; the final 0 keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    elSystem::ResetState();
    LoadResources();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    elSystem::Shutdown();
    // With an error code, a failed removal neither throws nor changes the exit status.
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return 0;
}
