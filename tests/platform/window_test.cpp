// Window system: classes, creation messages, procedure slots, properties,
// dialogs, the queue's order, activation, close and destroy.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/native_window.h"
#include "platform/window.h"
#include "test_events.h"
#include "tests/support/test_window.h"

using namespace platform;
using namespace testing_events;

namespace {

// One logged message. The tag tells which procedure saw it, so a message passed from one procedure
// to another leaves one entry for each. The handle may outlive its window and is only good for
// comparing.
struct Seen {
    WindowHandle window;
    std::uint32_t message;
    std::uintptr_t first;
    std::intptr_t second;
    std::string tag;
};

// Shared by all the procedures below, in order of arrival. Tests clear it just before the step
// they examine, so that creation or activation messages do not mix with the expected list.
std::vector<Seen> seen;
// Filled by MainProc at NcCreate and not reset between tests, so it means something only after a
// window of that class was created.
CreationRecord lastRecord;
// What MainProc answers at the two creation steps. An answer of 0 to NcCreate or -1 to Create
// makes the creation fail.
MessageResult answerNcCreate = 1;
MessageResult answerCreate = 0;
MessageResult answerSetCursor = -1;  // -1: default handling

// Pointer messages depend on where the desktop's pointer happens to be. Leaving them out of the
// log lets tests compare whole message lists exactly.
bool Interesting(std::uint32_t message) { return message != msg::SetCursor && message != msg::MouseMove; }

MessageResult Logging(const char* tag, WindowHandle window, std::uint32_t message, std::uintptr_t first,
                      std::intptr_t second) {
    if (Interesting(message)) seen.push_back({window, message, first, second, tag});
    return 0;
}

// Logs before answering, so a refused creation message still shows in the list. The two creation
// messages return the test's chosen answer without reaching the default; the rest end there unless
// a SetCursor answer is set.
MessageResult MainProc(WindowHandle window, std::uint32_t message, std::uintptr_t first,
                       std::intptr_t second) {
    Logging("main", window, message, first, second);
    switch (message) {
    // At NcCreate the second parameter is the address of the creation record. It is copied because
    // the test looks at it after the creation call has returned.
    case msg::NcCreate: lastRecord = *reinterpret_cast<CreationRecord*>(second); return answerNcCreate;
    case msg::Create: return answerCreate;
    case msg::SetCursor:
        // An answer of 0 or more is returned as it stands; a negative one falls through to the
        // default procedure.
        if (answerSetCursor >= 0) return answerSetCursor;
        break;
    default: break;
    }
    return DefaultWindowProc(window, message, first, second);
}

// Answers User itself and hands the rest to MainProc. User is thus logged once, under "sub", and
// User + 1 twice, first under "sub" and then under "main".
MessageResult SubclassProc(WindowHandle window, std::uint32_t message, std::uintptr_t first,
                           std::intptr_t second) {
    Logging("sub", window, message, first, second);
    if (message == msg::User) return 42;
    return CallWindowProc(MainProc, window, message, first, second);
}

// An answer of 0 leaves a message to the default handling, which is how Close comes to destroy a
// dialog in the tests below. The 7 for User shows that an answer gets back to the sender.
MessageResult DialogProc(WindowHandle window, std::uint32_t message, std::uintptr_t first,
                         std::intptr_t second) {
    Logging("dialog", window, message, first, second);
    if (message == msg::User) return 7;
    return 0;
}

// With no tag, returns the messages of all procedures in order of arrival; with one, only those
// logged under it. The comparison is by text, since the stored tag is a std::string.
std::vector<std::uint32_t> Messages(const char* tag = nullptr) {
    std::vector<std::uint32_t> list;
    for (const Seen& s : seen)
        if (!tag || s.tag == tag) list.push_back(s.message);
    return list;
}

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowSystem();
        // Only the call matters, its result is dropped. It stands before the flush so that any SDL
        // events it causes are discarded with the older ones.
        ScreenWidth();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // Cleared after the reset, so messages logged while old windows go away do not count for
        // the new test.
        seen.clear();
        answerNcCreate = 1;
        answerCreate = 0;
        answerSetCursor = -1;
        ASSERT_TRUE(testsupport::RegisterTestClass("TestMain", MainProc));
    }
    void TearDown() override { ResetWindowSystem(); }

    // The 400 by 300 is the outer size, frame included. The param pointer comes back as
    // createParam in the creation record.
    WindowHandle Make(const char* title = "main", void* param = nullptr) {
        return testsupport::OpenTestWindow("TestMain", title, 400, 300, param);
    }
};

// The fixture has already registered TestMain, so both spellings must be refused: class names
// ignore case. Unregistering frees a name, which is why Second can be registered twice here.
TEST_F(Window, ClassNamesRegisterOnce) {
    WindowClass windowClass;
    windowClass.name = "TestMain";
    windowClass.procedure = DefaultWindowProc;
    EXPECT_FALSE(RegisterWindowClass(windowClass));
    windowClass.name = "testmain";
    EXPECT_FALSE(RegisterWindowClass(windowClass));
    windowClass.name = "Second";
    EXPECT_TRUE(RegisterWindowClass(windowClass));
    EXPECT_TRUE(UnregisterWindowClass("Second"));
    EXPECT_TRUE(RegisterWindowClass(windowClass));
    WindowCreation creation;
    creation.className = "NoSuchClass";
    EXPECT_EQ(CreateWindow(creation), nullptr);
}

// The object serves only as an address to recognise in the record. The position is still
// DefaultPosition there, as the record carries what was asked for and not where the window ended
// up.
TEST_F(Window, CreationSendsNcCreateThenCreateWithTheRecord) {
    int object = 0;
    WindowHandle window = Make("title", &object);
    ASSERT_NE(window, nullptr);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, msg::NcCreate);
    EXPECT_EQ(seen[1].message, msg::Create);
    EXPECT_EQ(seen[0].window, window);
    EXPECT_EQ(lastRecord.createParam, &object);
    EXPECT_STREQ(lastRecord.className, "TestMain");
    EXPECT_STREQ(lastRecord.title, "title");
    EXPECT_EQ(lastRecord.width, 400);
    EXPECT_EQ(lastRecord.height, 300);
    EXPECT_EQ(lastRecord.x, DefaultPosition);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_NE(NativeWindow(window), nullptr);
    // The mapping between platform and SDL windows has to hold in both directions, since SDL
    // events name their window by SDL's own id.
    EXPECT_EQ(WindowFromNative(NativeWindow(window)), window);
    EXPECT_EQ(SDL_GetWindowFlags(NativeWindow(window)) & SDL_WINDOW_SHOWN, 0u) << "hidden until shown";
}

// How far creation got decides which messages end it. A refusal at NcCreate skips Destroy and
// sends only NcDestroy; a refusal at Create sends both.
TEST_F(Window, CreationAbortedByNcCreateOrCreate) {
    // Refused at NcCreate: the window hears its end and is gone, never created.
    answerNcCreate = 0;
    seen.clear();
    EXPECT_EQ(Make(), nullptr);
    EXPECT_EQ(Messages(), (std::vector<std::uint32_t>{msg::NcCreate, msg::NcDestroy}));
    EXPECT_EQ(FindWindow("TestMain", nullptr), nullptr);
    answerNcCreate = 1;
    answerCreate = -1;
    seen.clear();
    EXPECT_EQ(Make(), nullptr);
    std::vector<std::uint32_t> expected = {msg::NcCreate, msg::Create, msg::Destroy, msg::NcDestroy};
    EXPECT_EQ(Messages(), expected);
}

// Procedures pass through the slot as integers, and setting one returns the one it replaced. A
// subclass needs that old value to be right if it is to chain to it.
TEST_F(Window, SubclassingReplacesTheProcedureSlot) {
    WindowHandle window = Make();
    ASSERT_NE(window, nullptr);
    std::intptr_t old =
        SetWindowLong(window, WindowLong::Procedure, reinterpret_cast<std::intptr_t>(SubclassProc));
    EXPECT_EQ(old, reinterpret_cast<std::intptr_t>(MainProc));
    EXPECT_EQ(GetWindowLong(window, WindowLong::Procedure), reinterpret_cast<std::intptr_t>(SubclassProc));
    seen.clear();
    EXPECT_EQ(SendMessage(window, msg::User, 1, 2), 42);
    SendMessage(window, msg::User + 1, 0, 0);
    std::vector<std::uint32_t> sub = {msg::User, msg::User + 1}, main = {msg::User + 1};
    EXPECT_EQ(Messages("sub"), sub);
    EXPECT_EQ(Messages("main"), main);
    EXPECT_EQ(GetWindowLong(window, WindowLong::DialogProcedure), 0) << "a plain window is no dialog";
    // Setting a slot returns its former value, here the 0 of a slot not yet written.
    EXPECT_EQ(SetWindowLong(window, WindowLong::UserData, 99), 0);
    EXPECT_EQ(GetWindowLong(window, WindowLong::UserData), 99);
}

// Writing the style returns the old one and keeps the new bits, apart from Visible. The window was
// not shown, so that bit must read back as 0 even after being written.
TEST_F(Window, StyleSlot) {
    WindowHandle window = Make();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(static_cast<std::uint32_t>(GetWindowLong(window, WindowLong::Style)), style::OverlappedWindow);
    std::uint32_t fixed = style::OverlappedWindow & ~(style::ThickFrame | style::MaximizeBox);
    EXPECT_EQ(static_cast<std::uint32_t>(SetWindowLong(window, WindowLong::Style, fixed)),
              style::OverlappedWindow);
    EXPECT_EQ(static_cast<std::uint32_t>(GetWindowLong(window, WindowLong::Style)), fixed);
    SetWindowLong(window, WindowLong::Style, fixed | style::Visible);
    EXPECT_EQ(GetWindowLong(window, WindowLong::Style) & style::Visible, 0)
        << "visibility follows ShowWindow";
}

// The two ints are used for their addresses only. Setting a name again replaces its value,
// removing it returns the last value, and neither touches other names. A null window yields null.
TEST_F(Window, PropertiesByName) {
    WindowHandle window = Make();
    ASSERT_NE(window, nullptr);
    int a = 0, b = 0;
    EXPECT_EQ(GetProperty(window, "CPP_CLASS"), nullptr);
    EXPECT_TRUE(SetProperty(window, "CPP_CLASS", &a));
    EXPECT_TRUE(SetProperty(window, "Other", &b));
    EXPECT_EQ(GetProperty(window, "CPP_CLASS"), &a);
    EXPECT_TRUE(SetProperty(window, "CPP_CLASS", &b));
    EXPECT_EQ(GetProperty(window, "CPP_CLASS"), &b);
    EXPECT_EQ(RemoveProperty(window, "CPP_CLASS"), &b);
    EXPECT_EQ(GetProperty(window, "CPP_CLASS"), nullptr);
    EXPECT_EQ(GetProperty(window, "Other"), &b);
    EXPECT_EQ(GetProperty(nullptr, "Other"), nullptr);
}

// Covers a dialog without a class name and one built on a registered class. InitDialog is the last
// message of creation and carries the caller's value, 1234 here, as its second parameter.
TEST_F(Window, DialogsUseTheirDialogProcedure) {
    WindowCreation creation;
    creation.title = "dialog";
    WindowHandle dialog = CreateDialog(creation, DialogProc, 1234);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetWindowLong(dialog, WindowLong::DialogProcedure),
              reinterpret_cast<std::intptr_t>(DialogProc));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().message, msg::InitDialog);
    EXPECT_EQ(seen.back().second, 1234);
    EXPECT_EQ(SendMessage(dialog, msg::User, 0, 0), 7);
    // The dialog procedure answers 0 to Close: the default destroys it.
    seen.clear();
    PostMessage(dialog, msg::Close, 0, 0);
    Drain();
    EXPECT_FALSE(IsWindow(dialog));
    std::vector<std::uint32_t> expected = {msg::Close, msg::Destroy, msg::NcDestroy};
    EXPECT_EQ(Messages("dialog"), expected);

    // A dialog of a registered class.
    creation.className = "TestMain";
    seen.clear();
    dialog = CreateDialog(creation, DialogProc, 5);
    ASSERT_NE(dialog, nullptr);
    // With a class named, the work is split: the class's procedure gets the creation messages and
    // the dialog procedure gets InitDialog alone.
    std::vector<std::uint32_t> main = {msg::NcCreate, msg::Create}, dialogOnly = {msg::InitDialog};
    EXPECT_EQ(Messages("main"), main);
    EXPECT_EQ(Messages("dialog"), dialogOnly);
}

// Once the window is gone its properties go with it, and the stale handle is refused: destroying
// it again or posting to it returns false.
TEST_F(Window, CloseGoesToDefaultWhichDestroys) {
    WindowHandle window = Make();
    ASSERT_NE(window, nullptr);
    int object = 0;
    SetProperty(window, "CPP_CLASS", &object);
    seen.clear();
    // Close is handled first and destroys the window while User is still queued, so User must not
    // appear in the expected list.
    PostMessage(window, msg::Close, 0, 0);
    PostMessage(window, msg::User, 0, 0);  // dropped with the window
    Drain();
    std::vector<std::uint32_t> expected = {msg::Close, msg::Destroy, msg::NcDestroy};
    EXPECT_EQ(Messages(), expected);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(GetProperty(window, "CPP_CLASS"), nullptr);
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_FALSE(PostMessage(window, msg::User, 0, 0));
}

// The quit message is held back until the queue is empty. Posting 1, quit 7 and 2 is read as 1, 2,
// quit 7.
TEST_F(Window, QuitComesAfterEveryOtherMessage) {
    WindowHandle window = Make();
    ASSERT_NE(window, nullptr);
    PostMessage(window, msg::User, 1, 0);
    PostQuitMessage(7);
    PostMessage(window, msg::User, 2, 0);
    Message message;
    ASSERT_TRUE(PeekMessage(message, false));
    EXPECT_EQ(message.first, 1u) << "looking leaves the message";
    std::vector<Message> taken = Drain();
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].first, 1u);
    EXPECT_EQ(taken[1].first, 2u);
    EXPECT_EQ(taken[2].message, msg::Quit);
    EXPECT_EQ(taken[2].first, 7u);
    EXPECT_FALSE(PeekMessage(message, true)) << "the quit message comes once";
}

// The steps build on each other: activation is reported only when it changes, and a paint only
// while the window needs one. Each step clears the log, so the order of the steps matters.
TEST_F(Window, ShowingActivatesTheProgramOnceAndPaints) {
    WindowHandle window = Make();
    ASSERT_NE(window, nullptr);
    seen.clear();
    ShowWindow(window, show::Normal);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].message, msg::ActivateApp);
    EXPECT_EQ(seen[0].first, 1u);
    EXPECT_NE(SDL_GetWindowFlags(NativeWindow(window)) & SDL_WINDOW_SHOWN, 0u);
    EXPECT_NE(GetWindowLong(window, WindowLong::Style) & style::Visible, 0);
    seen.clear();
    // The paint is checked without a Drain, because UpdateWindow has to call the procedure
    // directly instead of going through the queue.
    UpdateWindow(window);
    std::vector<std::uint32_t> paint = {msg::Paint};
    EXPECT_EQ(Messages(), paint);
    Drain();  // the desktop's own exposure of the new window may ask again
    seen.clear();
    Drain();
    EXPECT_TRUE(Messages().empty()) << "painted windows get no more paint";
    // Invalidated before User is posted, yet painted after it.
    InvalidateWindow(window);
    PostMessage(window, msg::User, 0, 0);
    Drain();
    std::vector<std::uint32_t> afterPosted = {msg::User, msg::Paint};
    EXPECT_EQ(Messages(), afterPosted) << "paint comes once the queue is empty";
    seen.clear();
    ShowWindow(window, show::Normal);
    Drain();
    for (std::uint32_t m : Messages()) EXPECT_NE(m, msg::ActivateApp) << "no second activation";
    // Focus lost and gained: ActivateApp 0, then 1, each once.
    seen.clear();
    // Each focus event is pushed twice. The repeat changes nothing, so four events give two
    // messages.
    WindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST);
    WindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST);
    WindowEvent(window, SDL_WINDOWEVENT_FOCUS_GAINED);
    WindowEvent(window, SDL_WINDOWEVENT_FOCUS_GAINED);
    Drain();
    std::vector<std::uint32_t> focus = {msg::ActivateApp, msg::ActivateApp};
    ASSERT_EQ(Messages(), focus);
    EXPECT_EQ(seen[0].first, 0u);
    EXPECT_EQ(seen[1].first, 1u);
}

// A close event hits only the window it names. SDL_QUIT names none and becomes Close for the
// window still open, not the platform's quit message, giving two Close messages in all.
TEST_F(Window, DesktopCloseRequestsBecomeClose) {
    WindowHandle first = Make("first");
    WindowHandle second = Make("second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    seen.clear();
    WindowEvent(first, SDL_WINDOWEVENT_CLOSE);
    Drain();
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(IsWindow(second));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    Drain();
    EXPECT_FALSE(IsWindow(second));
    int closes = 0;
    for (std::uint32_t m : Messages()) closes += m == msg::Close;
    EXPECT_EQ(closes, 2);
}

// The Alt modifier in the event is what turns the key into SysKeyDown. One Drain covers the whole
// chain, since the Close posted during dispatch is picked up by the same loop.
TEST_F(Window, AltF4PostsCloseThroughTheDefault) {
    WindowHandle window = Make();
    ASSERT_NE(window, nullptr);
    ShowWindow(window, show::Normal);
    Drain();
    seen.clear();
    Key(true, SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT, SDL_GetWindowID(NativeWindow(window)));
    Drain();
    EXPECT_FALSE(IsWindow(window));
    // The system key reaches the procedure, the default posts the close
    // request, and the close's default destroys the window.
    std::vector<std::uint32_t> path;
    // Only the three steps of the chain are kept, so other messages, such as NcDestroy, do not
    // upset the comparison.
    for (std::uint32_t m : Messages())
        if (m == msg::SysKeyDown || m == msg::Close || m == msg::Destroy) path.push_back(m);
    EXPECT_EQ(path, (std::vector<std::uint32_t>{msg::SysKeyDown, msg::Close, msg::Destroy}));
}

// Class names match without regard to case, and a null class matches by title alone.
TEST_F(Window, FindWindowByClassAndTitle) {
    WindowHandle a = Make("alpha");
    WindowHandle b = Make("beta");
    EXPECT_EQ(FindWindow("TestMain", "beta"), b);
    EXPECT_EQ(FindWindow("testmain", "alpha"), a);
    EXPECT_EQ(FindWindow(nullptr, "beta"), b);
    EXPECT_EQ(FindWindow("TestMain", "gamma"), nullptr);
    EXPECT_EQ(FindWindow("Other", nullptr), nullptr);
}

// The requested 400 by 300 must be the outer size. The frame's thickness depends on the desktop,
// so the client area is only held to a range: width 301 to 399, height 201 to 299.
TEST_F(Window, OuterSizeIncludesTheFrame) {
    WindowHandle window = Make();
    ASSERT_NE(window, nullptr);
    ShowWindow(window, show::Normal);
    Rect outer = GetWindowRect(window);
    Rect client = GetClientRect(window);
    EXPECT_EQ(outer.right - outer.left, 400);
    EXPECT_EQ(outer.bottom - outer.top, 300);
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
    EXPECT_LT(client.right, 400);
    EXPECT_LT(client.bottom, 300);
    EXPECT_GT(client.right, 300);
    EXPECT_GT(client.bottom, 200);
    int x = -1, y = -1;
    // Only success is checked, as the pointer may be anywhere.
    EXPECT_TRUE(GetCursorClientPos(window, x, y));
}

// The popup is made exactly as large as the screen, which has to turn it into a full-screen
// window.
TEST_F(Window, ScreenSizedPopupIsFullScreen) {
    WindowHandle window = testsupport::OpenGameStyleWindow("TestMain", "", ScreenWidth(), ScreenHeight());
    ASSERT_NE(window, nullptr);
    Uint32 flags = SDL_GetWindowFlags(NativeWindow(window));
    // This SDL flag is made of more than one bit, so the masked value is compared whole. A test
    // for nonzero would also accept ordinary full screen, which shares a bit with it.
    EXPECT_EQ(flags & SDL_WINDOW_FULLSCREEN_DESKTOP, static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
    EXPECT_NE(flags & SDL_WINDOW_BORDERLESS, 0u);
    Rect outer = GetWindowRect(window);
    EXPECT_EQ(outer.right - outer.left, ScreenWidth());
    EXPECT_EQ(outer.bottom - outer.top, ScreenHeight());
}

TEST_F(Window, SetCursorAnswerHidesOrShowsThePointer) {
    WindowHandle window = Make();
    ASSERT_NE(window, nullptr);
    ShowWindow(window, show::Normal);
    // The motion event leads to a SetCursor message while Drain runs, so the pointer's state can
    // be read as soon as this returns.
    auto move = [window]() {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = SDL_GetWindowID(NativeWindow(window));
        event.motion.x = 5;
        event.motion.y = 6;
        SDL_PushEvent(&event);
        Drain();
    };
    answerSetCursor = 1;  // handled, no cursor set
    move();
    // SDL_QUERY reads the pointer's state without changing it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    answerSetCursor = -1;  // the default sets the arrow
    move();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

// Waiting must not consume what ended it: each message is still there to be taken afterwards. Each
// step empties the queue first, so the next wait rests on its own cause alone. A failure shows as
// a test that hangs.
TEST_F(Window, WaitMessageReturnsWhenSomethingIsWaiting) {
    WindowHandle window = Make();
    ASSERT_NE(window, nullptr);
    PostMessage(window, msg::User, 0, 0);
    WaitMessage();
    Drain();
    PostQuitMessage(0);
    WaitMessage();
    Message message;
    ASSERT_TRUE(PeekMessage(message, true));
    EXPECT_EQ(message.message, msg::Quit);
    // An SDL event arriving while waiting wakes it too.
    Key(true, SDLK_a, SDL_SCANCODE_A);
    WaitMessage();
    ASSERT_TRUE(PeekMessage(message, true));
    EXPECT_EQ(message.message, msg::KeyDown);
}

// SDL may run timer callbacks on a thread of its own; pushing an event is allowed from there.
// Returning 0 keeps the timer from firing again.
Uint32 PushQuitLater(Uint32, void*) {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    return 0;
}

TEST_F(Window, WaitMessageWakesWhenTheProgramIsActivatedAgain) {
    WindowHandle window = Make();
    ASSERT_NE(window, nullptr);
    ShowWindow(window, show::Normal);
    WindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST);
    // The loss must be processed before the focus returns, or the program would still count as
    // active and the gain would change nothing.
    Drain();
    seen.clear();
    // Focus comes back with nothing posted: the background loop must see it.
    // (A desktop quit a second later ends the wait should it not.)
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
    SDL_TimerID fallback = SDL_AddTimer(1000, PushQuitLater, nullptr);
    WindowEvent(window, SDL_WINDOWEVENT_FOCUS_GAINED);
    std::uint32_t start = SDL_GetTicks();
    WaitMessage();
    // Half the fallback's 1000 ms, so a wait ended by the timer cannot pass for one ended by the
    // focus event.
    EXPECT_LT(SDL_GetTicks() - start, 500u);
    SDL_RemoveTimer(fallback);
    // There is no Drain before this check: the activation has to reach the procedure during the
    // wait itself.
    std::vector<std::uint32_t> activation = {msg::ActivateApp};
    EXPECT_EQ(Messages(), activation);
    // The timer may have fired just before it was removed. A quit left in SDL's queue would later
    // be turned into a close request.
    SDL_FlushEvent(SDL_QUIT);
}

}  // namespace
