// Window system: window classes by name, windows with procedure slots,
// window properties, the per-thread message queue and the default procedure.
// Windows are SDL windows; SDL events become messages of this layer as they
// are taken from the queue.
#pragma once
#include <cstdint>

namespace platform {

struct Window;
using WindowHandle = Window*;
using MessageResult = std::intptr_t;
using WindowProcedure = MessageResult (*)(WindowHandle window, std::uint32_t message, std::uintptr_t first,
                                          std::intptr_t second);

// Message numbers.
namespace msg {
constexpr std::uint32_t Null = 0x0000;
constexpr std::uint32_t Create = 0x0001;  // second: CreationRecord*
constexpr std::uint32_t Destroy = 0x0002;
constexpr std::uint32_t Size = 0x0005;
constexpr std::uint32_t Activate = 0x0006;
constexpr std::uint32_t SetFocus = 0x0007;
constexpr std::uint32_t KillFocus = 0x0008;
constexpr std::uint32_t Paint = 0x000F;
constexpr std::uint32_t Close = 0x0010;
constexpr std::uint32_t Quit = 0x0012;         // first: exit code
constexpr std::uint32_t ActivateApp = 0x001C;  // first: 1 activated, 0 deactivated
constexpr std::uint32_t SetCursor = 0x0020;
constexpr std::uint32_t NcCreate = 0x0081;  // second: CreationRecord*
constexpr std::uint32_t NcDestroy = 0x0082;
constexpr std::uint32_t KeyDown = 0x0100;  // first: virtual-key code (generic for Shift, Ctrl, Alt)
// Key messages from the desktop carry in second: repeat count 1 in bits 0-15,
// the key's own code (side-specific for Shift, Ctrl, Alt) in bits 16-23,
// Alt held in bit 29, auto-repeat in bit 30, release in bit 31.
constexpr std::uint32_t KeyUp = 0x0101;
constexpr std::uint32_t Char = 0x0102;        // first: character code
constexpr std::uint32_t SysKeyDown = 0x0104;  // keys with Alt held, and F10
constexpr std::uint32_t SysKeyUp = 0x0105;
constexpr std::uint32_t SysChar = 0x0106;
constexpr std::uint32_t InitDialog = 0x0110;  // second: the dialog's init parameter
constexpr std::uint32_t MouseMove = 0x0200;   // second: x | y << 16 (client)
constexpr std::uint32_t LButtonDown = 0x0201;
constexpr std::uint32_t LButtonUp = 0x0202;
constexpr std::uint32_t RButtonDown = 0x0204;
constexpr std::uint32_t RButtonUp = 0x0205;
constexpr std::uint32_t MButtonDown = 0x0207;
constexpr std::uint32_t MButtonUp = 0x0208;
constexpr std::uint32_t User = 0x0400;  // first number free for programs
}  // namespace msg

// Window long slots for GetWindowLong / SetWindowLong.
enum class WindowLong { Procedure, DialogProcedure, Style, ExStyle, UserData };

// Window style flags (only what the programs set).
namespace style {
constexpr std::uint32_t Overlapped = 0x00000000;
constexpr std::uint32_t Popup = 0x80000000;
constexpr std::uint32_t Visible = 0x10000000;
constexpr std::uint32_t Caption = 0x00C00000;
constexpr std::uint32_t SysMenu = 0x00080000;
constexpr std::uint32_t ThickFrame = 0x00040000;
constexpr std::uint32_t MinimizeBox = 0x00020000;
constexpr std::uint32_t MaximizeBox = 0x00010000;
constexpr std::uint32_t OverlappedWindow = Caption | SysMenu | ThickFrame | MinimizeBox | MaximizeBox;
}  // namespace style

// Class style flags; recorded, with no effect on this desktop beyond redraw.
namespace classStyle {
constexpr std::uint32_t VRedraw = 0x0001;
constexpr std::uint32_t HRedraw = 0x0002;
constexpr std::uint32_t DoubleClicks = 0x0008;
}  // namespace classStyle

constexpr int DefaultPosition = static_cast<int>(0x80000000);  // "let the system place it"

// Show commands.
namespace show {
constexpr int Hide = 0;
constexpr int Normal = 1;
constexpr int Minimized = 2;
constexpr int Maximized = 3;
}  // namespace show

struct WindowClass {
    const char* name = nullptr;
    WindowProcedure procedure = nullptr;
    std::uint32_t styles = 0;
    const char* icon = nullptr;  // icon resource name; informational
    bool arrowCursor = true;
    std::uint32_t background = 0;  // class background, 0x00BBGGRR
};

// Carried by NcCreate and Create in the second parameter.
struct CreationRecord {
    void* createParam;
    const char* className;
    const char* title;
    std::uint32_t style;
    std::uint32_t exStyle;
    int x, y, width, height;
    WindowHandle parent;
};

struct WindowCreation {
    const char* className = nullptr;
    const char* title = "";
    std::uint32_t style = style::OverlappedWindow;
    std::uint32_t exStyle = 0;
    int x = DefaultPosition, y = DefaultPosition;
    int width = 640, height = 480;  // outer size, frame and caption included
    WindowHandle parent = nullptr;
    void* createParam = nullptr;
};

struct Message {
    WindowHandle window = nullptr;
    std::uint32_t message = msg::Null;
    std::uintptr_t first = 0;
    std::intptr_t second = 0;
};

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Classes. A second registration of a name fails.
bool RegisterWindowClass(const WindowClass& windowClass);
bool UnregisterWindowClass(const char* name);

// Windows. CreateWindow sends NcCreate then Create (a 0 result from NcCreate
// or -1 from Create aborts the creation) and returns nullptr on failure.
WindowHandle CreateWindow(const WindowCreation& creation);
// A dialog: a window whose dialog-procedure slot is set. InitDialog carries
// initParam in its second parameter. Unhandled messages get the dialog default.
WindowHandle CreateDialog(const WindowCreation& creation, WindowProcedure dialogProcedure,
                          std::intptr_t initParam);
bool DestroyWindow(WindowHandle window);  // sends Destroy then NcDestroy
bool IsWindow(WindowHandle window);
WindowHandle FindWindow(const char* className, const char* title);  // nullptr matches any
bool ShowWindow(WindowHandle window, int command);                  // showing activates the program
bool UpdateWindow(WindowHandle window);  // sends Paint now when the window needs it
void InvalidateWindow(WindowHandle window);
void BeginPaint(WindowHandle window);
void EndPaint(WindowHandle window);  // the window no longer needs painting
void BringToFront(WindowHandle window);

std::intptr_t GetWindowLong(WindowHandle window, WindowLong slot);
std::intptr_t SetWindowLong(WindowHandle window, WindowLong slot, std::intptr_t value);  // old value

bool SetProperty(WindowHandle window, const char* name, void* value);
void* GetProperty(WindowHandle window, const char* name);
void* RemoveProperty(WindowHandle window, const char* name);

Rect GetWindowRect(WindowHandle window);  // outer rectangle, frame and caption included
Rect GetClientRect(WindowHandle window);  // left and top 0
bool GetCursorClientPos(WindowHandle window, int& x, int& y);

MessageResult DefaultWindowProc(WindowHandle window, std::uint32_t message, std::uintptr_t first,
                                std::intptr_t second);
MessageResult DefaultDialogProc(WindowHandle window, std::uint32_t message, std::uintptr_t first,
                                std::intptr_t second);
MessageResult CallWindowProc(WindowProcedure procedure, WindowHandle window, std::uint32_t message,
                             std::uintptr_t first, std::intptr_t second);
// Calls the window's procedure (its dialog procedure for a dialog) at once.
MessageResult SendMessage(WindowHandle window, std::uint32_t message, std::uintptr_t first,
                          std::intptr_t second);

// The message queue of the thread. Posting never allocates after start-up.
bool PostMessage(WindowHandle window, std::uint32_t message, std::uintptr_t first, std::intptr_t second);
void PostQuitMessage(int exitCode);
// Takes (remove) or looks at the next message; false when none is waiting.
// The quit message comes once every other posted message has been taken.
bool PeekMessage(Message& out, bool remove);
// Blocks until a message is waiting, the program's activation changes or a
// front request from a second copy has been handled, without using the
// processor: no timer wakes it.
void WaitMessage();
// How often WaitMessage has woken to look at the queue again since the
// program started (each return of its blocking wait): for tests and
// diagnostics.
int MessageWaitWakeups();
// Key down messages also post the character message of the key.
void TranslateMessage(const Message& message);
// Hands the message to its window's procedure; input messages update the
// keyboard snapshot first.
MessageResult DispatchMessage(const Message& message);

// Screen size of the primary display (640 x 480 without one).
int ScreenWidth();
int ScreenHeight();
// The part of the primary display that windows may use (without panels and
// docks); the screen size when the desktop does not tell.
void UsableScreenSize(int& width, int& height);
// Gives the window a client area of exactly width x height, its frame and
// caption outside it, and keeps that size when the desktop reports its borders.
bool SetClientSize(WindowHandle window, int width, int height);

// Drops every window, class and queued message: for tests between cases.
void ResetWindowSystem();

}  // namespace platform
