// CSprite: reading a sprite file, stepping its animation and drawing its frame.
#include "game/content/sprite.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "el/draw.h"
#include "game/content/content_path.h"

namespace {

// Turns a sprite file into frame rectangles and draws the one its animation has reached.
// ReadSpriteFile parses the file into a SpriteFileData, and CSprite::Load takes that over, frame
// array included, only once the whole file has passed its checks. Update then picks currentFrame
// from the group of the current heading, and Draw blits that rectangle centred on x, y less the
// view offset. Draw shows what the last Update chose, so a new heading is seen only after the next
// Update.
bool ReadI32(std::FILE* file, std::int32_t& value) {
    unsigned char b[4];
    if (std::fread(b, 1, 4, file) != 4) return false;
    value = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
        (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
    return true;
}

bool ParseSprite(std::FILE* file, SpriteFileData& data) {
    // The name line: every byte before the one that precedes the line feed.
    unsigned char line[SpriteLineMax];
    int lineFeed = -1;
    for (int i = 0; i < SpriteLineMax; ++i) {
        int c = std::fgetc(file);
        if (c == EOF) return false;
        line[i] = static_cast<unsigned char>(c);
        if (c == '\n') {
            lineFeed = i;
            break;
        }
    }
    if (lineFeed < 0) return false;
    // The byte before the line feed is dropped without a look at it, which suits lines ending in
    // CR LF: "a.bmp" CR LF has its line feed at index 6, giving length 5. A line with fewer than
    // two bytes before the line feed gives a length below 1 and is refused.
    const int nameLength = lineFeed - 1;
    if (nameLength < 1 || nameLength > SpriteNameMax) return false;
    std::memcpy(data.imageName, line, static_cast<std::size_t>(nameLength));
    data.imageName[nameLength] = '\0';

    // Nothing here uses this value, but it must be read to bring the file position to the four
    // counts.
    if (!ReadI32(file, data.unused)) return false;
    long total = 0;
    for (std::int32_t& count : data.frameCount) {
        if (!ReadI32(file, count) || count < 0) return false;
        total += count;
    }
    if (total > SpriteFramesMax) return false;
    data.totalFrames = static_cast<std::int32_t>(total);

    data.frames = total > 0 ? new (std::nothrow) SpriteFrame[static_cast<std::size_t>(total)] : nullptr;
    if (total > 0 && data.frames == nullptr) return false;
    // The file holds left, top, right, bottom, duration, while SpriteFrame starts with right, so
    // the fields are read one by one and not as a block.
    for (long i = 0; i < total; ++i) {
        SpriteFrame& frame = data.frames[i];
        if (!ReadI32(file, frame.left) || !ReadI32(file, frame.top) || !ReadI32(file, frame.right) ||
            !ReadI32(file, frame.bottom) || !ReadI32(file, frame.duration)) {
            delete[] data.frames;
            data.frames = nullptr;
            return false;
        }
    }
    return true;
}

}  // namespace

bool ReadSpriteFile(const char* fileName, SpriteFileData& data) {
    // Clearing first lets callers pass an uninitialised struct, and leaves frames null on every
    // path that fails before the allocation.
    data = SpriteFileData{};
    platform::DataFileResult result;
    std::FILE* file = content::OpenForReading(fileName, content::MaxSpriteFileSize, result);
    if (file == nullptr) return false;
    const bool ok = ParseSprite(file, data);
    std::fclose(file);
    return ok;
}

CSprite::~CSprite() { delete[] frames; }

int CSprite::Load(const char* fileName) {
    SpriteFileData data;
    if (!ReadSpriteFile(fileName, data)) return -1;
    // The old frames go only after the new file has parsed, so a failed load leaves the sprite
    // drawable as before.
    delete[] frames;
    frames = data.frames;
    totalFrames = data.totalFrames;
    std::memset(imageName, 0, sizeof imageName);
    std::memcpy(imageName, data.imageName, sizeof data.imageName);
    for (int d = 0; d < DirectionCount; ++d) frameCount[d] = data.frameCount[d];
    firstFrame[0] = 0;
    // Running sum of the group sizes: counts 4, 4, 2, 2 give first frames 0, 4, 8, 10.
    for (int d = 0; d + 1 < DirectionCount; ++d) firstFrame[d + 1] = frameCount[d] + firstFrame[d];
    imageObject = elDraw::LoadObject(imageName, 2);
    return 1;
}

void CSprite::Update() {
    if (frameTimer < INT32_MAX) ++frameTimer;  // a held frame never overflows it
    if (direction >= 0 && direction < DirectionCount && frameCount[direction] > 0 && frames != nullptr) {
        const int d = direction;
        // A step left over from a longer group wraps into this group rather
        // than running past the end of the frames.
        if (animStep < 0 || static_cast<long long>(firstFrame[d]) + animStep >= totalFrames)
            animStep %= frameCount[d];
        // The remainder keeps the sign of the step: with 4 frames, -1 stays -1 and becomes 3 here.
        if (animStep < 0) animStep += frameCount[d];
        currentFrame = firstFrame[d] + animStep;
        const std::int32_t duration = frames[currentFrame].duration;
        // Tested after currentFrame is set, so a new step shows from the next Update. With
        // duration 3 the timer reaches 3 on the third update, and the frame has been shown for
        // three.
        if (duration != 0 && frameTimer >= duration) {
            frameTimer = 0;
            animStep = (animStep + 1) % frameCount[d];
        }
    }
    sortKey = y;
}

namespace {
// Frame sizes and positions come from outside files: computed wide and
// saturated so that no value overflows.
std::int32_t Saturate(long long value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}
}  // namespace

const SpriteFrame* CSprite::Current() const {
    // Load does not reset currentFrame, so after a shorter file it can lie past the end until the
    // next Update; the range test covers that.
    if (frames == nullptr || currentFrame < 0 || currentFrame >= totalFrames) return nullptr;
    return &frames[currentFrame];
}

int CSprite::FrameWidth() const {
    const SpriteFrame* frame = Current();
    return frame ? Saturate(static_cast<long long>(frame->right) - frame->left) : 0;
}

int CSprite::FrameHeight() const {
    const SpriteFrame* frame = Current();
    return frame ? Saturate(static_cast<long long>(frame->bottom) - frame->top) : 0;
}

void CSprite::Draw() {
    if (!visible) return;
    const SpriteFrame* frame = Current();
    if (frame == nullptr) return;
    const int w = FrameWidth();
    const int h = FrameHeight();
    // x and y are the figure's centre: x 100, width 32 and viewX 0 put the left edge at 84.
    elDraw::Blit(Saturate(static_cast<long long>(x) - w / 2 - viewX),
                 Saturate(static_cast<long long>(y) - h / 2 - viewY), imageObject, frame->left, frame->top,
                 frame->right, frame->bottom);
}

void CSprite::SetVisible(bool flag) { visible = flag; }

void CSprite::Reset() {
    delete[] frames;
    frames = nullptr;
    imageObject = x = y = sortKey = viewX = viewY = direction = 0;
    imageName[0] = '\0';
    for (int d = 0; d < DirectionCount; ++d) frameCount[d] = firstFrame[d] = 0;
    totalFrames = currentFrame = frameTimer = animStep = 0;
    visible = true;
}
