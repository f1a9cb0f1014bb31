// Builds every file under data/ from the human-editable sources in assets/.
// Usage: mkdata <assets folder> <data folder>
#include <cstdio>
#include <filesystem>

#include "tools/mkdata/common.h"

// Runs the whole build in one pass, from an assets folder to a data folder. The font and the
// player colours are loaded first because the sprite and picture builders take them as arguments.
// A wrong argument count returns 2.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkdata <assets folder> <data folder>\n");
        return 2;
    }
    const std::string assets = argv[1], out = argv[2];
    std::error_code error;
    // With an error code passed in, a failure is reported there instead of thrown; a folder that
    // already exists is no failure.
    std::filesystem::create_directories(out, error);
    if (error) mkdata::Fail("cannot create " + out);

    mkdata::Font font;
    font.Load(assets + "/font/font5x7.txt");
    const mkdata::Palette palette = mkdata::ReadPlayers(assets + "/sprites/players.txt");
    mkdata::BuildMaps(assets, out);
    mkdata::BuildSprites(assets, out, palette);
    mkdata::BuildTiles(assets, out);
    mkdata::BuildPictures(assets, out, font, palette);
    mkdata::BuildMusic(assets + "/music/bgm0.score", out + "/bgm0.mid");
    mkdata::BuildMusic(assets + "/music/bgm1.score", out + "/bgm1.mid");
    mkdata::BuildSound(assets + "/sound/bom.txt", out + "/bom.wav");
    mkdata::BuildIcons(out);
    return 0;
}
