// What el shows and lets put in its place for tests and benchmarks only:
// pixels and sizes read back, counts of what was played, presented and
// warned, and substitutes for the clock and the display. The programs see
// el through el/el.h; tools/check-sources keeps this header out of them.
// A substitute is installed with Set… and taken out with UseReal….
#pragma once
#include <cstdint>

namespace elDraw {
void WritePixel(int x, int y, std::uint32_t colour);
std::uint32_t ReadObjectPixel(int object, int x, int y);
void WriteObjectPixel(int object, int x, int y, std::uint32_t colour);
// The back buffer as 0xAARRGGBB words, 640 per row.
const std::uint32_t* BackBuffer();
int PresentCount();
// A display drawn in software that gives no window surface: the picture goes
// through a texture of its enlarged size until UseRealWindowSurfaces.
void SetRefusingWindowSurfaces();
void UseRealWindowSurfaces();
}  // namespace elDraw

namespace el4D {
// A display that cannot draw flats: BeginScene gives 0 until UseRealScenes,
// or until the library releases its flats.
void SetRefusingScenes();
void UseRealScenes();
namespace Flat {
int Width(int flat);
int Height(int flat);
}  // namespace Flat
}  // namespace el4D

namespace elMusic {
// The piece playing now, 0 for none.
int Playing();
// Calls of Play and Stop so far.
long Calls();
}  // namespace elMusic

namespace elSound {
// Copies of the sound playing now.
int PlayingCopies(int sound);
// Index of the copy the last play used.
int LastCopy(int sound);
// Calls of Play so far.
long Calls();
}  // namespace elSound

namespace elSystem {
bool HasShutDown();

// The frame wait's clock: now() in ns on a monotonic clock, a sleep until
// an absolute time on it, and the step of the last stretch of the wait,
// which watches the clock (may be null: it only reads the clock). SetClock
// starts a schedule whose first frame ends one period after now().
struct Clock {
    std::uint64_t (*now)();
    void (*sleepUntil)(std::uint64_t ns);
    void (*yield)();
};
void SetClock(const Clock& clock);
void UseRealClock();

// Warnings shown so far, and the last text.
int WarningCount();
const char* LastWarning();
// Off: warnings go to standard error only.
void SetWarningBoxes(bool enabled);
}  // namespace elSystem
