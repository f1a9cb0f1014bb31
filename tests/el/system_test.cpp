// Shutdown, the close request, the single-instance lock and the attached window.
#include <SDL.h>
#include <unistd.h>
#include <string>
#include "platform/window.h"
#include "tests/el/fixture.h"

namespace eltest {
namespace {

platform::MessageResult Procedure(platform::WindowHandle window, std::uint32_t message, std::uintptr_t first,
                                  std::intptr_t second) {
    return platform::DefaultWindowProc(window, message, first, second);
}

class SystemTest : public ElTest {
protected:
    void SetUp() override {
        platform::ResetWindowSystem();
        ElTest::SetUp();
    }
    void TearDown() override {
        ElTest::TearDown();
        platform::ResetWindowSystem();
    }
    platform::WindowHandle MakeWindow() {
        platform::WindowClass windowClass;
        windowClass.name = "DEFAULT";
        windowClass.procedure = Procedure;
        platform::RegisterWindowClass(windowClass);
        platform::WindowCreation creation;
        creation.className = "DEFAULT";
        creation.title = "el test";
        creation.style = platform::style::Popup | platform::style::SysMenu;
        creation.x = 0;
        creation.y = 0;
        platform::WindowHandle window = platform::CreateWindow(creation);
        EXPECT_NE(window, nullptr);
        return window;
    }
    // Counts the close requests waiting for the window, taking every message.
    int TakeCloses(platform::WindowHandle window) {
        int closes = 0;
        platform::Message message;
        while (platform::PeekMessage(message, true)) {
            if (message.window == window && message.message == platform::msg::Close) ++closes;
        }
        return closes;
    }
};

TEST_F(SystemTest, ShutdownPostsCloseOnlyWhileRunning) {
    for (int state : {0, 1}) {
        SCOPED_TRACE(state);
        elSystem::ResetState();
        platform::WindowHandle window = MakeWindow();
        int closeState = state;
        elSystem::AttachWindow(window, &closeState);
        elDraw::Screen(640, 480, 1);
        TakeCloses(window);
        elSystem::Shutdown();
        EXPECT_EQ(closeState, 2);
        EXPECT_EQ(TakeCloses(window), state == 0 ? 1 : 0);
        EXPECT_TRUE(platform::IsWindow(window));  // the game destroys its own window
        platform::DestroyWindow(window);
        platform::UnregisterWindowClass("DEFAULT");
    }
}

TEST_F(SystemTest, ShutdownActsOnItsFirstCallOnly) {
    platform::WindowHandle window = MakeWindow();
    int closeState = 0;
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
    int later = elDraw::CreateObject(3, 3, 2);
    elSystem::Shutdown();
    EXPECT_EQ(closeState, 0);
    EXPECT_EQ(TakeCloses(window), 0);
    EXPECT_EQ(elDraw::ObjectWidth(later), 3);
}

TEST_F(SystemTest, ShutdownWithoutWindowOrStateIsHarmless) {
    elSystem::Shutdown();
    EXPECT_TRUE(elSystem::HasShutDown());
    EXPECT_EQ(el4D::BeginScene(), 0);
    elDraw::Present();
}

TEST_F(SystemTest, PresentShowsTheBufferOnTheAttachedWindow) {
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

TEST_F(SystemTest, SingleInstanceLockIsHeldUntilShutdown) {
    std::string title = "eltest" + std::to_string(getpid());
    EXPECT_EQ(elSystem::CheckSingleInstance(title.c_str()), 1);
    elSystem::Shutdown();
    elSystem::ResetState();
    EXPECT_EQ(elSystem::CheckSingleInstance(title.c_str()), 1);  // released and taken again
}

TEST_F(SystemTest, EnableImeTogglesTextInput) {
    platform::WindowHandle window = MakeWindow();
    (void)window;
    elSystem::EnableIME(1);
    EXPECT_TRUE(SDL_IsTextInputActive());
    elSystem::EnableIME(0);
    EXPECT_FALSE(SDL_IsTextInputActive());
}

}  // namespace
}  // namespace eltest
