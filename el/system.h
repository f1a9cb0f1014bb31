// elSystem: state, single instance, input method, frame pacing, shutdown.
#pragma once
#include <cstdint>
#include "platform/window.h"

namespace elSystem {

// First call of the entry point; selects the full-screen display.
void ResetState();
// An ordinary window instead of the full-screen display (after ResetState,
// before elDraw::Screen): the picture is scaled into the window as it is.
void SelectWindowed();
// Full screen at whole-number scales only (after ResetState): no sharp
// enlargement to the screen's height where no whole scale fills it.
void SelectIntegerScale();
// Kept for old command lines and does nothing: the sharp enlargement to the
// screen's height is the default everywhere now.
void SelectSharpScale();
// Creates the lock title + ":ElMutex". 1 when none existed; else asks the
// running copy to bring its window of class "DEFAULT" with that title to the
// front and returns 0.
int CheckSingleInstance(const char* title);
// 0 turns text input (the input-method editor) off so letters are plain keys.
void EnableIME(int flag);
// Hands the library the game's window and the game's close state
// (0 running, 1 closing from outside, 2 shut down). Shutdown posts a close
// request only while *closeState is 0 and sets it to 2.
void AttachWindow(platform::WindowHandle window, int* closeState);
// Waits for the frame's deadline. Deadlines lie one frame period (16 ms)
// apart on the monotonic clock, so a wait that ends late shortens the next
// frame instead of moving every later one; a frame whose work ends more than
// one period after its deadline starts a new schedule (the next frame ends a
// period after it) instead of running the missed frames back to back. Sleeps
// to shortly before the deadline, then yields the processor until it is there.
void FrameWait();
// Sets the frame period in milliseconds (static set-up uses 16).
void SetFramePeriod(std::uint32_t ms);
// First call only: releases music, sound, objects, flats and the display,
// releases the lock, posts a close request unless the window is closing.
void Shutdown();

// Warning box "エラー発生" with "operation : reason", also on standard error.
void Warn(const char* operation, const char* reason);
}  // namespace elSystem
