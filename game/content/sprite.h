// An animated figure: an image with frame rectangles grouped by the four
// directions, described by a sprite file (.spr).
#pragma once
#include <cstdint>

#include "game/content/direction.h"

// In memory: right, left, bottom, top, duration (right and bottom exclusive;
// duration in updates, 0 = hold).
struct SpriteFrame {
    std::int32_t right;
    std::int32_t left;
    std::int32_t bottom;
    std::int32_t top;
    std::int32_t duration;
};

constexpr int SpriteNameMax = 30;      // longest image name el accepts
constexpr int SpriteLineMax = 256;     // the name line ends within this many bytes
constexpr int SpriteFramesMax = 1024;  // frames of all four directions together

class CSprite {
public:
    CSprite() = default;
    virtual ~CSprite();
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    // 1 on success; -1 when the file cannot be opened or is malformed
    // (the sprite is then unchanged).
    int Load(const char* fileName);
    void Update();
    void Draw();
    void SetVisible(bool flag);
    // Frees the frames; every member back to its start value.
    void Reset();
    int FrameWidth() const;
    int FrameHeight() const;

    std::int32_t imageObject = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t sortKey = 0;
    std::int32_t viewX = 0;
    std::int32_t viewY = 0;
    std::int32_t direction = DirRight;
    char imageName[256] = {};
    std::int32_t frameCount[DirectionCount] = {};
    std::int32_t firstFrame[DirectionCount] = {};
    std::int32_t totalFrames = 0;
    std::int32_t currentFrame = 0;
    bool visible = true;
    std::int32_t frameTimer = 0;
    std::int32_t animStep = 0;
    SpriteFrame* frames = nullptr;

private:
    const SpriteFrame* Current() const;
};

// The parsed content of a sprite file, before it is given to a sprite.
struct SpriteFileData {
    char imageName[SpriteNameMax + 1];
    std::int32_t unused;
    std::int32_t frameCount[DirectionCount];
    std::int32_t totalFrames;
    SpriteFrame* frames;  // new[]-allocated, owned by the caller on success
};

// Reads and checks a sprite file. False, with nothing allocated, when it
// cannot be opened or is malformed.
bool ReadSpriteFile(const char* fileName, SpriteFileData& data);
