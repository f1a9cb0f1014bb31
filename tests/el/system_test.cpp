// Shutdown, the close request, the single-instance lock and the attached window.
#include <SDL.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "el/testing.h"
#include "platform/native_window.h"
#include "platform/single_instance.h"
#include "platform/window.h"
#include "tests/el/fixture.h"
#include "tests/support/test_window.h"

namespace eltest {
namespace {

// Drives el through an SDL window and checks what can be seen from outside: queued close messages,
// the caller's close state, the pixels of the window's renderer, the instance lock and SDL's text
// input state. The picture tests make a window, attach it together with the address of a local
// closeState, draw into the back buffer and call Present; ReadShown then fetches the result.
// Shutdown acts once until ResetState, so the tests that expect it to act again reset in between.
// This procedure itself adds nothing to the default message handling.
platform::MessageResult Procedure(platform::WindowHandle window, std::uint32_t message, std::uintptr_t first,
                                  std::intptr_t second) {
    return platform::DefaultWindowProc(window, message, first, second);
}

class System : public ElTest {
protected:
    // The window system is reset around the base fixture: before its set-up and after its
    // tear-down. Several tests leave their window or the class DEFAULT behind, and the next test
    // registers that class again.
    void SetUp() override {
        platform::ResetWindowSystem();
        ElTest::SetUp();
    }
    void TearDown() override {
        ElTest::TearDown();
        platform::ResetWindowSystem();
    }
    // A failed open is recorded but does not stop the test, and null is returned. The class is
    // registered on each call, so a test calling this twice unregisters DEFAULT in between.
    platform::WindowHandle MakeWindow() {
        testsupport::RegisterTestClass("DEFAULT", Procedure);
        platform::WindowHandle window = testsupport::OpenGameStyleWindow("DEFAULT", "el test");
        EXPECT_NE(window, nullptr);
        return window;
    }
    // Counts the close requests waiting for the window, taking every message.
    int TakeCloses(platform::WindowHandle window) {
        int closes = 0;
        platform::Message message;
        // Messages are removed as they are read, whatever their window or kind, so a second call
        // counts only what was posted since the first.
        while (platform::PeekMessage(message, true)) {
            if (message.window == window && message.message == platform::msg::Close) ++closes;
        }
        return closes;
    }
};

TEST_F(System, ShutdownPostsCloseOnlyWhileRunning) {
    for (int state : {0, 1}) {
        SCOPED_TRACE(state);
        // Without this reset the second round's Shutdown would count as a repeated call and change
        // nothing.
        elSystem::ResetState();
        platform::WindowHandle window = MakeWindow();
        int closeState = state;
        elSystem::AttachWindow(window, &closeState);
        elDraw::Screen(640, 480, 1);
        // Empties the queue, so that the count below holds only what Shutdown posts.
        TakeCloses(window);
        elSystem::Shutdown();
        EXPECT_EQ(closeState, 2);
        EXPECT_EQ(TakeCloses(window), state == 0 ? 1 : 0);
        EXPECT_TRUE(platform::IsWindow(window));  // the game destroys its own window
        platform::DestroyWindow(window);
        platform::UnregisterWindowClass("DEFAULT");
    }
}

TEST_F(System, ShutdownActsOnItsFirstCallOnly) {
    platform::WindowHandle window = MakeWindow();
    int closeState = 0;
    // The address is kept: Shutdown writes through it, so closeState has to live at least until
    // then.
    elSystem::AttachWindow(window, &closeState);
    int object = elDraw::CreateObject(2, 2, 2);
    ASSERT_NE(object, 0);
    EXPECT_FALSE(elSystem::HasShutDown());
    elSystem::Shutdown();
    EXPECT_TRUE(elSystem::HasShutDown());
    EXPECT_EQ(elDraw::ObjectWidth(object), 0);  // released
    EXPECT_EQ(TakeCloses(window), 1);
    // Second call: no second close request, closeState untouched.
    closeState = 0;
    // closeState is back at 0, the value at which a Shutdown that acts posts a close and writes 2.
    // The new object is a second probe: had the call released objects again, its width would read
    // 0 instead of 3.
    int later = elDraw::CreateObject(3, 3, 2);
    elSystem::Shutdown();
    EXPECT_EQ(closeState, 0);
    EXPECT_EQ(TakeCloses(window), 0);
    EXPECT_EQ(elDraw::ObjectWidth(later), 3);
}

TEST_F(System, ShutdownWithoutWindowOrStateIsHarmless) {
    elSystem::Shutdown();
    EXPECT_TRUE(elSystem::HasShutDown());
    EXPECT_EQ(el4D::BeginScene(), 0);
    elDraw::Present();
}

TEST_F(System, PresentShowsTheBufferOnTheAttachedWindow) {
    platform::WindowHandle window = MakeWindow();
    int closeState = 0;
    elSystem::AttachWindow(window, &closeState);
    elDraw::Screen(640, 480, 1);
    elDraw::Rectangle(0, 0, 10, 10, Rgb(255, 0, 0), 0, 0);
    int before = elDraw::PresentCount();
    for (int i = 0; i < 3; ++i) elDraw::Present();
    EXPECT_EQ(elDraw::PresentCount(), before + 3);
    EXPECT_EQ(elDraw::ReadPixel(5, 5), Rgb(255, 0, 0));  // the buffer survives the upload
    elSystem::Shutdown();
    elDraw::Present();  // after shutdown: nothing to show, no harm
    platform::DestroyWindow(window);
}

// The picture as the window shows it, read back from the window's renderer,
// or from its surface where the display is drawn in software.
struct Shown {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB
    // As an el colour (red bits 0-7).
    std::uint32_t At(int x, int y) const {
        // Rows follow each other without padding; pixels must be filled and the point must lie
        // inside the picture.
        std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
        // Alpha is dropped and red moves from bits 16-23 to 0-7: 0xFF0000C8 becomes Rgb(0, 0,
        // 200).
        return Rgb((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
};

Shown ReadShown(platform::WindowHandle window) {
    Shown shown;
    SDL_Window* native = platform::NativeWindow(window);
    SDL_Renderer* renderer = SDL_GetRenderer(native);
    if (renderer == nullptr) {
        SDL_Surface* surface = SDL_GetWindowSurface(native);
        if (surface == nullptr) return shown;
        shown.width = surface->w;
        shown.height = surface->h;
        shown.pixels.assign(static_cast<std::size_t>(shown.width) * shown.height, 0);
        if (SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                              surface->pitch, SDL_PIXELFORMAT_ARGB8888, shown.pixels.data(),
                              shown.width * 4) != 0)
            shown.pixels.clear();
        return shown;
    }
    if (SDL_GetRendererOutputSize(renderer, &shown.width, &shown.height) != 0) return shown;
    shown.pixels.assign(static_cast<std::size_t>(shown.width) * shown.height, 0);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shown.pixels.data(),
                             shown.width * 4) != 0)
        shown.pixels.clear();
    return shown;
}

TEST_F(System, PresentScalesByAWholeFactorKeepingTheAspect) {
    platform::WindowHandle window = MakeWindow();
    int closeState = 0;
    elSystem::AttachWindow(window, &closeState);
    elDraw::Screen(640, 480, 1);
    // A frame of one colour with distinct corner pixels.
    const std::uint32_t fill = Rgb(0, 0, 200), corner = Rgb(255, 255, 0), last = Rgb(0, 255, 255);
    elDraw::Rectangle(0, 0, 640, 480, fill, fill, 0);
    elDraw::WritePixel(0, 0, corner);
    elDraw::WritePixel(639, 479, last);
    SDL_Window* native = platform::NativeWindow(window);
    ASSERT_NE(native, nullptr);
    struct Case {
        int width, height, x, y, w, h;
    };
    // The factor is the smaller of width / 640 and height / 480, rounded down: 2000 x 1000 allows
    // 3 and 2, so 2 gives 1280 x 960 with (2000 - 1280) / 2 = 360 at the side. In 320 x 400 no
    // whole factor fits and the picture shrinks to half size.
    const Case cases[] = {
        {1300, 1000, 10, 20, 1280, 960},   // factor 2, centred
        {2000, 1000, 360, 20, 1280, 960},  // wide: factor by the height
        {700, 1200, 30, 360, 640, 480},    // factor 1
        {320, 400, 0, 80, 320, 240},       // smaller than the screen: aspect kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        SDL_SetWindowFullscreen(native, 0);
        SDL_SetWindowSize(native, c.width, c.height);
        elDraw::Present();
        Shown shown = ReadShown(window);
        ASSERT_EQ(shown.width, c.width);
        ASSERT_EQ(shown.height, c.height);
        ASSERT_FALSE(shown.pixels.empty()) << SDL_GetError();
        // Integer division gives 0 for the picture 320 wide, which skips the corner checks:
        // shrinking to half size need not keep single pixels.
        const int factor = c.w / 640;
        // Black bars, the picture inside them, nearest-neighbour corners.
        if (c.x > 0) { EXPECT_EQ(shown.At(c.x - 1, c.y + c.h / 2), 0u); }
        if (c.y > 0) { EXPECT_EQ(shown.At(c.x + c.w / 2, c.y - 1), 0u); }
        if (c.x + c.w < c.width) { EXPECT_EQ(shown.At(c.x + c.w, c.y + c.h / 2), 0u); }
        if (c.y + c.h < c.height) { EXPECT_EQ(shown.At(c.x + c.w / 2, c.y + c.h), 0u); }
        EXPECT_EQ(shown.At(c.x + c.w / 2, c.y + c.h / 2), fill);
        if (factor >= 1) {
            EXPECT_EQ(shown.At(c.x, c.y), corner);
            EXPECT_EQ(shown.At(c.x + c.w - 1, c.y + c.h - 1), last);
            // Each back-buffer pixel becomes factor x factor window pixels.
            EXPECT_EQ(shown.At(c.x + factor - 1, c.y + factor - 1), corner);
            // For factor 2 at (10, 20) the corner's block covers x 10-11 and y 20-21, so x 12 is
            // fill again. The last block starts at (1288, 978), and x 1287 beside it is fill.
            EXPECT_EQ(shown.At(c.x + factor, c.y), fill);
            EXPECT_EQ(shown.At(c.x + c.w - factor, c.y + c.h - factor), last);
            EXPECT_EQ(shown.At(c.x + c.w - factor - 1, c.y + c.h - 1), fill);
        }
    }
    elSystem::Shutdown();
    platform::DestroyWindow(window);
}

// Drawn in software (SDL's dummy driver), full screen: the picture at the
// largest sharp scale that fits, centred, each picture pixel a whole number
// of window pixels; through the window's surface, or without one through a
// texture of the enlarged size. With integer scales, or in a window: the
// largest whole scale.
TEST_F(System, PresentEnlargesSharplyToTheScreensHeight) {
    enum Option { FullScreen, IntegerScales, Windowed };
    struct Case {
        const char* what;
        bool surface;  // or a texture of the enlarged size
        Option option;
        int width, height;
        int x, y, w, h;          // the picture on the window
        int markFirst, markEnd;  // the window columns (and rows) of picture column (row) 1, 0 for unchecked
    };
    const Case cases[] = {
        {"surface", true, FullScreen, 1280, 720, 160, 0, 960, 720, 2, 3},
        {"surface", true, FullScreen, 1366, 768, 171, 0, 1024, 768, 2, 4},
        {"surface", true, FullScreen, 1920, 1080, 240, 0, 1440, 1080, 3, 5},
        {"surface", true, FullScreen, 1300, 1000, 10, 20, 1280, 960, 2, 4},
        {"surface", true, FullScreen, 320, 400, 0, 80, 320, 240, 0, 0},  // shrunk
        {"surface, integer scales", true, IntegerScales, 1280, 720, 320, 120, 640, 480, 1, 2},
        {"surface, windowed", true, Windowed, 1366, 768, 363, 144, 640, 480, 1, 2},
        {"texture", false, FullScreen, 1280, 720, 160, 0, 960, 720, 2, 3},
        {"texture", false, FullScreen, 1366, 768, 171, 0, 1024, 768, 2, 4},
        {"texture", false, FullScreen, 320, 400, 0, 80, 320, 240, 0, 0},  // shrunk
        {"texture, integer scales", false, IntegerScales, 1920, 1080, 320, 60, 1280, 960, 2, 4},
    };
    const std::uint32_t fill = Rgb(0, 0, 200), corner = Rgb(255, 255, 0), last = Rgb(0, 255, 255),
                        mark = Rgb(250, 0, 90);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " " << c.width << " x " << c.height);
        elSystem::ResetState();
        if (c.option == IntegerScales) elSystem::SelectIntegerScale();
        if (c.option == Windowed) elSystem::SelectWindowed();
        if (!c.surface) elDraw::SetRefusingWindowSurfaces();
        platform::WindowHandle window = MakeWindow();
        int closeState = 0;
        elSystem::AttachWindow(window, &closeState);
        elDraw::Screen(640, 480, 1);
        elDraw::Rectangle(0, 0, 640, 480, fill, fill, 0);
        elDraw::WritePixel(0, 0, corner);
        elDraw::WritePixel(1, 1, mark);
        elDraw::WritePixel(639, 479, last);
        SDL_Window* native = platform::NativeWindow(window);
        ASSERT_NE(native, nullptr);
        SDL_SetWindowFullscreen(native, 0);
        SDL_SetWindowSize(native, c.width, c.height);
        elDraw::Present();
        Shown shown = ReadShown(window);
        EXPECT_EQ(SDL_GetRenderer(native) == nullptr, c.surface);
        ASSERT_EQ(shown.width, c.width);
        ASSERT_EQ(shown.height, c.height);
        ASSERT_FALSE(shown.pixels.empty()) << SDL_GetError();
        if (c.x > 0) { EXPECT_EQ(shown.At(c.x - 1, c.y + c.h / 2), 0u); }
        if (c.y > 0) { EXPECT_EQ(shown.At(c.x + c.w / 2, c.y - 1), 0u); }
        if (c.x + c.w < c.width) { EXPECT_EQ(shown.At(c.x + c.w, c.y + c.h / 2), 0u); }
        if (c.y + c.h < c.height) { EXPECT_EQ(shown.At(c.x + c.w / 2, c.y + c.h), 0u); }
        EXPECT_EQ(shown.At(c.x + c.w / 2, c.y + c.h / 2), fill);
        if (c.markFirst > 0) {
            EXPECT_EQ(shown.At(c.x, c.y), corner);
            EXPECT_EQ(shown.At(c.x + c.w - 1, c.y + c.h - 1), last);
            // Picture pixel (1, 1) and its neighbours, whole window pixels each.
            const int first = c.markFirst, end = c.markEnd;
            for (int y = first; y < end; ++y) {
                for (int x = first; x < end; ++x)
                    EXPECT_EQ(shown.At(c.x + x, c.y + y), mark) << x << "," << y;
            }
            EXPECT_EQ(shown.At(c.x + first - 1, c.y + first), fill);
            EXPECT_EQ(shown.At(c.x + end, c.y + first), fill);
            EXPECT_EQ(shown.At(c.x + first, c.y + end), fill);
            EXPECT_EQ(shown.At(c.x + first, c.y + first - 1), fill);
        }
        elSystem::Shutdown();
        elDraw::UseRealWindowSurfaces();
        platform::DestroyWindow(window);
    }
}

// The upload is left out while the picture has not changed; the window must
// show the picture all the same, also after a resize, a clear or a redraw.
TEST_F(System, PresentAfterFramesThatDrewNothingShowsThePicture) {
    platform::WindowHandle window = MakeWindow();
    int closeState = 0;
    elSystem::AttachWindow(window, &closeState);
    elDraw::Screen(640, 480, 1);
    SDL_Window* native = platform::NativeWindow(window);
    ASSERT_NE(native, nullptr);
    SDL_SetWindowFullscreen(native, 0);
    SDL_SetWindowSize(native, 640, 480);
    const std::uint32_t first = Rgb(0, 0, 200), second = Rgb(250, 10, 10);
    struct Step {
        const char* what;
        int width;             // window width before the present
        std::uint32_t centre;  // shown at the picture's centre afterwards
        std::uint32_t corner;  // shown at its top-left pixel
    };
    // The steps run on one window and build on each other, so their order matters: each "nothing"
    // matches no drawing branch below and expects the picture of the step before it, once also
    // across a width change from 640 to 1280.
    const Step steps[] = {
        {"draw", 640, first, Rgb(1, 2, 3)},
        {"nothing", 640, first, Rgb(1, 2, 3)},
        {"nothing", 640, first, Rgb(1, 2, 3)},
        {"nothing, window wider", 1280, first, Rgb(1, 2, 3)},
        {"clear", 1280, 0, 0},
        {"nothing", 1280, 0, 0},
        {"clear and redraw", 640, second, second},
        {"nothing", 640, second, second},
    };
    for (const Step& step : steps) {
        const std::string what = step.what;
        SCOPED_TRACE(what + " at " + std::to_string(step.width));
        if (what == "draw") {
            elDraw::Rectangle(0, 0, 640, 480, first, first, 0);
            elDraw::WritePixel(0, 0, Rgb(1, 2, 3));
        } else if (what == "clear") {
            elDraw::ClearScreen();
        } else if (what == "clear and redraw") {
            elDraw::ClearScreen();
            elDraw::Rectangle(0, 0, 640, 480, second, second, 0);
        }
        SDL_SetWindowSize(native, step.width, 480);
        elDraw::Present();
        Shown shown = ReadShown(window);
        ASSERT_EQ(shown.width, step.width);
        ASSERT_FALSE(shown.pixels.empty()) << SDL_GetError();
        // At width 1280 the picture starts at 320, with its centre at 640 and the left bar's last
        // pixel at 319; at width 640 there is no bar.
        const int x = (step.width - 640) / 2;
        EXPECT_EQ(shown.At(x + 320, 240), step.centre);
        EXPECT_EQ(shown.At(x, 0), step.corner);
        if (x > 0) { EXPECT_EQ(shown.At(x - 1, 240), 0u); }
    }
    elSystem::Shutdown();
    platform::DestroyWindow(window);
}

TEST_F(System, SingleInstanceLockIsHeldUntilShutdown) {
    // The process id keeps test programs running side by side from meeting each other's lock.
    const std::string title = "eltest" + std::to_string(getpid());
    const std::string lock = title + ":ElMutex";
    // Whether anybody holds the lock, asked as a second copy would.
    auto held = [&lock] { return platform::RequestFront(lock.c_str(), "DEFAULT", "x"); };
    // Released by Shutdown itself, and by a reset without one.
    for (bool shutdown : {true, false}) {
        SCOPED_TRACE(shutdown ? "shutdown" : "reset");
        EXPECT_EQ(elSystem::CheckSingleInstance(title.c_str()), 1);
        EXPECT_TRUE(held());
        elDraw::ClearScreen();
        elDraw::Present();
        EXPECT_TRUE(held()) << "held while the program runs";
        if (shutdown)
            elSystem::Shutdown();
        else
            elSystem::ResetState();
        EXPECT_FALSE(held());
        elSystem::ResetState();
    }
    EXPECT_EQ(elSystem::CheckSingleInstance(title.c_str()), 1);  // taken again
}

TEST_F(System, EnableImeTogglesTextInput) {
    platform::WindowHandle window = MakeWindow();
    (void)window;
    // SDL's own state is asked after each call, so the 0 is seen to undo the 1.
    elSystem::EnableIME(1);
    EXPECT_TRUE(SDL_IsTextInputActive());
    elSystem::EnableIME(0);
    EXPECT_FALSE(SDL_IsTextInputActive());
}

}  // namespace
}  // namespace eltest
