// The game's window procedure and its one loop: every waiting message is
// handled before a frame runs, and (in the local game) no frame runs while
// the game is inactive.
#pragma once
#include "game/base/scene_state.h"
#include "platform/window.h"

// Where the loop takes its messages from; tests script their own.
struct MessageSource {
    bool (*take)(platform::Message& out);  // removes the next message; false when none
    void (*wait)();                        // blocks until a message is waiting
};
const MessageSource& PlatformMessages();

// Close requests, destroy, activation, cursor and system keys; all else default.
platform::MessageResult GameWindowProc(platform::WindowHandle window, std::uint32_t message,
                                       std::uintptr_t first, std::intptr_t second);

// One frame: the entered rule, the scene function and the frame wait.
void RunFrame(const SceneFunction scenes[SceneCount]);

// What the loop does while the game is not the active window: the local game
// runs no frames; an online session keeps running them, so that its links
// are served and its time kept (its keys count as released).
enum class Background { Pause, Run };

// Runs until the quit message; returns its exit code.
int RunFrameLoop(const SceneFunction scenes[SceneCount], const MessageSource& source = PlatformMessages(),
                 Background background = Background::Pause);

// How often the window procedure called elSystem::Shutdown.
extern int windowShutdownCalls;
