// Frame loop and window procedure of the game, with a scene table of the
// test's own and scripted messages.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "el/system.h"
#include "el/testing.h"
#include "game/app/command_line.h"
#include "game/app/entry.h"
#include "game/app/frame_loop.h"
#include "game/app/frame_stats.h"
#include "game/base/scene_state.h"
#include "platform/keyboard.h"
#include "platform/native_window.h"
#include "platform/window.h"
#include "tests/support/scoped_substitute.h"

namespace {

// What a scene call saw: the number of the table entry that ran and the value of sceneEntered at
// that moment.
struct FrameRecord {
    int scene;
    int entered;
};

std::vector<FrameRecord> frames;
std::function<void(int frame)> script;  // runs inside every scene call
int waitCalls = 0;
std::vector<int> framesAtWait;
// Stands in for whatever ends a real wait: ScriptedWait returns at once, so a test posts here the
// message that is to wake the loop.
std::function<void(int call)> onWait;

// The injected clock (ns): every look at it moves it on by 1 ms, a sleep to its end.
constexpr std::uint64_t Ms = 1000000;
// Not set back between tests, so a test that measures time takes its own start value first.
std::uint64_t fakeTime = 0;
int clockCalls = 0;
std::uint64_t FakeNow() {
    ++clockCalls;
    // The time before the step is returned. Since each look moves the clock, a loop that polls for
    // a moment to come still reaches it.
    const std::uint64_t now = fakeTime;
    fakeTime += Ms;
    return now;
}
void FakeSleep(std::uint64_t until) {
    ++clockCalls;
    // A moment already past leaves the clock alone, so time never runs backwards.
    if (fakeTime < until) fakeTime = until;
}

// Scene functions take no argument, so each number gets a function of its own that can record
// which entry was called.
template <int Number>
void TestScene() {
    // Taken before the record is added, so the script sees the first scene call as frame 0.
    const int frame = static_cast<int>(frames.size());
    frames.push_back({Number, sceneEntered});
    if (script) script(frame);
}

// Scene numbers start at 1 while the table starts at 0: scene 6 is the entry at index 5.
const SceneFunction testScenes[SceneCount] = {TestScene<1>, TestScene<2>, TestScene<3>,
                                              TestScene<4>, TestScene<5>, TestScene<6>};

bool TakeMessage(platform::Message& out) { return platform::PeekMessage(out, true); }
void ScriptedWait() {
    // The number of frames done by then shows where in the run the loop stopped to wait.
    framesAtWait.push_back(static_cast<int>(frames.size()));
    ++waitCalls;
    if (onWait) onWait(waitCalls);
}
const MessageSource scriptedMessages = {TakeMessage, ScriptedWait};

// Every test starts with a fresh game window, the title as current scene and an activation waiting
// in the queue. The scripts then steer the loop by posting messages from inside scene calls and
// waits.
class Shell : public ::testing::Test {
protected:
    void SetUp() override {
        // Windows and classes go first: a second registration of a class name fails, so
        // CreateGameWindow needs the earlier class gone.
        platform::ResetWindowSystem();
        platform::ClearKeyboardState();
        elSystem::ResetState();
        elSystem::SetWarningBoxes(false);
        elSystem::SetClock({FakeNow, FakeSleep, nullptr});
        frames.clear();
        frames.reserve(256);
        // Both hooks are globals, and one left over from an earlier test would run in this one.
        script = nullptr;
        onWait = nullptr;
        waitCalls = 0;
        framesAtWait.clear();
        clockCalls = 0;
        currentScene = 0;
        previousScene = 0;
        sceneEntered = 0;
        appActive = 0;
        closeState = 0;
        windowShutdownCalls = 0;
        ASSERT_NE(CreateGameWindow(), nullptr);
        // The state start-up leaves behind.
        currentScene = SceneTitle;
        // Differs from the current scene, which makes the first frame an entered one.
        previousScene = 0;
        // appActive is 0 at this point; the loop takes this message before its first frame and so
        // starts without waiting.
        platform::PostMessage(gameWindow, platform::msg::ActivateApp, 1, 0);
    }
    void TearDown() override {
        elSystem::ResetState();
        platform::ResetWindowSystem();
    }
    testsupport::ScopedSubstitute clock{elSystem::UseRealClock};
    static int Run() { return RunFrameLoop(testScenes, scriptedMessages); }
};

}  // namespace

TEST_F(Shell, WindowIsTheFullScreenPopUp) {
    EXPECT_EQ(platform::FindWindow("DEFAULT", "elサンプル"), gameWindow);
    const std::intptr_t style = platform::GetWindowLong(gameWindow, platform::WindowLong::Style);
    EXPECT_TRUE(style & platform::style::Popup);
    EXPECT_FALSE(style & platform::style::Caption);
    const platform::Rect rect = platform::GetWindowRect(gameWindow);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right - rect.left, platform::ScreenWidth());
    EXPECT_EQ(rect.bottom - rect.top, platform::ScreenHeight());
}

// SetUp has already made the full-screen window, so it is dropped before the game creates its
// window again with the option set.
TEST_F(Shell, WindowOptionGivesAnOrdinaryWindowAtAWholeScale) {
    platform::ResetWindowSystem();
    gameOptions.window = true;
    ASSERT_NE(CreateGameWindow(), nullptr);
    // The options are global, so the defaults come back as soon as the window exists.
    gameOptions = GameOptions{};
    const std::intptr_t style = platform::GetWindowLong(gameWindow, platform::WindowLong::Style);
    EXPECT_FALSE(style & platform::style::Popup);
    EXPECT_TRUE(style & platform::style::Caption);
    int usableWidth = 0, usableHeight = 0;
    platform::UsableScreenSize(usableWidth, usableHeight);
    // The expected scale comes from the screen at hand, so the test holds on any display size. The
    // client rectangle starts at 0, 0, so right and bottom are its size.
    const int scale = GameWindowScale(usableWidth, usableHeight);
    const platform::Rect client = platform::GetClientRect(gameWindow);
    EXPECT_EQ(client.right, 640 * scale);
    EXPECT_EQ(client.bottom, 480 * scale);
    SDL_Window* window = platform::NativeWindow(gameWindow);
    ASSERT_NE(window, nullptr);
    // This SDL flag contains the plain full-screen bit too, so a zero result rules out both kinds
    // of full screen.
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
}

// Frame 2 deactivates the program, the one wait activates it again and frame 5 quits. That makes
// six frames in two stretches of three, each with two periods.
TEST_F(Shell, FrameStatsCountEveryFrameAndNoPeriodAcrossTheBackground) {
    StartFrameStats();
    script = [](int frame) {
        if (frame == 2) platform::PostMessage(gameWindow, platform::msg::ActivateApp, 0, 0);
        if (frame == 5) platform::PostQuitMessage(0);
    };
    onWait = [](int) { platform::PostMessage(gameWindow, platform::msg::ActivateApp, 1, 0); };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(waitCalls, 1);
    const FrameStatsSummary stats = SummarizeFrameStats();
    EXPECT_EQ(stats.frames, 6u);
    EXPECT_EQ(stats.periods, 4u) << "frames 0-1-2 and 3-4-5, nothing from 2 to 3";
    EXPECT_GT(stats.firstFrameMs, 0.0) << "the first frame's time after the program's start";
}

// A switch shows from the next frame on: the one in frame 2 makes frame 3 the entered one. Frame 4
// switches to the scene already running and frame 5 is entered all the same, so comparing scene
// numbers alone would not do.
TEST_F(Shell, SceneEnteredRules) {
    script = [](int frame) {
        if (frame == 2) SwitchScene(ScenePlayerCount);
        if (frame == 4) SwitchScene(ScenePlayerCount);  // to the running scene
        if (frame == 5) {
            // A switch and a switch back within one frame still count.
            SwitchScene(SceneMapSelect);
            SwitchScene(ScenePlayerCount);
        }
        if (frame == 7) SwitchScene(SceneMatch);
        if (frame == 8) platform::PostQuitMessage(0);
    };
    EXPECT_EQ(Run(), 0);
    const std::vector<std::pair<int, int>> expected = {
        {2, 1}, {2, 0}, {2, 0}, {3, 1}, {3, 0}, {3, 1}, {3, 1}, {3, 0}, {1, 1},
    };
    // Ends the test on a different length, since the loop below indexes both lists together.
    ASSERT_EQ(frames.size(), expected.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].scene, expected[i].first) << "frame " << i;
        EXPECT_EQ(frames[i].entered, expected[i].second) << "frame " << i;
    }
    EXPECT_EQ(waitCalls, 0);
}

TEST_F(Shell, EveryFrameWaitsAndEveryMessageIsTakenBeforeTheNextFrame) {
    script = [](int frame) {
        if (frame == 0) {
            // Three messages posted in one frame are all handled before frame 1.
            platform::PostMessage(gameWindow, platform::msg::ActivateApp, 0, 0);
            platform::PostMessage(gameWindow, platform::msg::User, 0, 0);
            platform::PostMessage(gameWindow, platform::msg::ActivateApp, 1, 0);
        }
        if (frame == 3) platform::PostQuitMessage(0);
    };
    const std::uint64_t start = fakeTime;
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(frames.size(), 4u);
    EXPECT_EQ(waitCalls, 0);  // active again before the loop looked for a frame
    // Four frame waits of the 16 ms period.
    EXPECT_GE(fakeTime - start, 4u * 16u * Ms);
    // Four waits take 64 ms. The limit of 88 ms leaves room for the 1 ms that each look at the
    // clock adds.
    EXPECT_LT(fakeTime - start, (5u * 16u + 8u) * Ms);
}

// The loop pauses after frame 1, with two frames done. The first two waits bring a message that is
// no activation, so the loop must handle it and wait again; only the third lets frames 2 and 3
// run.
TEST_F(Shell, NoFrameWhileInactive) {
    script = [](int frame) {
        if (frame == 1) platform::PostMessage(gameWindow, platform::msg::ActivateApp, 0, 0);
        if (frame == 3) platform::PostQuitMessage(0);
    };
    onWait = [](int call) {
        if (call < 3)
            platform::PostMessage(gameWindow, platform::msg::User, 0, 0);  // not activation
        else
            platform::PostMessage(gameWindow, platform::msg::ActivateApp, 1, 0);
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(waitCalls, 3);
    EXPECT_EQ(framesAtWait, (std::vector<int>{2, 2, 2}));
    ASSERT_EQ(frames.size(), 4u);
    // Play goes on where it stopped: no entered frame after the pause.
    EXPECT_EQ(frames[2].entered, 0);
    EXPECT_EQ(frames[3].entered, 0);
}

// The same deactivation as in the test above, but with Background::Run the loop goes on to frame 6
// without a wait.
TEST_F(Shell, AnOnlineSessionRunsFramesWhileInactive) {
    script = [](int frame) {
        if (frame == 1) platform::PostMessage(gameWindow, platform::msg::ActivateApp, 0, 0);
        if (frame == 6) platform::PostQuitMessage(0);
    };
    onWait = [](int call) {
        if (call == 3) platform::PostQuitMessage(0);  // a loop that waits ends all the same
    };
    EXPECT_EQ(RunFrameLoop(testScenes, scriptedMessages, Background::Run), 0);
    EXPECT_EQ(waitCalls, 0);
    EXPECT_EQ(frames.size(), 7u);
    // The deactivation was received and handled; the frames ran in spite of it, not because it was
    // missed.
    EXPECT_EQ(appActive, 0);
}

// The second request is already in the queue when the first is handled, so the shutdown has to be
// guarded against running twice.
TEST_F(Shell, CloseFromOutsideShutsDownOnceAndEnds) {
    script = [](int frame) {
        if (frame == 2) {
            platform::PostMessage(gameWindow, platform::msg::Close, 0, 0);
            platform::PostMessage(gameWindow, platform::msg::Close, 0, 0);  // asked twice
        }
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(frames.size(), 3u);  // no frame after the close request
    EXPECT_EQ(windowShutdownCalls, 1);
    EXPECT_TRUE(elSystem::HasShutDown());
    EXPECT_EQ(closeState, 2);
    EXPECT_FALSE(platform::IsWindow(gameWindow));
}

// Here the scene shuts down first and the closing of the window follows, the other way round from
// a close request. windowShutdownCalls stays 0 because the window procedure finds the work done.
TEST_F(Shell, TitleExitPathShutsDownOnceAndEnds) {
    script = [](int frame) {
        if (frame == 1) elSystem::Shutdown();  // the title's exit item
    };
    const std::uint64_t start = fakeTime;
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(frames.size(), 2u);                // the exit frame finishes, no frame after it
    EXPECT_GE(fakeTime - start, 2u * 16u * Ms);  // and its frame wait still ran
    EXPECT_EQ(windowShutdownCalls, 0);           // the close request did not shut down again
    EXPECT_TRUE(elSystem::HasShutDown());
    EXPECT_EQ(closeState, 2);
    EXPECT_FALSE(platform::IsWindow(gameWindow));
}

TEST_F(Shell, SystemKeysAreSwallowed) {
    script = [](int frame) {
        if (frame == 0) {
            // The keyboard state shows Alt held as well, to agree with bit 29 of the messages that
            // follow.
            platform::SetKeyState(platform::vk::Menu, true);
            // F1 + 3 is F4, so this is Alt+F4, which the default handling of a desktop window
            // would turn into a close.
            platform::PostMessage(gameWindow, platform::msg::SysKeyDown, platform::vk::F1 + 3, 1 << 29);
            platform::PostMessage(gameWindow, platform::msg::SysKeyUp, platform::vk::F1 + 3, 1 << 29);
            platform::PostMessage(gameWindow, platform::msg::SysKeyDown, platform::vk::F10, 0);
        }
        // Two frames after the keys, so a close they had caused would have ended the loop before
        // three frames were done.
        if (frame == 2) platform::PostQuitMessage(0);
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(frames.size(), 3u);
    EXPECT_EQ(closeState, 0);
    EXPECT_FALSE(elSystem::HasShutDown());
    EXPECT_TRUE(platform::IsWindow(gameWindow));
    // Alt was set by hand and no key-up clears it, so it would otherwise stay down for tests
    // outside this fixture.
    platform::ClearKeyboardState();
}

TEST_F(Shell, WindowProcedureMessages) {
    // The pointer stays hidden: set-cursor is handled without a cursor.
    EXPECT_EQ(GameWindowProc(gameWindow, platform::msg::SetCursor, 0, 0), 1);
    GameWindowProc(gameWindow, platform::msg::ActivateApp, 0, 0);
    EXPECT_EQ(appActive, 0);
    GameWindowProc(gameWindow, platform::msg::ActivateApp, 1, 0);
    EXPECT_EQ(appActive, 1);
    EXPECT_EQ(GameWindowProc(gameWindow, platform::msg::SysKeyDown, platform::vk::F10, 0), 0);
    EXPECT_TRUE(platform::IsWindow(gameWindow));
}

// 0 and 7 lie just outside the valid numbers 1 to 6. An untouched clock shows that the frame wait
// is skipped along with the scene.
TEST_F(Shell, SceneNumberOutsideTheTableRunsNothingAndDoesNotWait) {
    for (int scene : {0, 7, -1, 1000}) {
        currentScene = scene;
        previousScene = 0;
        clockCalls = 0;
        RunFrame(testScenes);
        RunFrame(testScenes);
        EXPECT_TRUE(frames.empty()) << scene;
        EXPECT_EQ(clockCalls, 0) << scene;
    }
    // A valid number, to show that the same call does run a scene and wait when it can.
    currentScene = SceneMapSelect;
    RunFrame(testScenes);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].scene, 6);
    EXPECT_GT(clockCalls, 0);
}

// The pointer is first made visible through the default procedure, then the game's own procedure
// has to hide it on the next move.
TEST_F(Shell, PointerIsHiddenOverTheWindow) {
    auto moveOver = [] {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        // The event has to name the game window, since that is how a pushed SDL event finds its
        // window.
        event.motion.windowID = SDL_GetWindowID(platform::NativeWindow(gameWindow));
        event.motion.x = 10;
        event.motion.y = 10;
        SDL_PushEvent(&event);
        platform::Message message;
        // Taking messages is what turns the SDL event into a pointer move, so the queue is emptied
        // before the pointer is looked at.
        while (platform::PeekMessage(message, true))
            if (message.message != platform::msg::Quit) platform::DispatchMessage(message);
    };
    // Under the default procedure the arrow is chosen and the pointer shows.
    const std::intptr_t own =
        platform::SetWindowLong(gameWindow, platform::WindowLong::Procedure,
                                reinterpret_cast<std::intptr_t>(&platform::DefaultWindowProc));
    moveOver();
    // Without a visible pointer at this stage, the hidden one at the end would prove nothing.
    // SDL_QUERY reads the state and leaves it unchanged.
    ASSERT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    platform::SetWindowLong(gameWindow, platform::WindowLong::Procedure, own);
    moveOver();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}
