// Shared set-up of the match tests: el on the dummy drivers with the real
// data/ (figures, trail square, explosion, banner sheet, music, sound), every
// match table at its program-start value, and the shell's frame rule.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/input/key_config.h"
#include "el/el.h"
#include "game/base/random.h"
#include "game/base/resources.h"
#include "game/base/scene_state.h"
#include "game/content/bg.h"
#include "game/content/sprite_manager.h"
#include "game/match/com_player.h"
#include "game/match/match_drawing.h"
#include "game/match/match_scene.h"
#include "game/match/match_settings.h"
#include "game/match/match_state.h"
#include "game/match/motion.h"
#include "game/match/round.h"
#include "game/match/trails.h"
#include "game/scenes/scenes.h"
#include "platform/keyboard.h"

namespace matchtest {

// Every match table, setting, pad and key back to its program-start value.
void ResetMatchTables();
// Loads the four figures into slots 0..3 (dropping what was there).
void LoadFigures();
// Every tile of the map is floor (20 x 15).
void ClearMap();
// FNV-1a over the back buffer.
std::uint64_t FrameHash();
// The back buffer as it is now (0xAARRGGBB).
std::vector<std::uint32_t> Snapshot();
// True when the back buffer shows the text as elDraw::Text draws it with its
// top-left corner at (x, y): every pixel of its box and glyphs matches.
bool ShowsText(int x, int y, const char* text);
// Compares the back buffer at (x, y) with the banner sheet's rectangle:
// every texel that is not transparent (black) must be there unchanged.
// Returns the mismatches; `compared` gets the number of texels looked at.
int SheetMismatches(int x, int y, const SheetRect& rect, int& compared);

class MatchTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame of the shell: the entered rule, then MatchScene.
    void Frame();
    // The settings, the switch into the match and its seeding frame; then a
    // fixed seed so the rest is repeatable.
    void EnterMatch(int players, bool computers, std::int32_t map, std::uint32_t seed = 12345);
    // Places player p with a heading; the round is one of `players` players.
    void Place(int p, std::int32_t x, std::int32_t y, std::int32_t direction);
    // A round of `players` set up by hand (no frame run): all in, no trails.
    void HandRound(int players);
    void Hold(int code) { platform::SetKeyState(code, true); }
    void Release(int code) { platform::SetKeyState(code, false); }
};

}  // namespace matchtest
