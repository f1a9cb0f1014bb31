// Drawing a frame again must not allocate: text comes from caches.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "el/el.h"
#include "el/testing.h"
#include "keytool/key_config_window.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/paths.h"
#include "platform/window.h"
#include "tests/alloc/allocation_counter.h"
#include "tests/support/scoped_substitute.h"

namespace {

// Draws the same frame repeatedly, first to fill the caches and then between two readings of the
// allocation counter, and expects no difference. One test does this with direct drawing calls, the
// other with the key tool's whole window. Both reset the global state they depend on before
// starting, and the second also removes the key file before and after, so no earlier settings are
// picked up.
TEST(FrameAllocation, ElFrameWithTextAllocatesNothingOnceWarm) {
    elSystem::ResetState();
    elSystem::SetWarningBoxes(false);
    elDraw::Screen(640, 480, 1);
    const int object = elDraw::CreateObject(64, 64, 2);
    auto frame = [&](int round) {
        elDraw::ClearScreen();
        elDraw::Blit(10, 10, object, 0, 0, 32, 32);
        elDraw::Text(20, 20, "WINS %d", round % 10);
        elDraw::Text(20, 40, "%s", "プレイヤー 1P");
        elDraw::Rectangle(5, 5, 50, 50, 0x0000FF, 0xFFFFFF, 1);
        elDraw::Present();
    };
    for (int i = 0; i < 10; ++i) frame(i);  // every digit's glyph is cached now
    const long before = AllocationCount();
    for (int i = 0; i < 50; ++i) frame(i);
    EXPECT_EQ(AllocationCount() - before, 0);
    elSystem::ResetState();
}

void NoSleep(std::uint32_t) {}

// The key tool keeps key.ini beside the program, not in the working directory.
void RemoveKeyIni() {
    char path[1024] = {};
    const std::size_t length = platform::ExecutablePath(path, sizeof path);
    // Gives up if the path is missing or did not fit, as a cut path could name another file.
    if (length == 0 || length >= sizeof path) return;
    std::size_t dir = 0;
    // Ends as the index just after the last slash, or 0 without one.
    for (std::size_t i = 0; i < length; ++i)
        if (path[i] == '/') dir = i + 1;
    // The size of the literal includes its terminator, so 8 bytes must be left after the
    // directory.
    if (dir + sizeof "key.ini" > sizeof path) return;
    std::snprintf(path + dir, sizeof path - dir, "key.ini");
    std::remove(path);
}

TEST(FrameAllocation, KeyConfigFrameAllocatesNothingOnceWarm) {
    platform::ResetWindowSystem();
    ResetKeyConfigState();
    RemoveKeyIni();
    // Replaces the window's sleep for the length of the test, so frames run without waiting.
    testsupport::ScopedSubstitute noSleep(CAppWindow::UseRealSleep, CAppWindow::SetSleep, &NoSleep);
    CKeyConfigWindow window;
    ASSERT_TRUE(window.Create(nullptr, KeyConfigWidth, KeyConfigHeight, KeyConfigClassName, KeyConfigTitle));
    ASSERT_TRUE(window.MakeSurfaces());
    for (int i = 0; i < 3; ++i) window.Frame();  // key.ini read or written, texts rendered
    const long before = AllocationCount();
    for (int i = 0; i < 20; ++i) window.Frame();
    EXPECT_EQ(AllocationCount() - before, 0);
    platform::DestroyWindow(window.handle);
    RemoveKeyIni();
}
}  // namespace

int main(int argc, char** argv) {
    CountSdlAllocations();  // before SDL allocates anything
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
