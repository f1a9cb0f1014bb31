// Runs the game's own entry (RunGame) under a single-copy lock of the title
// given as its argument, over a scene table whose first scene records what
// the entry had done by then and ends the game; prints "name value" lines.
#include <cstdio>
#include <ctime>
#include <string>

#include "el/el.h"
#include "el/testing.h"
#include "game/app/entry.h"
#include "game/base/random.h"
#include "game/content/sprite_manager.h"
#include "platform/single_instance.h"
#include "platform/window.h"

namespace {

std::string lockName;
int scenesRun = 0;
int lockHeld = -1, windowMade = -1, spritesLoaded = -1;
long long seedInScene = -1;

void Scene() {
    if (scenesRun++ == 0) {
        lockHeld = platform::RequestFront(lockName.c_str(), "none", "none") ? 1 : 0;
        windowMade = gameWindow != nullptr && platform::IsWindow(gameWindow) ? 1 : 0;
        spritesLoaded = spriteManager.spriteCount;
        seedInScene = randomSeed;
    }
    elSystem::Shutdown();  // the title's exit path
}

const SceneFunction scenes[SceneCount] = {Scene, Scene, Scene, Scene, Scene, Scene};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    lockName = std::string(argv[1]) + ":ElMutex";
    elSystem::SetWarningBoxes(false);
    randomSeed = 7;
    const long long before = static_cast<long long>(std::time(nullptr));
    const int result = RunGame(scenes, argv[1]);
    const long long after = static_cast<long long>(std::time(nullptr));
    std::printf("result %d\nscenesRun %d\nlockHeld %d\nwindowMade %d\nspritesLoaded %d\n", result, scenesRun,
                lockHeld, windowMade, spritesLoaded);
    std::printf("seedInScene %lld\nseedAfter %lld\nbefore %lld\nafter %lld\nwindowAfter %d\n", seedInScene,
                static_cast<long long>(randomSeed), before, after, gameWindow != nullptr ? 1 : 0);
    return 0;
}
