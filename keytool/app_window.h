// A top-level window with a back buffer the size of the window, a message
// loop that runs a frame whenever no message is waiting, and the few drawing
// operations the key configuration program needs.
#pragma once
#include <cstdint>
#include "keytool/window_hook.h"
#include "platform/drawing.h"
#include "platform/window.h"

using ModuleInstance = void*;

struct CursorPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

class CAppWindow : public CWindowHook {
public:
    CAppWindow();
    ~CAppWindow() override;

    platform::MessageResult WindowProc(platform::WindowHandle window, std::uint32_t message,
                                       std::uintptr_t first, std::intptr_t second) override;
    virtual void Paint() = 0;
    // Runs once whenever the queue is empty; -1 ends the message loop.
    virtual std::int32_t Frame() = 0;

    // Registers the class (procedure RouteMessage) and creates the window with
    // the object as creation parameter. False when either fails.
    bool Create(ModuleInstance instance, int width, int height, const char* className, const char* title);
    std::intptr_t SetLong(platform::WindowLong index, std::intptr_t value);
    void Show();
    // Makes the surfaces, then loops until the quit message or a frame giving -1.
    // Returns the first parameter of the last message taken.
    int Run();
    // Makes the window context, the memory context and the back buffer of
    // GetWidth x GetHeight, once; Run calls it. False when they cannot be made.
    bool MakeSurfaces();

    int GetWidth();
    int GetHeight();
    void GetCursorClientPos(CursorPoint& point);
    void FillBox(int x, int y, int w, int h, platform::Colour colour);
    void DrawOutlinedText(platform::Colour colour, int x, int y, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    // Copies the back buffer to the window, then waits PresentDelay ms.
    void Present();

    static constexpr std::uint32_t PresentDelay = 60;
    // The wait after each present: tests put a function in place that does
    // not sleep, and UseRealSleep puts the real sleep back.
    static void SetSleep(void (*sleep)(std::uint32_t ms));
    static void UseRealSleep();

    std::int32_t posX;
    std::int32_t posY;
    std::int32_t width = 0;
    std::int32_t height = 0;
    const char* className = nullptr;
    const char* title = nullptr;
    std::int32_t showCommand;
    std::uint32_t exStyle = 0;
    std::uint32_t style;
    platform::WindowHandle parent = nullptr;
    platform::BrushHandle background;
    void* menu = nullptr;
    platform::WindowHandle handle = nullptr;
    ModuleInstance instance = nullptr;
    platform::ContextHandle windowDC = nullptr;
    platform::ContextHandle memoryDC = nullptr;
    platform::BitmapHandle backBitmap = nullptr;
    platform::BitmapHandle previousBitmap = nullptr;
};
