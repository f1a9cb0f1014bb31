// Sprite files: the reader, then animation in every direction and drawing.
#include "el/el.h"
#include "el/testing.h"
#include "game/content/sprite.h"
#include "tests/fuzz/scratch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::HeadlessDrivers();
    elSystem::SetWarningBoxes(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzz::ScratchFile("f.spr");
    if (!fuzz::WriteInput(path, data, size)) return 0;
    // Images named by the input are released after each run.
    elSystem::ResetState();
    CSprite sprite;
    if (sprite.Load(path.c_str()) != 1) return 0;
    if (sprite.totalFrames < 0 || sprite.totalFrames > SpriteFramesMax) std::abort();
    sprite.imageObject = elDraw::CreateObject(64, 64, 2);
    const std::int32_t positions[] = {0, 320, -100000, INT32_MAX, INT32_MIN};
    for (int i = 0; i < 40; ++i) {
        sprite.direction = (i / 5) % 6 - 1;  // -1 .. 4, including bad directions
        sprite.x = positions[i % 5];
        sprite.y = positions[(i + 2) % 5];
        sprite.Update();
        if (sprite.totalFrames > 0 && (sprite.currentFrame < 0 || sprite.currentFrame >= sprite.totalFrames))
            std::abort();
        (void)sprite.FrameWidth();
        (void)sprite.FrameHeight();
        sprite.Draw();
    }
    // A second load over the first replaces its frames.
    sprite.Load(path.c_str());
    return 0;
}
