// The game's entry: one copy only, the full-screen window, start-up, the loop.
#pragma once
#include "game/app/frame_loop.h"
#include "game/base/scene_state.h"
#include "platform/window.h"

extern const char* const GameWindowClass;  // "DEFAULT"
extern const char* const GameWindowTitle;  // "elサンプル"

// The game's window, null before it is created and after a failed creation.
extern platform::WindowHandle gameWindow;

// Registers the class, creates the pop-up window over the whole primary
// display (with --window an ordinary window, see GameWindowScale), shows it
// and hands it to the library; null on failure.
platform::WindowHandle CreateGameWindow();

// The whole-number scale of 640 x 480 for --window: the largest that leaves
// room for a frame and a caption within the usable screen, at least 1.
int GameWindowScale(int usableWidth, int usableHeight);

// Exit code of a start-up that could not load the player figures.
constexpr int StartUpFailedExitCode = 1;
// Exit code of a start without a display.
constexpr int NoDisplayExitCode = 1;

// The whole program (with gameOptions); returns the exit code: 0, or
// StartUpFailedExitCode. instanceTitle names the single-copy lock (the
// window title when null; tests give one of their own).
// background: what the frame loop does while the game is inactive.
int RunGame(const SceneFunction scenes[SceneCount], const char* instanceTitle = nullptr,
            Background background = Background::Pause);
