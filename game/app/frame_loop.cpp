// The game's window procedure and frame loop.
#include "game/app/frame_loop.h"

#include "el/system.h"
#include "game/app/frame_stats.h"
#include "platform/clock.h"
#include "platform/report_request.h"

int windowShutdownCalls = 0;

namespace {

bool TakePlatformMessage(platform::Message& out) { return platform::PeekMessage(out, true); }

const MessageSource platformMessages = {TakePlatformMessage, platform::WaitMessage};

}  // namespace

const MessageSource& PlatformMessages() { return platformMessages; }

platform::MessageResult GameWindowProc(platform::WindowHandle window, std::uint32_t message,
                                       std::uintptr_t first, std::intptr_t second) {
    switch (message) {
    case platform::msg::Close:
        // From outside closeState is 0; after a scene's Shutdown it is 2 and
        // everything is released already.
        if (closeState == 0) closeState = 1;
        if (closeState < 2) {
            ++windowShutdownCalls;
            elSystem::Shutdown();
            closeState = 2;
        }
        platform::DestroyWindow(window);
        return 0;
    case platform::msg::Destroy: platform::PostQuitMessage(0); return 0;
    case platform::msg::ActivateApp: appActive = first != 0 ? 1 : 0; return 0;
    case platform::msg::SetCursor: return 1;  // no cursor: the pointer stays invisible over the window
    case platform::msg::SysKeyDown:
    case platform::msg::SysKeyUp:
    case platform::msg::SysChar: return 0;  // no system menu, and Alt+F4 does not close the game
    default: return platform::DefaultWindowProc(window, message, first, second);
    }
}

void RunFrame(const SceneFunction scenes[SceneCount]) {
    if (previousScene == 0 && currentScene != 0) {
        sceneEntered = 1;
        previousScene = currentScene;
    }
    if (currentScene >= 1 && currentScene <= SceneCount) {
        const SceneFunction scene = scenes[currentScene - 1];
        if (scene != nullptr) scene();
        if (FrameStatsRunning()) MarkFirstFrameDrawn(platform::ProcessAgeMicroseconds());
        elSystem::FrameWait();
        if (FrameStatsRunning()) {
            MarkFrameEnd(platform::Microseconds());
            // Asked from outside (SIGUSR1): the figures so far, as at exit.
            if (platform::TakeReportRequest()) WriteFrameStats(stderr);
        }
    }
    sceneEntered = currentScene != previousScene ? 1 : 0;
    previousScene = currentScene;
}

int RunFrameLoop(const SceneFunction scenes[SceneCount], const MessageSource& source, Background background) {
    platform::Message message;
    for (;;) {
        if (source.take(message)) {
            if (message.message == platform::msg::Quit) return static_cast<int>(message.first);
            platform::TranslateMessage(message);
            platform::DispatchMessage(message);
            continue;
        }
        if (appActive == 0 && background == Background::Pause) {
            BreakFrameStats();  // the time away is no frame period
            source.wait();
            continue;
        }
        RunFrame(scenes);
    }
}
