// CAppWindow: the key tool's window, its back buffer, message loop and drawing.
#include "keytool/app_window.h"

#include <cstdarg>
#include <cstdio>

#include "platform/clock.h"

using namespace platform;

namespace {
// One pointer serves all windows, and Present skips the wait when it is null.
void (*sleepFunction)(std::uint32_t ms) = &platform::SleepMilliseconds;
}  // namespace

void CAppWindow::SetSleep(void (*sleep)(std::uint32_t ms)) { sleepFunction = sleep; }
void CAppWindow::UseRealSleep() { sleepFunction = &platform::SleepMilliseconds; }

CAppWindow::CAppWindow()
    : posX(DefaultPosition),
      posY(DefaultPosition),
      showCommand(show::Normal),
      style(style::OverlappedWindow),
      background(StockBlackBrush()) {}

CAppWindow::~CAppWindow() {
    if (memoryDC) {
        // The bitmap that was in the context before goes back in first, so the back buffer is no
        // longer selected when it is deleted.
        if (previousBitmap) SelectBitmap(memoryDC, previousBitmap);
        DeleteBitmap(backBitmap);
        DeleteContext(memoryDC);
    }
    // Tested apart from memoryDC, because MakeSurfaces can stop after getting the window's context
    // and before making the memory one.
    if (windowDC) ReleaseWindowContext(handle, windowDC);
    windowDC = memoryDC = nullptr;
    backBitmap = previousBitmap = nullptr;
}

MessageResult CAppWindow::WindowProc(WindowHandle hwnd, std::uint32_t message, std::uintptr_t first,
                                     std::intptr_t second) {
    switch (message) {
    case msg::Destroy: PostQuitMessage(0); return 0;
    case msg::Paint:
        BeginPaint(hwnd);
        Paint();
        EndPaint(hwnd);
        return 0;
    case msg::KeyDown:
        // Escape (27) only destroys the window; the Destroy case above then posts the quit message
        // on which Run ends.
        if (first == 27) DestroyWindow(hwnd);
        return 0;
    default: return DefaultWindowProc(hwnd, message, first, second);
    }
}

bool CAppWindow::Create(ModuleInstance inst, int w, int h, const char* name, const char* text) {
    instance = inst;
    width = w;
    height = h;
    className = name;
    title = text;

    WindowClass windowClass;
    windowClass.name = className;
    windowClass.procedure = &CWindowHook::RouteMessage;
    windowClass.styles = classStyle::HRedraw | classStyle::VRedraw;
    windowClass.icon = "application";
    windowClass.arrowCursor = true;
    windowClass.background = BrushColour(background);
    if (!RegisterWindowClass(windowClass)) return false;

    WindowCreation creation;
    creation.className = className;
    creation.title = title;
    creation.style = style;
    creation.exStyle = exStyle;
    creation.x = posX;
    creation.y = posY;
    creation.width = width;
    creation.height = height;
    creation.parent = parent;
    // The pointer goes along as CWindowHook, the class whose RouteMessage is the registered
    // procedure, and not as the derived type.
    creation.createParam = static_cast<CWindowHook*>(this);
    handle = CreateWindow(creation);
    return IsWindow(handle);
}

std::intptr_t CAppWindow::SetLong(WindowLong index, std::intptr_t value) {
    return SetWindowLong(handle, index, value);
}

void CAppWindow::Show() {
    ShowWindow(handle, showCommand);
    UpdateWindow(handle);
}

bool CAppWindow::MakeSurfaces() {
    // memoryDC doubles as the mark that the surfaces exist, which lets Run call this again after
    // an earlier call.
    if (memoryDC) return true;
    windowDC = GetWindowContext(handle);
    if (!windowDC) return false;
    memoryDC = CreateCompatibleContext(windowDC);
    if (!memoryDC) return false;
    backBitmap = CreateCompatibleBitmap(windowDC, GetWidth(), GetHeight());
    if (!backBitmap) return false;
    // The bitmap replaced here is kept for the destructor, which has to select it back.
    previousBitmap = SelectBitmap(memoryDC, backBitmap);
    SetTextColour(memoryDC, Rgb(255, 255, 255));
    // With a transparent background the overlapping passes of DrawOutlinedText do not wipe each
    // other out.
    SetBackgroundMode(memoryDC, BackgroundMode::Transparent);
    return true;
}

int CAppWindow::Run() {
    MakeSurfaces();
    Message message;
    Message last;
    for (;;) {
        if (PeekMessage(message, true)) {
            // Copied before the quit test, so that the quit message's own first parameter, the 0
            // given to PostQuitMessage, becomes the result.
            last = message;
            if (message.message == msg::Quit) break;
            TranslateMessage(message);
            DispatchMessage(message);
        } else if (Frame() == -1) {
            break;
        }
    }
    return static_cast<int>(last.first);
}

// Measures the window as it is now; the width field holds what Create was asked for.
int CAppWindow::GetWidth() {
    Rect rect = GetWindowRect(handle);
    return rect.right - rect.left;
}

int CAppWindow::GetHeight() {
    Rect rect = GetWindowRect(handle);
    return rect.bottom - rect.top;
}

void CAppWindow::GetCursorClientPos(CursorPoint& point) {
    int x = 0, y = 0;
    // The member of the same name hides the platform function, hence the qualifier. When the call
    // fails, point keeps its earlier position.
    if (platform::GetCursorClientPos(handle, x, y)) {
        point.x = x;
        point.y = y;
    }
}

void CAppWindow::FillBox(int x, int y, int w, int h, Colour colour) {
    BrushHandle brush = CreateSolidBrush(colour);
    if (!brush) return;
    BrushHandle old = SelectBrush(memoryDC, brush);
    // The rectangle wants edges, not a size: a box at 30, 100 of 20 by 15 becomes 30, 100, 50,
    // 115.
    FillRect(memoryDC, Rect{x, y, x + w, y + h}, brush);
    // The old brush returns to the context before the new one is deleted, so the context is not
    // left holding a deleted brush.
    if (old) SelectBrush(memoryDC, old);
    DeleteBrush(brush);
}

void CAppWindow::DrawOutlinedText(Colour colour, int x, int y, const char* format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    // Text longer than 511 bytes is cut off here.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    // Four near-black copies, each one pixel off to a side, form the outline; the coloured text
    // must come last to lie on top of them.
    SetTextColour(memoryDC, Rgb(4, 4, 4));
    TextOut(memoryDC, x - 1, y, text);
    TextOut(memoryDC, x + 1, y, text);
    TextOut(memoryDC, x, y - 1, text);
    TextOut(memoryDC, x, y + 1, text);
    SetTextColour(memoryDC, colour);
    TextOut(memoryDC, x, y, text);
}

void CAppWindow::Present() {
    // Before Run has made the surfaces (the paint that Show causes) there is nothing to show.
    if (!memoryDC || !windowDC) return;
    CopyBits(windowDC, 0, 0, GetWidth(), GetHeight(), memoryDC, 0, 0);
    // Waiting 60 ms after each copy holds a loop that presents every frame to about 16 frames a
    // second.
    if (sleepFunction) sleepFunction(PresentDelay);
}
