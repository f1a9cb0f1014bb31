// Start-up: everything loaded in order before the title, or a clean stop.
#include "game/app/startup.h"

#include <cstdio>

#include "common/input/key_config.h"
#include "el/el.h"
#include "game/base/resources.h"
#include "game/base/scene_state.h"

#include "game/content/bg.h"
#include "game/content/content_path.h"
#include "game/content/sprite_manager.h"

namespace {

// Why a sprite file was refused: it cannot be opened, it is not a regular
// file of a sane size, or it opens but is not a sprite file the game can use.
const char* SpriteFailure(const char* file) {
    static platform::DataFileResult result;
    std::FILE* opened = content::OpenForReading(file, content::MaxSpriteFileSize, result);
    if (opened == nullptr) return result.reason;
    std::fclose(opened);
    return "not a sprite file";
}

// Loads the four player figures, hidden; on the first that fails, warns with
// its name and the reason and returns false.
bool LoadPlayerSprites() {
    for (int i = 0; i < 4; ++i) {
        if (spriteManager.LoadSprite(i, figureFiles[i]) == -1) {
            elSystem::Warn(figureFiles[i], SpriteFailure(figureFiles[i]));
            return false;
        }
        spriteTable[i].x = 2 * i;
        spriteTable[i].y = 40 + i;
        spriteTable[i].SetVisible(false);
    }
    return true;
}

void PrepareMapBackground() {
    mapBackground.CreateWork(640, 480);
    mapBackground.LoadTileSheet("data/mainback.bmp");
}

}  // namespace

bool StartUp() {
    elDraw::Screen(640, 480, 1);
    LoadKeyConfig();
    if (KeyConfigReadProblem()[0] != 0) elSystem::Warn("LoadKeyConfig", KeyConfigReadProblem());
    // The colours are attached at load time, so they come before any loading.
    el4D::SetColorKey(0.0f, 0.0f, 0.0f);
    elDraw::SetColorKey(elDraw::ColorKeyGreen);

    if (!LoadPlayerSprites()) {
        // Nothing more is loaded and no scene runs: the program ends as soon
        // as the frame loop takes the close request.
        elSystem::Shutdown();
        return false;
    }

    gomiImage = elDraw::LoadObject("data/gomi.bmp", 2);
    bomFlat = el4D::Flat::Load("data/bom.bmp", el4D::Flat::LoadKeyed);
    menuFlat = el4D::Flat::Load("data/menu.bmp", el4D::Flat::LoadKeyed);
    subFlat = el4D::Flat::Load("data/sub.bmp", el4D::Flat::LoadKeyed);
    cursorFlat = el4D::Flat::Load("data/cursor.bmp", el4D::Flat::LoadKeyed);
    matchMusic = elMusic::LoadObject("data/bgm1.mid");
    menuMusic = elMusic::LoadObject("data/bgm0.mid");
    bomSound = elSound::LoadObject("data/bom.wav", 1);
    titleBackImage = elDraw::LoadObject("data/titleback.bmp", 2);
    stageSelectImage = elDraw::LoadObject("data/stageselect.bmp", 2);
    randomImage = elDraw::LoadObject("data/random.bmp", 2);
    lettersImage = elDraw::LoadObject("data/letters.bmp", 2);
    PrepareMapBackground();
    elMusic::Play(menuMusic, 1);

    currentScene = SceneTitle;
    previousScene = 0;
    return true;
}
