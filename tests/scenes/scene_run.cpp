/*
 * Drives the game's real frame loop a set number of frames at a time and compares the screen with
 * its source pictures. Frames sets a budget and starts the loop; the message source lets one frame
 * through per unit of it, then quits the loop, while wrappers round the scene functions log each
 * frame. Time moves only when the clock is read or slept on, so runs don't depend on the machine's
 * speed. The pixel helpers work on what the last frame left on the screen. The budget, log
 * pointer, clock and picture cache are file-wide, so one fixture at a time can use them.
 */
#include "tests/scenes/scene_run.h"

#include <cstdlib>
#include <cstring>

#include "common/input/key_config.h"
#include "el/el.h"
#include "el/testing.h"
#include "game/app/entry.h"
#include "game/app/frame_loop.h"
#include "game/app/startup.h"
#include "game/base/resources.h"
#include "game/base/scene_state.h"
#include "game/content/bg.h"
#include "game/content/sprite_manager.h"
#include "game/match/com_player.h"
#include "game/match/match_settings.h"
#include "game/match/match_state.h"
#include "game/match/motion.h"
#include "game/match/trails.h"
#include "game/scenes/scene_cursors.h"
#include "game/scenes/scenes.h"
#include "platform/keyboard.h"
#include "platform/native_window.h"
#include "platform/window.h"

namespace scenetest {

namespace {

// The running fixture's log, set between SetUp and TearDown: scene functions are plain function
// pointers and can't carry the fixture.
std::vector<FrameRecord>* frameLog = nullptr;
int framesLeft = 0;

// Each frame is recorded, then runs the game's own scene function.
template <int Number>
void Recorded() {
    // Logged before the scene runs, since the scene may switch to another. Scenes count from 1,
    // the table from 0.
    frameLog->push_back({Number, sceneEntered});
    localScenes[Number - 1]();
}
const SceneFunction recordedScenes[SceneCount] = {Recorded<1>, Recorded<2>, Recorded<3>,
                                                  Recorded<4>, Recorded<5>, Recorded<6>};

// The queue's messages first; when none is waiting, one frame may run, and
// after the last one a quit message hands control back to the test.
bool TakeMessage(platform::Message& out) {
    // Draining the queue before looking at the budget means that a close request posted by the
    // last frame is still handled in the same run.
    if (platform::PeekMessage(out, true)) return true;
    if (framesLeft > 0) {
        --framesLeft;
        return false;
    }
    out = platform::Message{};
    out.message = platform::msg::Quit;
    out.first = 1;  // the game's own quit carries 0
    return true;
}
void NoWait() {}
const MessageSource scriptedMessages = {TakeMessage, NoWait};

// Every look at the clock (ns) moves it on by 1 ms, a sleep to its end.
std::uint64_t fakeTime = 0;
std::uint64_t FakeNow() {
    const std::uint64_t now = fakeTime;
    fakeTime += 1000000;
    return now;
}
void FakeSleep(std::uint64_t until) {
    // A deadline already past leaves the clock alone, so time never runs backwards.
    if (fakeTime < until) fakeTime = until;
}

// Pictures read back as 2D objects, loaded once per file.
struct Picture {
    const char* file;
    int object;
};
// Keeps the caller's file pointer, not a copy, so names must outlive the cache; string literals
// do. A ninth file still works but is loaded again at each call.
Picture pictures[8];
int pictureCount = 0;

int PictureObject(const char* file) {
    for (int i = 0; i < pictureCount; ++i)
        if (std::strcmp(pictures[i].file, file) == 0) return pictures[i].object;
    const int object = elDraw::LoadObject(file, 2);
    if (pictureCount < 8) pictures[pictureCount++] = {file, object};
    return object;
}

bool Near(std::uint32_t a, std::uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > 1 || d < -1) return false;
    }
    return true;
}

// Averages each channel by itself, so no carry reaches its neighbour, and rounds down: 0xFF over
// 0x10 gives (255 + 16) / 2 = 135, or 0x87.
std::uint32_t Half(std::uint32_t flat, std::uint32_t old) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((flat >> shift) & 0xFF) + ((old >> shift) & 0xFF)) / 2) << shift;
    return out;
}

}  // namespace

void SceneRun::SetUp() {
    frameLog = &log;
    log.reserve(1024);
    platform::ResetWindowSystem();
    platform::ClearKeyboardState();
    elSystem::ResetState();
    elSystem::SetWarningBoxes(false);
    elSystem::SetClock({FakeNow, FakeSleep, nullptr});
    pictureCount = 0;
    // Every table of program-start state as the program starts.
    ResetSceneState();
    ResetSceneCursors();
    ResetMatchSettings();
    ResetMatchState();
    ResetTrails();
    ResetComPlayer();
    ResetMotion();
    ResetSpriteManager();
    ResetMap();
    // A failed assertion leaves SetUp here; the test body is then skipped, but TearDown still
    // runs.
    ASSERT_NE(CreateGameWindow(), nullptr);
    ASSERT_TRUE(StartUp());
    ASSERT_EQ(elSystem::WarningCount(), 0) << elSystem::LastWarning();
    ASSERT_EQ(currentScene, SceneTitle);
    ended = false;
}

void SceneRun::TearDown() {
    platform::ClearKeyboardState();
    elSystem::ResetState();
    platform::ResetWindowSystem();
    frameLog = nullptr;
}

// Runs no frame itself, and resets the match settings, so a test sets playerCount and the like
// after this call and before Frames. The log and ended carry on.
void SceneRun::Enter(std::int32_t scene) {
    platform::ClearKeyboardState();
    playerPad[0] = PadState{};
    menuPad = PadState{};
    std::memcpy(keyTable, defaultKeyTable, sizeof(keyTable));
    ResetMatchSettings();
    ResetSceneCursors();
    SwitchScene(scene);
}

// Counts by the log's growth: if the game quits in the third of ten frames, the result is 3, and
// later calls run nothing and return 0.
int SceneRun::Frames(int n) {
    const std::size_t before = log.size();
    framesLeft = n;
    // The game's quit carries exit code 0; the test's own carries 1.
    if (!ended && RunFrameLoop(recordedScenes, scriptedMessages) == 0) ended = true;
    framesLeft = 0;
    return static_cast<int>(log.size() - before);
}

void SceneRun::Press(int code) { platform::SetKeyState(code, true); }
void SceneRun::Release(int code) { platform::SetKeyState(code, false); }

// The frame with the key up makes the next Tap a new press instead of a held key, and lets a scene
// chosen in the first frame draw itself.
void SceneRun::Tap(int code) {
    Press(code);
    Frames(1);
    Release(code);
    Frames(1);
}

void SceneRun::Taps(int code, int count) {
    for (int i = 0; i < count; ++i) Tap(code);
}

int RegionMismatches(int x, int y, const char* file, int left, int top, int right, int bottom, Shown shown,
                     std::uint32_t (*under)(int x, int y), bool mirrored) {
    const int image = PictureObject(file);
    int mismatches = 0;
    for (int v = top; v < bottom; ++v) {
        for (int u = left; u < right; ++u) {
            // Mirroring flips columns within the same screen rectangle: for a region 0 to 32 drawn
            // at x 10, column 0 lands on 41 and column 31 on 10.
            const int sx = x + (mirrored ? right - 1 - u : u - left), sy = y + v - top;
            const std::uint32_t texel = elDraw::ReadObjectPixel(image, u, v) & 0xFFFFFF;
            const std::uint32_t old = under(sx, sy) & 0xFFFFFF;
            const std::uint32_t clear = shown == Shown::Object ? elDraw::ColorKeyGreen : 0;
            std::uint32_t expected = texel;
            // Transparency is tested on the exact texel and comes before the blend, so even an
            // opaque flat shows the picture under its black texels.
            if (texel == clear) {
                expected = old;
            } else if (shown == Shown::Half) {
                expected = Half(texel, old);
            }
            if (!Near(elDraw::ReadPixel(sx, sy) & 0xFFFFFF, expected)) ++mismatches;
        }
    }
    return mismatches;
}

int PictureWidth(const char* file) { return elDraw::ObjectWidth(PictureObject(file)); }
int PictureHeight(const char* file) { return elDraw::ObjectHeight(PictureObject(file)); }

// Right and bottom are exclusive, so an empty rectangle gives 0. Unlike RegionMismatches this
// allows no rounding: a channel off by one counts.
int Differing(int left, int top, int right, int bottom, std::uint32_t (*under)(int x, int y)) {
    int differing = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if ((elDraw::ReadPixel(x, y) & 0xFFFFFF) != (under(x, y) & 0xFFFFFF)) ++differing;
    return differing;
}

std::uint32_t BlackScreen(int, int) { return 0; }
std::uint32_t Backdrop(int x, int y) { return elDraw::ReadObjectPixel(titleBackImage, x, y); }
// Read at the moment of the call, so the comparison is with the map composed by then.
std::uint32_t ComposedMap(int x, int y) { return elDraw::ReadObjectPixel(mapBackground.workObject, x, y); }

}  // namespace scenetest
