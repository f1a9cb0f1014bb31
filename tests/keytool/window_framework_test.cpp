// The window framework: routing, subclassing, the loop and the drawing helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "keytool/app_window.h"
#include "keytool/window_hook.h"
#include "platform/clock.h"
#include "platform/drawing.h"
#include "platform/window.h"
#include "tests/support/scoped_substitute.h"
#include "tests/support/test_window.h"

using namespace platform;

namespace {

// RecordingProc answers this message with 77, so a 77 coming back proves that the message reached
// that procedure and that its result was passed on.
constexpr std::uint32_t Probe = msg::User + 7;

// A plain window procedure that records what reaches it.
struct ProcLog {
    // In order of arrival. The two flags below are written at NcDestroy only, so false can also
    // mean that the message never came.
    std::vector<std::uint32_t> messages;
    bool ncDestroyReachedOwnProc = false;
    bool propertyGoneAtNcDestroy = false;
};
// Global because a window procedure is a plain function with no object of its own; SetUp empties
// it for each test.
ProcLog procLog;

MessageResult RecordingProc(WindowHandle window, std::uint32_t message, std::uintptr_t first,
                            std::intptr_t second) {
    procLog.messages.push_back(message);
    if (message == Probe) return 77;
    if (message == msg::NcDestroy) {
        // Read while the window is being torn down: the procedure must already be this one again
        // when NcDestroy arrives, not only after DestroyWindow returns.
        procLog.ncDestroyReachedOwnProc =
            GetWindowLong(window, WindowLong::Procedure) == reinterpret_cast<std::intptr_t>(&RecordingProc);
        procLog.propertyGoneAtNcDestroy = GetProperty(window, WindowObjectProperty) == nullptr;
    }
    return DefaultWindowProc(window, message, first, second);
}

bool Received(std::uint32_t message) {
    for (std::uint32_t m : procLog.messages)
        if (m == message) return true;
    return false;
}

// A window object whose frames are counted and can end the loop.
class TestWindow : public CAppWindow {
public:
    void Paint() override { ++paints; }
    // Giving -1 ends Run. With endAfter 3, the first two frames give 0 and the third gives -1; the
    // default is too high for a test to reach.
    std::int32_t Frame() override {
        ++frames;
        return frames >= endAfter ? -1 : 0;
    }
    int frames = 0;
    int endAfter = 1 << 30;
    int paints = 0;
};

// Written by CountingSleep, which returns at once, so a test can check the requested wait without
// spending it.
int sleeps = 0;
std::uint32_t lastSleep = 0;
void CountingSleep(std::uint32_t ms) {
    ++sleeps;
    lastSleep = ms;
}

class WindowFramework : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowSystem();
        procLog = ProcLog{};
        sleeps = 0;
        lastSleep = 0;
        CAppWindow::SetSleep(&CountingSleep);
    }
    void TearDown() override { ResetWindowSystem(); }
    testsupport::ScopedSubstitute sleep{CAppWindow::UseRealSleep};

    // Opens a window that belongs to RecordingProc and has no hook yet. Each test passes a class
    // name of its own.
    WindowHandle PlainWindow(const char* className) {
        EXPECT_TRUE(testsupport::RegisterTestClass(className, &RecordingProc));
        return testsupport::OpenTestWindow(className, "plain", 200, 150);
    }
};

TEST_F(WindowFramework, CreateAttachesDuringCreationWithoutSubclassing) {
    TestWindow window;
    ASSERT_TRUE(window.Create(nullptr, 320, 240, "FrameworkCreate", "create"));
    ASSERT_TRUE(IsWindow(window.handle));
    EXPECT_EQ(window.window, window.handle);
    // RouteMessage is the window's own procedure from the start, so there is no older one to keep
    // or put back.
    EXPECT_EQ(window.previousProc, nullptr);
    EXPECT_EQ(window.isDialog, 0);
    EXPECT_EQ(GetWindowLong(window.handle, WindowLong::Procedure),
              reinterpret_cast<std::intptr_t>(&CWindowHook::RouteMessage));
    // The property holds the address of the CWindowHook base, so the object is cast to that base
    // before the addresses are compared.
    EXPECT_EQ(GetProperty(window.handle, WindowObjectProperty), static_cast<CWindowHook*>(&window));
    EXPECT_EQ(window.GetWidth(), 320);
    EXPECT_EQ(window.GetHeight(), 240);
    // Attaching again to its own window changes nothing.
    EXPECT_EQ(window.Attach(window.handle), 1);
    // If the second Attach stored RouteMessage as the previous procedure, an unhandled message
    // would be forwarded to RouteMessage again without end.
    EXPECT_EQ(window.previousProc, nullptr);
    DestroyWindow(window.handle);
}

TEST_F(WindowFramework, SecondCreateWithTheSameClassFails) {
    TestWindow first, second;
    ASSERT_TRUE(first.Create(nullptr, 320, 240, "FrameworkTwice", "one"));
    // The class name is already taken by the first window. The failed call leaves no window
    // behind, so only the first is destroyed.
    EXPECT_FALSE(second.Create(nullptr, 320, 240, "FrameworkTwice", "two"));
    EXPECT_EQ(second.handle, nullptr);
    DestroyWindow(first.handle);
}

TEST_F(WindowFramework, SubclassingKeepsTheOldProcedureAndPutsItBackAtDestroy) {
    WindowHandle plain = PlainWindow("FrameworkPlain");
    ASSERT_NE(plain, nullptr);
    CWindowHook hook;
    ASSERT_EQ(hook.Attach(plain), 1);
    EXPECT_EQ(hook.previousProc, &RecordingProc);
    EXPECT_EQ(GetWindowLong(plain, WindowLong::Procedure),
              reinterpret_cast<std::intptr_t>(&CWindowHook::RouteMessage));
    EXPECT_EQ(GetProperty(plain, WindowObjectProperty), &hook);

    // Unhandled messages pass through the default WindowProc to the old procedure.
    procLog.messages.clear();
    // The hook does not handle Probe, so the 77 has travelled back from RecordingProc through
    // RouteMessage.
    EXPECT_EQ(SendMessage(plain, Probe, 0, 0), 77);
    EXPECT_TRUE(Received(Probe));

    // Destroy and NcDestroy are delivered before this returns, so the log can be read straight
    // afterwards.
    ASSERT_TRUE(DestroyWindow(plain));
    EXPECT_TRUE(Received(msg::Destroy));
    // By NcDestroy the hook has put the old procedure back and removed the property, and the old
    // procedure still gets the message.
    EXPECT_TRUE(procLog.ncDestroyReachedOwnProc);
    EXPECT_TRUE(procLog.propertyGoneAtNcDestroy);
    // A filled window field therefore does not show that the window still exists.
    EXPECT_EQ(hook.window, plain);  // the fields keep their values
}

TEST_F(WindowFramework, DetachRestoresTheProcedureAndRemovesTheProperty) {
    CWindowHook hook;
    // A null window is refused with 0, and Detach gives 0 as well when nothing is attached.
    EXPECT_EQ(hook.Attach(nullptr), 0);
    EXPECT_EQ(hook.Detach(), 0);

    WindowHandle plain = PlainWindow("FrameworkDetach");
    ASSERT_EQ(hook.Attach(plain), 1);
    ASSERT_EQ(hook.Detach(), 1);
    EXPECT_EQ(GetWindowLong(plain, WindowLong::Procedure), reinterpret_cast<std::intptr_t>(&RecordingProc));
    EXPECT_EQ(GetProperty(plain, WindowObjectProperty), nullptr);
    procLog.messages.clear();
    // The same 77 as with the hook in place, now straight from RecordingProc.
    EXPECT_EQ(SendMessage(plain, Probe, 0, 0), 77);
    DestroyWindow(plain);
}

// The hook leaves its scope while the window lives on. A property or procedure left behind would
// lead the next message to a dead object.
TEST_F(WindowFramework, ObjectDestroyedBeforeItsWindowUnbindsIt) {
    WindowHandle plain = PlainWindow("FrameworkEarlyEnd");
    {
        CWindowHook hook;
        ASSERT_EQ(hook.Attach(plain), 1);
    }
    EXPECT_EQ(GetProperty(plain, WindowObjectProperty), nullptr);
    EXPECT_EQ(GetWindowLong(plain, WindowLong::Procedure), reinterpret_cast<std::intptr_t>(&RecordingProc));
    EXPECT_EQ(SendMessage(plain, Probe, 0, 0), 77);
    DestroyWindow(plain);
}

TEST_F(WindowFramework, DialogIsAttachedAtInitDialogAndItsDefaultPathGivesZero) {
    WindowCreation creation;
    creation.title = "dialog";
    creation.width = 200;
    creation.height = 120;
    CWindowHook hook;
    // The hook's address travels as the creation parameter and is attached before CreateDialog
    // returns, so its fields can be checked at once.
    WindowHandle dialog =
        CreateDialog(creation, &CWindowHook::RouteMessage, reinterpret_cast<std::intptr_t>(&hook));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(hook.window, dialog);
    EXPECT_EQ(hook.isDialog, 1);
    EXPECT_EQ(hook.previousProc, nullptr);
    EXPECT_EQ(GetProperty(dialog, WindowObjectProperty), &hook);
    // RouteMessage is called directly to see its own result. For a dialog procedure 0 means not
    // handled, which leaves the default work to the dialog manager.
    EXPECT_EQ(CWindowHook::RouteMessage(dialog, Probe, 0, 0), 0);
    DestroyWindow(dialog);

    // Without an object a dialog still gets 0.
    WindowHandle bare = CreateDialog(creation, &CWindowHook::RouteMessage, 0);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(GetProperty(bare, WindowObjectProperty), nullptr);
    EXPECT_EQ(CWindowHook::RouteMessage(bare, Probe, 0, 0), 0);
    DestroyWindow(bare);
}

TEST_F(WindowFramework, FrameGivingMinusOneEndsRunWithoutQuit) {
    TestWindow window;
    window.endAfter = 3;
    ASSERT_TRUE(window.Create(nullptr, 320, 240, "FrameworkRun", "run"));
    window.Run();
    EXPECT_EQ(window.frames, 3);
    // Ending the loop through Frame leaves the window alive, so the test destroys it itself.
    EXPECT_TRUE(IsWindow(window.handle));
    DestroyWindow(window.handle);
}

TEST_F(WindowFramework, EscapeDestroysTheWindowAndRunReturnsTheQuitCode) {
    TestWindow window;
    ASSERT_TRUE(window.Create(nullptr, 320, 240, "FrameworkEscape", "escape"));
    window.Show();
    // Posted, not sent: the key waits in the queue until Run takes it out. Code 27 is Escape.
    PostMessage(window.handle, msg::KeyDown, 27, 0);
    EXPECT_EQ(window.Run(), 0);
    // The handle field still holds the old value, which no longer names a window, so nothing is
    // left to destroy here.
    EXPECT_FALSE(IsWindow(window.handle));
    EXPECT_EQ(GetProperty(window.handle, WindowObjectProperty), nullptr);
}

TEST_F(WindowFramework, PresentBeforeRunShowsNothingAndDoesNotWait) {
    TestWindow window;
    ASSERT_TRUE(window.Create(nullptr, 320, 240, "FrameworkEarlyPresent", "early"));
    window.Present();
    // Without surfaces Present returns without waiting. Once MakeSurfaces has run, each call asks
    // for one wait of 60 ms.
    EXPECT_EQ(sleeps, 0);
    ASSERT_TRUE(window.MakeSurfaces());
    window.Present();
    EXPECT_EQ(sleeps, 1);
    EXPECT_EQ(lastSleep, 60u);
    DestroyWindow(window.handle);
}

TEST_F(WindowFramework, FillBoxExcludesRightAndBottomEdgesAndPresentCopiesToTheClientArea) {
    TestWindow window;
    ASSERT_TRUE(window.Create(nullptr, 320, 240, "FrameworkFill", "fill"));
    ASSERT_TRUE(window.MakeSurfaces());
    int width = 0, height = 0;
    ASSERT_TRUE(ContextSize(window.memoryDC, width, height));
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);

    const Colour red = Rgb(255, 0, 0);
    // Many fills: every brush goes back to the pool.
    for (int i = 0; i < 500; ++i) window.FillBox(10, 20, 5, 4, red);
    // Starts as a value that is neither red nor black, so a GetPixel that wrote nothing would
    // show.
    Colour c = 1;
    ASSERT_TRUE(GetPixel(window.memoryDC, 10, 20, c));
    EXPECT_EQ(c, red);
    ASSERT_TRUE(GetPixel(window.memoryDC, 14, 23, c));
    EXPECT_EQ(c, red);
    // The box starts at 10 and is 5 wide, so it covers columns 10 to 14 and 15 is the first
    // outside. Downwards, 20 and 4 give rows 20 to 23.
    ASSERT_TRUE(GetPixel(window.memoryDC, 15, 23, c));
    EXPECT_EQ(c, Rgb(0, 0, 0));
    ASSERT_TRUE(GetPixel(window.memoryDC, 14, 24, c));
    EXPECT_EQ(c, Rgb(0, 0, 0));
    // Boxes reaching past the buffer are clipped.
    window.FillBox(-50, -50, 1000, 1000, Rgb(0, 0, 255));
    ASSERT_TRUE(GetPixel(window.memoryDC, 319, 239, c));
    EXPECT_EQ(c, Rgb(0, 0, 255));

    window.FillBox(0, 0, 320, 240, Rgb(0, 0, 0));
    window.FillBox(3, 4, 2, 2, Rgb(0, 255, 0));
    window.Present();
    // Read from the window's context, not the memory buffer that FillBox draws in, so the green
    // can only have come through Present.
    ASSERT_TRUE(GetPixel(window.windowDC, 3, 4, c));
    EXPECT_EQ(c, Rgb(0, 255, 0));
    // The green box covers columns 3 and 4, so column 5 must show the black fill.
    ASSERT_TRUE(GetPixel(window.windowDC, 5, 4, c));
    EXPECT_EQ(c, Rgb(0, 0, 0));
    // The client area is no larger than the outer size; the rest of the buffer is cut off.
    int clientW = 0, clientH = 0;
    ASSERT_TRUE(ContextSize(window.windowDC, clientW, clientH));
    EXPECT_LE(clientW, 320);
    EXPECT_LE(clientH, 240);
    DestroyWindow(window.handle);
}

TEST_F(WindowFramework, OutlinedTextHasItsColourInsideADarkOutline) {
    if (!FontAvailable()) GTEST_SKIP() << "no Japanese-capable font installed";
    TestWindow window;
    ASSERT_TRUE(window.Create(nullptr, 320, 240, "FrameworkText", "text"));
    ASSERT_TRUE(window.MakeSurfaces());
    // On pure blue neither count below picks up background: its red and green are too low for
    // white and its blue too high for dark.
    window.FillBox(0, 0, 320, 240, Rgb(0, 0, 255));
    window.DrawOutlinedText(Rgb(255, 255, 255), 20, 20, "%s%d", "キー", 1);
    int white = 0, dark = 0;
    for (int y = 10; y < 50; ++y) {
        for (int x = 10; x < 120; ++x) {
            Colour c = 0;
            ASSERT_TRUE(GetPixel(window.memoryDC, x, y, c));
            // A Colour keeps red in the lowest byte, then green, then blue.
            const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
            if (r > 200 && g > 200 && b > 200) ++white;  // the text
            if (r < 40 && g < 40 && b < 40) ++dark;      // its outline, on blue
        }
    }
    EXPECT_GT(white, 10);
    EXPECT_GT(dark, 10);
    // Nothing is drawn far from the text, and the background stays transparent.
    Colour c = 0;
    ASSERT_TRUE(GetPixel(window.memoryDC, 200, 200, c));
    EXPECT_EQ(c, Rgb(0, 0, 255));

    // The outline is drawn in (4, 4, 4) first, the text over it; the context
    // keeps the text's colour afterwards.
    window.FillBox(0, 0, 320, 240, Rgb(0, 0, 0));
    window.DrawOutlinedText(Rgb(255, 0, 0), 20, 20, "%s", "HIJ");
    int outline = 0, red = 0;
    for (int y = 10; y < 50; ++y)
        for (int x = 10; x < 120; ++x) {
            ASSERT_TRUE(GetPixel(window.memoryDC, x, y, c));
            // Adds 1 for an exact match only; blended edge pixels count for neither colour.
            outline += c == Rgb(4, 4, 4);
            red += c == Rgb(255, 0, 0);
        }
    EXPECT_GT(outline, 5);
    EXPECT_GT(red, 5);
    // SetTextColour returns the colour it replaces, which is how the test reads what
    // DrawOutlinedText left. It also sets white for the plain TextOut below.
    EXPECT_EQ(SetTextColour(window.memoryDC, Rgb(255, 255, 255)), Rgb(255, 0, 0));

    // Glyphs reaching below the baseline are not cut off.
    window.FillBox(0, 0, 320, 240, Rgb(0, 0, 0));
    ASSERT_TRUE(TextOut(window.memoryDC, 50, 50, "_"));
    int underscore = 0;
    for (int y = 40; y < 80; ++y) {
        for (int x = 40; x < 70; ++x) {
            ASSERT_TRUE(GetPixel(window.memoryDC, x, y, c));
            if (c != Rgb(0, 0, 0)) ++underscore;
        }
    }
    EXPECT_GT(underscore, 2);

    // Long texts are cut; bytes that are not UTF-8 are drawn, never read past.
    char longText[2000];
    std::memset(longText, 'W', sizeof longText - 1);
    longText[sizeof longText - 1] = '\0';
    window.DrawOutlinedText(Rgb(255, 0, 0), 0, 100, "%s", longText);
    window.FillBox(0, 0, 320, 240, Rgb(0, 0, 0));
    window.DrawOutlinedText(Rgb(255, 0, 0), 0, 100, "%s", longText);
    int reaching = 0;  // the text runs on to the window's right edge
    // Column 318 lies just inside the right edge of the 320 wide buffer. Ink there shows that the
    // cut text is still long enough to cross the window.
    for (int y = 95; y < 125; ++y) {
        ASSERT_TRUE(GetPixel(window.memoryDC, 318, y, c));
        reaching += c != Rgb(0, 0, 0);
    }
    EXPECT_GT(reaching, 0);
    // Each stray byte stands for one character: a byte of the half-width
    // kana range for that kana, any other for the replacement character.
    const char stray[] = {'\x8c', '\xb1', '\xe3', '\x81', '\xff', 'A', '\xc3', '\0'};
    // 0xE3 0x81 opens a three-byte sequence that 0xFF breaks, so each gets its own replacement.
    // The last byte, 0xC3, asks for a following byte where the string ends; reading on would pass
    // the terminator.
    window.DrawOutlinedText(Rgb(255, 0, 0), 0, 150, "%s", stray);
    // The same text in valid UTF-8: 0xB1 becomes EF BD B1, 0xC3 becomes EF BE 83, and the other
    // stray bytes become EF BF BD. The literal is split before the A because A is a hex digit and
    // would join the escape.
    window.DrawOutlinedText(Rgb(255, 0, 0), 0, 200, "%s",
                            "\xEF\xBF\xBD\xEF\xBD\xB1\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
                            "A\xEF\xBE\x83");
    int inked = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 320; ++x) {
            Colour strayPixel = 0, cleanPixel = 0;
            // Both rows lie one above their text's y plus the same offset, so equal drawing gives
            // equal pixels 50 rows apart.
            ASSERT_TRUE(GetPixel(window.memoryDC, x, 149 + y, strayPixel));
            ASSERT_TRUE(GetPixel(window.memoryDC, x, 199 + y, cleanPixel));
            if (y < 2 && x == 0) continue;
            ASSERT_EQ(strayPixel, cleanPixel) << x << "," << y;
            inked += strayPixel != Rgb(0, 0, 0);
        }
    // Two blank areas would also compare equal, so some ink is required.
    EXPECT_GT(inked, 20);
    DestroyWindow(window.handle);
}

}  // namespace
