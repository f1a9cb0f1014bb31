/*
 * Brings the game's global state to a known start, steps its scenes by hand and checks what was
 * drawn by reading the back buffer. SetUp resets the tables before it loads figures, images and
 * sounds; a test then either goes through the real scene with EnterMatch and Frame, or lays out a
 * round directly with HandRound and Place. Since the state is global, TearDown resets it again for
 * the next test.
 */
#include "tests/match/match_fixture.h"
#include "el/testing.h"
#include "platform/hash.h"

namespace matchtest {

void ResetMatchTables() {
    ResetMatchState();
    ResetMatchSettings();
    ResetTrails();
    ResetComPlayer();
    ResetMotion();
    ResetSceneState();
    for (int i = 0; i < MaxPlayers; ++i) {
        playerPad[i] = PadState{};
        // Copies the defaults back, so keys changed by one test do not carry over to the next.
        for (int k = 0; k < 8; ++k) keyTable[i][k] = defaultKeyTable[i][k];
    }
    menuPad = PadState{};
    spriteManager.roundPlayers = 2;
    spriteManager.roundAlive = 2;
    platform::ClearKeyboardState();
    SeedRandom(1);
}

// Returns void because ASSERT_EQ leaves the function it stands in with a plain return. Figures
// start hidden until a round shows them.
void LoadFigures() {
    static const char* const files[4] = {"data/spr0.spr", "data/spr1.spr", "data/spr2.spr", "data/spr3.spr"};
    for (CSprite& s : spriteTable) s.Reset();
    spriteManager.spriteCount = 0;
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(spriteManager.LoadSprite(i, files[i]), 1) << files[i];
        spriteTable[i].SetVisible(false);
    }
}

// 20 by 15 tiles over the 640 by 480 work image makes each tile 32 pixels square.
void ClearMap() {
    mapBackground.mapWidth = 20;
    mapBackground.mapHeight = 15;
    for (auto& t : mapBackground.tiles) t = 0;
}

std::uint64_t FrameHash() {
    const std::uint32_t* pixels = elDraw::BackBuffer();
    std::uint64_t h = platform::FnvOffset;
    for (int i = 0; i < elDraw::ScreenWidth * elDraw::ScreenHeight; ++i) h = platform::FnvStep(h, pixels[i]);
    return h;
}

// Returns a copy, since the pointer refers to the live buffer that later drawing changes.
std::vector<std::uint32_t> Snapshot() {
    const std::uint32_t* pixels = elDraw::BackBuffer();
    return std::vector<std::uint32_t>(pixels, pixels + elDraw::ScreenWidth * elDraw::ScreenHeight);
}

namespace {
void Restore(const std::vector<std::uint32_t>& saved) {
    for (int y = 0; y < elDraw::ScreenHeight; ++y) {
        for (int x = 0; x < elDraw::ScreenWidth; ++x) {
            const std::uint32_t p = saved[y * elDraw::ScreenWidth + x];
            // WritePixel takes red and blue in the opposite order to the buffer: 0x112233 read
            // back is written as 0x332211.
            elDraw::WritePixel(x, y, ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16));
        }
    }
}
}  // namespace

// Draws the text alone on a cleared screen and requires each of its non-black pixels to be the
// same in the frame, so a partly covered text fails. If nothing was drawn the answer is false.
bool ShowsText(int x, int y, const char* text) {
    const std::vector<std::uint32_t> shown = Snapshot();
    elDraw::ClearScreen();
    elDraw::Text(x, y, "%s", text);
    const std::vector<std::uint32_t> alone = Snapshot();
    // Put back before comparing, so the early return below leaves the frame in place too.
    Restore(shown);
    int drawn = 0;
    for (std::size_t i = 0; i < alone.size(); ++i) {
        if ((alone[i] & 0xFFFFFF) == 0) continue;
        ++drawn;
        if (shown[i] != alone[i]) return false;
    }
    return drawn > 0;
}

// Compares the sheet's rectangle with the screen at (x, y), right and bottom edges excluded.
// Callers should check compared as well, because zero mismatches over zero pixels proves nothing.
int SheetMismatches(int x, int y, const SheetRect& rect, int& compared) {
    const int sheet = elDraw::LoadObject("data/sub.bmp", 2);
    int mismatches = 0;
    compared = 0;
    for (int v = static_cast<int>(rect.top); v < static_cast<int>(rect.bottom); ++v) {
        for (int u = static_cast<int>(rect.left); u < static_cast<int>(rect.right); ++u) {
            const std::uint32_t texel = elDraw::ReadObjectPixel(sheet, u, v);
            // Black is the colour key set for the 3D sheets in SetUp, so the background shows
            // there.
            if (texel == 0) continue;
            ++compared;
            const int sx = x + u - static_cast<int>(rect.left);
            const int sy = y + v - static_cast<int>(rect.top);
            if (elDraw::ReadPixel(sx, sy) != texel) ++mismatches;
        }
    }
    return mismatches;
}

void MatchTest::SetUp() {
    elSystem::ResetState();
    elSystem::SetWarningBoxes(false);
    elDraw::Screen(640, 480, 1);
    el4D::SetColorKey(0.0f, 0.0f, 0.0f);
    elDraw::SetColorKey(elDraw::ColorKeyGreen);
    ResetMatchTables();
    LoadFigures();
    gomiImage = elDraw::LoadObject("data/gomi.bmp", 2);
    bomFlat = el4D::Flat::Load("data/bom.bmp", 1);
    subFlat = el4D::Flat::Load("data/sub.bmp", 1);
    matchMusic = elMusic::LoadObject("data/bgm1.mid");
    menuMusic = elMusic::LoadObject("data/bgm0.mid");
    bomSound = elSound::LoadObject("data/bom.wav", 1);
    ASSERT_NE(gomiImage, 0);
    ASSERT_NE(bomFlat, 0);
    ASSERT_NE(subFlat, 0);
    ASSERT_NE(matchMusic, 0);
    ASSERT_NE(menuMusic, 0);
    mapBackground.mapWidth = mapBackground.mapHeight = 0;
    mapBackground.CreateWork(640, 480);
    mapBackground.LoadTileSheet("data/mainback.bmp");
    ASSERT_NE(mapBackground.tileSheet, 0);
}

void MatchTest::TearDown() {
    ResetMatchTables();
    elSystem::ResetState();
}

// Keeps sceneEntered at 1 for just the first frame of a scene. From program start the block above
// the scene call sets it; after a switch made during a frame, the lines at the end set it for the
// next one.
void MatchTest::Frame() {
    if (previousScene == 0 && currentScene != 0) {
        sceneEntered = 1;
        previousScene = currentScene;
    }
    if (currentScene == SceneMatch) MatchScene();
    sceneEntered = currentScene != previousScene ? 1 : 0;
    previousScene = currentScene;
}

void MatchTest::EnterMatch(int players, bool computers, std::int32_t map, std::uint32_t seed) {
    playerCount = players;
    for (int i = 0; i < MaxPlayers; ++i) playerIsCom[i] = computers ? 1 : 0;
    mapChoice = map;
    SwitchScene(SceneMatch);
    Frame();  // seeding
    ASSERT_EQ(matchState, 1);
    // Comes after the entering frame, which does its own seeding and would otherwise replace this
    // value.
    SeedRandom(seed);
}

void MatchTest::Place(int p, std::int32_t x, std::int32_t y, std::int32_t direction) {
    spriteTable[p].x = x;
    spriteTable[p].y = y;
    spriteTable[p].direction = direction;
}

// Builds a round without running the match scene. Trail slots keep their old positions but count
// as unused at trailCount 0; matchFrame, wins and the random seed are left alone.
void MatchTest::HandRound(int players) {
    ClearMap();
    spriteManager.roundPlayers = players;
    spriteManager.roundAlive = players;
    for (int i = 0; i < MaxPlayers; ++i) {
        trailCount[i] = trailDistance[i] = 0;
        playerOut[i] = 0;
        playerSpeed[i] = NormalSpeed;
        // Covers all figures, so HandRound(2) after a round of four hides players 2 and 3.
        spriteTable[i].SetVisible(i < players);
        Place(i, startPlaces[i].x, startPlaces[i].y, startPlaces[i].direction);
    }
    spriteManager.UpdateAll(0);  // every figure on a current frame
}

}  // namespace matchtest
