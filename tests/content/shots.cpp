// Writes pictures of the built data as the game draws them: each map
// composed (mapN.bmp) and the four figures in every direction and frame
// (figures.bmp), into the folder given. Runs on the dummy video driver.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "el/el.h"
#include "el/testing.h"
#include "game/content/bg.h"
#include "game/content/sprite_manager.h"
#include "tests/support/screen_bmp.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: content_shots <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    elSystem::SetWarningBoxes(false);
    elDraw::Screen(640, 480, 1);
    el4D::SetColorKey(0, 0, 0);
    elDraw::SetColorKey(elDraw::ColorKeyGreen);
    for (int i = 0; i < 4; ++i) {
        const std::string name = "data/spr" + std::to_string(i) + ".spr";
        if (spriteManager.LoadSprite(i, name.c_str()) != 1) {
            std::fprintf(stderr, "content_shots: cannot load %s\n", name.c_str());
            return 1;
        }
    }
    mapBackground.CreateWork(640, 480);
    mapBackground.LoadTileSheet("data/mainback.bmp");
    for (int n = 0; n < 5; ++n) {
        mapBackground.LoadMap(("data/map" + std::to_string(n) + ".mpd").c_str());
        mapBackground.RenderTiles();
        elDraw::ClearScreen();
        mapBackground.Draw();
        if (!testsupport::SaveScreenBmp(folder + "/map" + std::to_string(n) + ".bmp", 640, 480)) return 1;
    }
    // Figures: a row per player, each direction's frames side by side, on the floor.
    elDraw::ClearScreen();
    elDraw::Rectangle(0, 0, 640, 480, 0x221614, 0x221614, 1);
    int width = 0;
    for (int i = 0; i < 4; ++i) {
        CSprite& s = spriteTable[i];
        int column = 0;
        for (int d = 0; d < 4; ++d) {
            for (int f = 0; f < s.frameCount[d]; ++f) {
                const SpriteFrame& frame = s.frames[s.firstFrame[d] + f];
                elDraw::Blit(8 + 40 * column, 8 + 40 * i, s.imageObject, frame.left, frame.top, frame.right,
                             frame.bottom);
                ++column;
            }
            ++column;  // a gap between directions
        }
        width = std::max(width, 40 * column);
    }
    if (!testsupport::SaveScreenBmp(folder + "/figures.bmp", std::min(width, 640), 8 + 40 * 4)) return 1;
    return 0;
}
