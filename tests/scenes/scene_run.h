// The menu scenes run as the game runs them: the real scene table through the
// game's frame loop (the entered rule, the scene, the frame wait on an
// injected clock, the close request), with the keyboard snapshot set by the
// test between runs and every resource loaded by the game's own start-up.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>
#include "el/testing.h"
#include "tests/support/scoped_substitute.h"

namespace scenetest {

struct FrameRecord {
    std::int32_t scene;    // scene function that ran
    std::int32_t entered;  // sceneEntered during it
};

class SceneRun : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // SetUp puts a scripted clock under the frame wait.
    testsupport::ScopedSubstitute clock{elSystem::UseRealClock};

    // Resets the settings, cursors, pads and keys to their start values and
    // makes scene the next one to run, entered.
    void Enter(std::int32_t scene);
    // Runs up to n frames; fewer when the game ended. Returns how many ran.
    int Frames(int n);
    // Holds a key down for the frames that follow, or lets it go.
    static void Press(int code);
    static void Release(int code);
    // One frame with the key down, then one with it up.
    void Tap(int code);
    // Taps the key count times.
    void Taps(int code, int count);

    // The frames run since SetUp, in order.
    std::vector<FrameRecord> log;
    // True once the loop took the quit message of a closing game.
    bool ended = false;
};

// How a piece is drawn: a flat half transparent or opaque (black texels
// transparent), or a 2D object (pure green texels transparent).
enum class Shown { Half, Opaque, Object };

// Counts the pixels of the screen rectangle at (x, y) that are not the region
// (left, top, right, bottom) of the BMP file drawn there as shown (mirrored
// left to right when asked) over the picture under it: transparent texels
// show the picture, others cover or blend with it. under(x, y) gives the
// picture's pixel. A channel may be off by one (rounding).
int RegionMismatches(int x, int y, const char* file, int left, int top, int right, int bottom, Shown shown,
                     std::uint32_t (*under)(int x, int y), bool mirrored = false);
// Size of a BMP file's picture.
int PictureWidth(const char* file);
int PictureHeight(const char* file);
// Pixels of the screen rectangle that differ from the picture under it.
int Differing(int left, int top, int right, int bottom, std::uint32_t (*under)(int x, int y));
// Black, the picture under the map select's random choice.
std::uint32_t BlackScreen(int x, int y);
// The title backdrop's pixel, the picture under every menu item.
std::uint32_t Backdrop(int x, int y);
// The composed map's pixel, the picture under the map select's arrows.
std::uint32_t ComposedMap(int x, int y);

}  // namespace scenetest
