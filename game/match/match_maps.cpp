// The five maps kept as read, for silent reruns; the hash of the data the rules read.
#include "game/match/match_maps.h"

#include <cstring>
#include <initializer_list>

#include "game/base/resources.h"
#include "game/content/bg.h"
#include "game/content/sprite.h"
#include "game/match/match_effects.h"
#include "game/match/match_settings.h"
#include "platform/hash.h"

namespace {

// Map files are read into keptMaps and mapBackground is filled from there, so a set-up repeated
// while matchEffectsHeld is true can be served from memory. Loading, preloading and hashing share
// ReadKept, which sets read even when the open failed. The content hash depends on the order of
// its steps.
struct KeptMap {
    bool read = false;    // the file was looked at
    bool opened = false;  // ... and could be opened
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint8_t tiles[MapTileCapacity] = {};
};
KeptMap keptMaps[MapCount];

void ReadKept(int m) {
    KeptMap& kept = keptMaps[m];
    kept.opened = ReadMapFile(mapFiles[m], kept.width, kept.height, kept.tiles);
    kept.read = true;
}

// An FNV step with the high bits folded down after it.
std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    h = platform::FnvStep(h, v);
    return h ^ (h >> 29);
}

}  // namespace

void LoadMatchMap(int m) {
    if (m < 0 || m >= MapCount) return;
    KeptMap& kept = keptMaps[m];
    // While held, a failed read also counts as kept and is not tried again; otherwise the file is
    // read anew on each call.
    if (!matchEffectsHeld || !kept.read) ReadKept(m);
    if (!kept.opened) return;
    mapBackground.mapWidth = kept.width;
    mapBackground.mapHeight = kept.height;
    // The whole buffer is copied, not width times height, so no tile of the preceding map remains
    // behind a smaller one.
    std::memcpy(mapBackground.tiles, kept.tiles, sizeof kept.tiles);
}

void PreloadMatchMaps() {
    for (int m = 0; m < MapCount; ++m) ReadKept(m);
}

std::uint64_t MatchContentHash() {
    std::uint64_t h = platform::FnvOffset;
    for (int m = 0; m < MapCount; ++m) {
        if (!keptMaps[m].read) ReadKept(m);
        const KeptMap& kept = keptMaps[m];
        h = Mix(h, kept.opened ? 1 : 0);
        // The cast prevents sign extension: -1 would be mixed as 0xFFFFFFFF, not as 64 set bits.
        h = Mix(h, static_cast<std::uint32_t>(kept.width));
        h = Mix(h, static_cast<std::uint32_t>(kept.height));
        for (std::uint8_t t : kept.tiles) h = Mix(h, t);
    }
    for (const char* file : figureFiles) {
        SpriteFileData figure;
        const bool read = ReadSpriteFile(file, figure);
        h = Mix(h, read ? 1 : 0);
        if (!read) continue;
        for (int d = 0; d < 4; ++d) h = Mix(h, static_cast<std::uint32_t>(figure.frameCount[d]));
        for (int f = 0; f < figure.totalFrames; ++f) {
            const SpriteFrame& frame = figure.frames[f];
            for (std::int32_t v : {frame.left, frame.top, frame.right, frame.bottom, frame.duration})
                h = Mix(h, static_cast<std::uint32_t>(v));
        }
        // After a successful read the frame array is this loop's to free.
        delete[] figure.frames;
    }
    return h;
}
