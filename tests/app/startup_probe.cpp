// Runs the game's entry steps as the program does, without the single-copy
// lock, over a scene table that records each frame and then ends the game;
// prints what start-up left behind and how the loop ended, as "name value"
// lines (numbers, and the last warning's text at the end). The start-up tests copy it with a data/ folder
// into a scratch program directory.
#include <cstdio>

#include "common/input/key_config.h"
#include "el/el.h"
#include "el/testing.h"
#include "game/app/entry.h"
#include "game/app/frame_loop.h"
#include "game/app/startup.h"
#include "game/base/random.h"
#include "game/base/resources.h"
#include "game/base/scene_state.h"
#include "game/content/bg.h"
#include "game/content/sprite_manager.h"

namespace {

int scenesRun = 0;
int firstScene = 0;
int firstEntered = -1;

void Scene(int number) {
    if (scenesRun++ == 0) {
        firstScene = number;
        firstEntered = sceneEntered;
    }
    elSystem::Shutdown();  // the title's exit path
}

template <int Number>
void RecordingScene() {
    Scene(Number);
}

const SceneFunction scenes[SceneCount] = {RecordingScene<1>, RecordingScene<2>, RecordingScene<3>,
                                          RecordingScene<4>, RecordingScene<5>, RecordingScene<6>};

}  // namespace

int main() {
    elSystem::ResetState();
    elSystem::SetWarningBoxes(false);
    if (CreateGameWindow() == nullptr) return 3;
    SeedRandomFromClock();
    elSystem::EnableIME(0);
    const bool started = StartUp();

    for (int i = 0; i < 4; ++i) {
        std::printf("sprite%dImage %d\n", i, spriteTable[i].imageObject);
        std::printf("sprite%dFrames %d\n", i, spriteTable[i].totalFrames);
        std::printf("sprite%dVisible %d\n", i, spriteTable[i].visible ? 1 : 0);
        std::printf("sprite%dX %d\nsprite%dY %d\n", i, spriteTable[i].x, i, spriteTable[i].y);
    }
    std::printf("spriteCount %d\n", spriteManager.spriteCount);
    std::printf("gomiImage %d\nbomFlat %d\nmenuFlat %d\nsubFlat %d\ncursorFlat %d\n", gomiImage, bomFlat,
                menuFlat, subFlat, cursorFlat);
    std::printf("matchMusic %d\nmenuMusic %d\nbomSound %d\n", matchMusic, menuMusic, bomSound);
    std::printf("titleBackImage %d\nstageSelectImage %d\nrandomImage %d\n", titleBackImage, stageSelectImage,
                randomImage);
    std::printf("mapWork %d\nmapTileSheet %d\n", mapBackground.workObject, mapBackground.tileSheet);
    std::printf("musicPlaying %d\n", elMusic::Playing());
    std::printf("currentScene %d\npreviousScene %d\n", currentScene, previousScene);
    std::printf("shutDownInStartUp %d\n", elSystem::HasShutDown() ? 1 : 0);
    std::printf("startUpResult %d\n", started ? 1 : 0);
    std::printf("warnings %d\n", elSystem::WarningCount());
    std::printf("player1Right %d\n", keyTable[0][0]);

    const int loopResult = RunFrameLoop(scenes);
    std::printf("scenesRun %d\nfirstScene %d\nfirstEntered %d\n", scenesRun, firstScene, firstEntered);
    std::printf("loopResult %d\nwindowShutdownCalls %d\ncloseState %d\n", loopResult, windowShutdownCalls,
                closeState);
    std::printf("windowAlive %d\n", platform::IsWindow(gameWindow) ? 1 : 0);
    // Text last: everything after the name is the value.
    std::printf("lastWarning %s\n", elSystem::LastWarning());
    // The game's own rule: a failed start-up ends with its exit code.
    return started ? loopResult : StartUpFailedExitCode;
}
