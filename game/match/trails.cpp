// The trail table, the dropping of squares and the trail, probe and wall tests.
#include "game/match/trails.h"

#include "game/content/bg.h"
#include "game/content/direction.h"
#include "game/content/sprite_manager.h"
#include "game/match/match_state.h"
#include "game/match/motion.h"

// Keeps each player's newest squares in a ring and tests a figure, or a box near it, against
// squares and walls. MovePlayer adds to trailDistance, DropTrail spends it on a square, and the
// overlap tests read just the slots ActiveTrailSlots reports. Zeroing trailCount is thus enough to
// clear a trail: old squares stay in the table, outside the active range.
TrailSegment trails[MaxPlayers][TrailSlots];
std::int32_t trailCount[MaxPlayers] = {};
std::int32_t trailDistance[MaxPlayers] = {};

namespace {

constexpr std::int32_t TrailStart = -128;
constexpr std::int32_t ProbeWidth = 640;
constexpr std::int32_t ProbeHeight = 480;

// The table is in place before anything runs.
struct TrailTableAtStart {
    // DropTrail writes only x and y, so the sizes of 32 have to be in place before the first
    // square is dropped.
    TrailTableAtStart() { BuildTrailTable(); }
} trailTableAtStart;

std::int64_t Abs(std::int64_t v) { return v < 0 ? -v : v; }
std::int32_t Abs32(std::int32_t v) { return v < 0 ? -v : v; }

// The probe point wraps into 1..limit: a result of 0 becomes the limit.
std::int32_t WrapProbe(std::int32_t q, std::int32_t limit) {
    // For a limit of 640, 645 becomes 5 and -5 becomes 635.
    if (q >= limit) return q % limit;
    if (q <= 0) return limit - Abs32(q);
    return q;
}

}  // namespace

void BuildTrailTable() {
    for (auto& row : trails) {
        for (TrailSegment& segment : row) segment = TrailSegment{TrailStart, TrailStart, 32, 32};
    }
}

void ResetTrails() {
    BuildTrailTable();
    for (int i = 0; i < MaxPlayers; ++i) trailCount[i] = trailDistance[i] = 0;
}

int ActiveTrailSlots(int player) {
    const std::int32_t count = trailCount[player];
    if (count < 0) return 0;
    return count > TrailSlots ? TrailSlots : count;
}

// Takes the distances between two centres, already made positive by the caller, and the half sizes
// of both boxes. The comparison is strict: with halves of 10 and 10, a distance of 19 overlaps and
// 20 does not.
bool RectsOverlap(std::int32_t dx, std::int32_t dy, std::int32_t a1, std::int32_t b1, std::int32_t a2,
                  std::int32_t b2) {
    // Summed wide: sizes from a sprite file may be anything.
    return dx < Abs(static_cast<std::int64_t>(a1) + a2) && dy < Abs(static_cast<std::int64_t>(b1) + b2);
}

void DropTrail(int player) {
    // At speed 3 the eleventh step reaches 33 and drops a square; the 1 pixel left over is kept,
    // so the spacing does not drift.
    if (trailDistance[player] <= TrailSpacing) return;
    const CSprite& sprite = spriteTable[player];
    TrailSegment& segment = trails[player][trailCount[player] % TrailSlots];
    // Uses the step last taken, as the heading may have changed since; the mask keeps the index
    // within 0 to 3.
    const std::int32_t d = lastMoveDir[player] & 3;
    if (Horizontal(d)) {
        // Running right at x = 200 puts the square at 168, running left at 232.
        segment.x = sprite.x - dirStep[d] * TrailSpacing;
        segment.y = sprite.y;
    } else {
        segment.x = sprite.x;
        segment.y = sprite.y - dirStep[d] * TrailSpacing;
    }
    trailDistance[player] -= TrailSpacing;
    trailCount[player] = NextCount(trailCount[player]);
}

bool HitsTrail(int player) {
    const CSprite& sprite = spriteTable[player];
    const std::int32_t halfW = sprite.FrameWidth() / 2 - 6;
    const std::int32_t halfH = sprite.FrameHeight() / 2 - 6;
    const int players = RoundPlayers();
    // Includes the player's own trail and those of players already out.
    for (int i = 0; i < players; ++i) {
        const int slots = ActiveTrailSlots(i);
        for (int j = 0; j < slots; ++j) {
            const TrailSegment& s = trails[i][j];
            // The figure is measured from 8 pixels below its centre. With a 32-pixel frame both
            // half widths are 10, so a fresh square 32 pixels behind in x is out of reach.
            if (RectsOverlap(Abs32(sprite.x - s.x), Abs32(sprite.y - s.y + 8), halfW, halfH, s.w / 2 - 6,
                             s.h / 2 - 6)) {
                return true;
            }
        }
    }
    return false;
}

bool HitsWall(int player, int columnOffset, int rowOffset) {
    const CSprite& sprite = spriteTable[player];
    // Positions stay within -8..648 x -8..488 and half a frame size fits in
    // int32 with room to spare, so nothing here overflows.
    const int column = sprite.x / TileSize + columnOffset;
    // The row is taken near the figure's lower edge, 4 pixels above it: y = 100 with a height of
    // 32 gives pixel 112.
    const int row = (sprite.y + sprite.FrameHeight() / 2 - 4) / TileSize + rowOffset;
    return mapBackground.TileAt(column, row) == TileWall;
}

// Looks ahead without moving the figure.
bool ProbeTrail(int player, int offsetX, int offsetY, int extraWidth, int extraHeight) {
    const CSprite& sprite = spriteTable[player];
    const std::int32_t qx = WrapProbe(sprite.x + offsetX, ProbeWidth);
    const std::int32_t qy = WrapProbe(sprite.y + offsetY, ProbeHeight);
    const std::int32_t a1 = sprite.FrameWidth() / 2 + extraWidth - 8;
    const std::int32_t b1 = sprite.FrameHeight() / 2 + extraHeight - 6;
    const int players = RoundPlayers();
    for (int i = 0; i < players; ++i) {
        const int slots = ActiveTrailSlots(i);
        for (int j = 0; j < slots; ++j) {
            const TrailSegment& s = trails[i][j];
            // The square keeps its full half width here: a 32-pixel frame with no extra reaches 8
            // + 16 = 24 pixels in x, against 20 in HitsTrail.
            if (RectsOverlap(Abs32(qx - s.x), Abs32(qy - s.y + 8), a1, b1, s.w / 2, s.h / 2 - 6)) return true;
        }
    }
    return false;
}
