// The game's entry sequence, from the single-instance check to the end of the loop.
#include "game/app/entry.h"

#include "el/system.h"
#include "game/app/command_line.h"
#include "game/app/frame_loop.h"
#include "game/app/frame_stats.h"
#include "game/app/startup.h"
#include "game/base/random.h"
#include "platform/report_request.h"

const char* const GameWindowClass = "DEFAULT";
const char* const GameWindowTitle = "elサンプル";

platform::WindowHandle gameWindow = nullptr;

namespace {
// Static set-up, before the entry point: the 16 ms frame period. (The 1 ms
// timer resolution needs nothing on this desktop.)
struct StaticSetUp {
    StaticSetUp() { elSystem::SetFramePeriod(16); }
} staticSetUp;
}  // namespace

int GameWindowScale(int usableWidth, int usableHeight) {
    // Room for a frame of a few pixels and a caption bar.
    constexpr int FrameRoom = 16, CaptionRoom = 48;
    const int across = (usableWidth - FrameRoom) / 640, down = (usableHeight - CaptionRoom) / 480;
    const int scale = across < down ? across : down;
    return scale >= 1 ? scale : 1;
}

platform::WindowHandle CreateGameWindow() {
    platform::WindowClass windowClass;
    windowClass.name = GameWindowClass;
    windowClass.procedure = GameWindowProc;
    windowClass.styles =
        platform::classStyle::HRedraw | platform::classStyle::VRedraw | platform::classStyle::DoubleClicks;
    windowClass.icon = "MAIN";
    windowClass.arrowCursor = true;
    windowClass.background = 0x000000;
    platform::RegisterWindowClass(windowClass);

    platform::WindowCreation creation;
    creation.className = GameWindowClass;
    creation.title = GameWindowTitle;
    creation.style = platform::style::Popup | platform::style::SysMenu;
    creation.exStyle = 0;
    creation.x = 0;
    creation.y = 0;
    creation.width = platform::ScreenWidth();
    creation.height = platform::ScreenHeight();
    creation.parent = nullptr;
    int scale = 1;
    if (gameOptions.window) {
        // A fixed-size window with a caption, placed by the desktop.
        int usableWidth = 0, usableHeight = 0;
        platform::UsableScreenSize(usableWidth, usableHeight);
        scale = GameWindowScale(usableWidth, usableHeight);
        creation.style = platform::style::Caption | platform::style::SysMenu | platform::style::MinimizeBox;
        creation.x = creation.y = platform::DefaultPosition;
        creation.width = 640 * scale;
        creation.height = 480 * scale;
    }
    gameWindow = platform::CreateWindow(creation);
    if (gameWindow == nullptr) return nullptr;
    if (gameOptions.window) platform::SetClientSize(gameWindow, 640 * scale, 480 * scale);

    // Showing makes the game the active application (appActive through the procedure).
    platform::ShowWindow(gameWindow, platform::show::Normal);
    platform::UpdateWindow(gameWindow);
    elSystem::AttachWindow(gameWindow, &closeState);
    return gameWindow;
}

int RunGame(const SceneFunction scenes[SceneCount], const char* instanceTitle, Background background) {
    elSystem::ResetState();
    if (gameOptions.window) elSystem::SelectWindowed();
    if (gameOptions.integerScale) elSystem::SelectIntegerScale();
    if (gameOptions.sharpScale) elSystem::SelectSharpScale();
    if (gameOptions.frameStats) {
        StartFrameStats();
        platform::CatchReportRequests();
    }
    if (elSystem::CheckSingleInstance(instanceTitle ? instanceTitle : GameWindowTitle) == 0) return 0;
    if (CreateGameWindow() == nullptr) return 0;
    SeedRandomFromClock();
    elSystem::EnableIME(0);
    const bool started = StartUp();
    // The loop still runs to take the close request and destroy the window.
    RunFrameLoop(scenes, PlatformMessages(), background);
    return started ? 0 : StartUpFailedExitCode;
}
