// Frames of the key configuration window driven by scripted keyboard snapshots.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/input/key_config.h"
#include "common/input/pad.h"
#include "keytool/key_config_window.h"
#include "keytool/key_name.h"
#include "platform/clock.h"
#include "platform/drawing.h"
#include "platform/keyboard.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/window.h"
#include "tests/support/scoped_substitute.h"

using namespace platform;

namespace {

// Takes the place of the wait between frames, so tests run as fast as the frames can be computed.
void NoSleep(std::uint32_t) {}

// The key.ini beside the running test program: /a/b/test gives /a/b/key.ini. Without a slash rfind
// returns npos, npos + 1 wraps to 0, and the bare file name is left.
std::string KeyIniPath() {
    char path[1024] = {};
    std::size_t length = ExecutablePath(path, sizeof path);
    std::string text(path, length);
    return text.substr(0, text.rfind('/') + 1) + "key.ini";
}

// Binary mode keeps the bytes as they are for exact comparison. A file that cannot be opened gives
// an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The stream is closed on return, so the next frame finds the complete text on disk.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The fallback -999 differs from both -1 and -128, which are values a saved file can hold, so a
// missing entry cannot pass for a stored one.
int FileEntry(int player, int slot) {
    char section[16], entry[16];
    std::snprintf(section, sizeof section, "PLAYER%d", player);
    std::snprintf(entry, sizeof entry, "key%d", slot);
    return ProfileReadInt(section, entry, -999, KeyIniPath().c_str());
}

// Each test gets a new window, but the key tables, mode, keyboard and key.ini are shared by the
// process or on disk and are reset around it. As the file has one fixed path, two runs of the same
// test program at once would disturb each other.
class KeyConfigFrame : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowSystem();
        ClearKeyboardState();
        ResetKeyConfigState();
        // Without this, a file left by an interrupted run would be loaded by the first frame in
        // place of the defaults.
        std::remove(KeyIniPath().c_str());
        CAppWindow::SetSleep(&NoSleep);
        ASSERT_TRUE(
            window.Create(nullptr, KeyConfigWidth, KeyConfigHeight, KeyConfigClassName, KeyConfigTitle));
        ASSERT_TRUE(window.MakeSurfaces());
    }
    void TearDown() override {
        // The Escape test has already destroyed its window by the time it gets here.
        if (IsWindow(window.handle)) DestroyWindow(window.handle);
        ClearKeyboardState();
        // On POSIX systems remove also deletes an empty directory, so the one the failed-save test
        // puts at this path goes too if that test stops early.
        std::remove(KeyIniPath().c_str());
    }
    testsupport::ScopedSubstitute sleep{CAppWindow::UseRealSleep};

    void Frame() { EXPECT_EQ(window.Frame(), 0); }
    // A key pressed for one frame, then released for one.
    void Tap(int code) {
        // The second frame, with the key up, matters: keys act when they go down, so tapping the
        // same key twice needs a frame between in which it is seen released.
        SetKeyState(code, true);
        Frame();
        SetKeyState(code, false);
        Frame();
    }
    Colour Pixel(int x, int y) {
        // A filler that matches none of the colours tested, so a failed read cannot pass for
        // black.
        Colour c = 0x12345678;
        EXPECT_TRUE(GetPixel(window.memoryDC, x, y, c));
        return c;
    }

    CKeyConfigWindow window;
};

TEST_F(KeyConfigFrame, FirstFrameCreatesKeyIniWithTheDefaults) {
    Frame();
    EXPECT_TRUE(keyConfigLoaded);
    for (int p = 0; p < 4; ++p)
        for (int s = 0; s < 8; ++s) EXPECT_EQ(FileEntry(p, s), defaultKeyTable[p][s]) << p << "/" << s;
    // Later frames do not read it again.
    WriteFile(KeyIniPath(), "[PLAYER0]\nkey0=70\n");
    Frame();
    EXPECT_EQ(keyTable[0][0], 39);
}

TEST_F(KeyConfigFrame, FirstFrameReadsAnExistingFile) {
    const std::string text = "[PLAYER1]\nkey0=76\nkey4=-128\n";
    WriteFile(KeyIniPath(), text);
    Frame();
    EXPECT_EQ(keyTable[1][0], 76);
    EXPECT_EQ(keyTable[1][4], -128);
    // With a file present, a missing entry becomes -1 and not the built-in 39; the defaults are
    // used only when the file as a whole cannot be read. Loading does not write the file back
    // either.
    EXPECT_EQ(keyTable[0][0], -1);  // missing entries
    EXPECT_EQ(ReadFile(KeyIniPath()), text);
}

TEST_F(KeyConfigFrame, EnterStartsEntryWithoutBeingEntered) {
    Frame();
    // The Enter that starts entry is still down on the following frames. It must not count as the
    // first key, so slot 0 keeps 39 until Enter has been released and pressed anew.
    SetKeyState(vk::Return, true);
    Frame();
    EXPECT_EQ(configMode, 1);
    EXPECT_EQ(captureSlot, 0);
    Frame();  // still held
    SetKeyState(vk::Return, false);
    Frame();
    EXPECT_EQ(captureSlot, 0);
    EXPECT_EQ(keyTable[0][0], 39);
    // Enter pressed again during entry is entered.
    Tap(vk::Return);
    EXPECT_EQ(keyTable[0][0], 13);
    EXPECT_EQ(captureSlot, 1);
}

// The results are those of following the lowest code held down. L is 76, A is 65 and P is 80: A
// pressed over L becomes the lowest and is entered at once, while P pressed over A changes nothing
// until A goes up.
TEST_F(KeyConfigFrame, HeldKeyIsEnteredOnceAndLowerCodesOvertakeIt) {
    Frame();
    Tap(vk::Return);
    SetKeyState('L', true);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(keyTable[0][0], 'L');
    EXPECT_EQ(captureSlot, 1);

    // A lower code pressed while L is held: entered at once.
    SetKeyState('A', true);
    Frame();
    EXPECT_EQ(keyTable[0][1], 'A');
    EXPECT_EQ(captureSlot, 2);
    // A higher code while A is still held: waits for A to go up.
    SetKeyState('A', false);
    // L goes up in the same frame as A, so the next press of A starts from an empty keyboard.
    SetKeyState('L', false);
    Frame();
    SetKeyState('A', true);
    Frame();
    EXPECT_EQ(keyTable[0][2], 'A');
    SetKeyState('P', true);
    Frame();
    Frame();
    EXPECT_EQ(captureSlot, 3);
    SetKeyState('A', false);
    Frame();
    EXPECT_EQ(keyTable[0][3], 'P');
    EXPECT_EQ(captureSlot, 4);
}

TEST_F(KeyConfigFrame, MouseButtonDuringEntryIsEnteredAsCodeOne) {
    Frame();
    Tap(vk::Return);
    // The button goes in through the keyboard snapshot, not as a window message, so the click
    // handling that chooses a player is not involved.
    Tap(vk::LButton);
    EXPECT_EQ(keyTable[0][0], 1);
    EXPECT_EQ(captureSlot, 1);
}

TEST_F(KeyConfigFrame, FifthKeySavesAllPlayersAndKeepsSlotsFiveToSeven) {
    // Slots 5 and 7 of player 0 hold 70 and 71, which the window offers no way to enter, so they
    // show whether a save keeps them. PLAYER3 is left out on purpose to see what a save makes of a
    // missing section.
    WriteFile(KeyIniPath(),
              "[PLAYER0]\nkey0=39\nkey1=37\nkey2=40\nkey3=38\nkey4=13\nkey5=70\nkey6=-128\nkey7=71\n"
              "[PLAYER1]\nkey0=68\nkey1=65\nkey2=83\nkey3=87\nkey4=16\nkey5=-128\nkey6=-128\nkey7=-128\n"
              "[PLAYER2]\nkey0=75\nkey1=72\nkey2=74\nkey3=85\nkey4=86\nkey5=-128\nkey6=-128\nkey7=-128\n");
    Frame();
    Tap(vk::Right);
    EXPECT_EQ(selectedPlayer, 1);
    Tap(vk::Return);
    const int keys[5] = {'L', 'J', 'K', 'I', 'Z'};
    for (int i = 0; i < 4; ++i) Tap(keys[i]);
    EXPECT_EQ(FileEntry(1, 0), 68);  // nothing saved before the fifth key
    Tap(keys[4]);
    EXPECT_EQ(configMode, 0);
    EXPECT_EQ(captureSlot, 0);
    EXPECT_EQ(selectedPlayer, 1);
    const int expected[4][8] = {
        {39, 37, 40, 38, 13, 70, -128, 71},
        {'L', 'J', 'K', 'I', 'Z', -128, -128, -128},
        {75, 72, 74, 85, 86, -128, -128, -128},
        {-1, -1, -1, -1, -1, -1, -1, -1},  // missing section: read as -1 and written back
    };
    for (int p = 0; p < 4; ++p)
        for (int s = 0; s < 8; ++s) EXPECT_EQ(FileEntry(p, s), expected[p][s]) << p << "/" << s;
}

// A save that fails is shown in the window, not taken for done: the new keys
// stay in the window for another try, and the next save that works clears it.
TEST_F(KeyConfigFrame, AFailedSaveIsShownAndTheKeysAreKept) {
    const std::string path = KeyIniPath();
    // A directory in the file's place makes both reading and writing fail, even for a user whom
    // permission bits would not stop.
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    Frame();
    EXPECT_STREQ(KeyName(keyTable[0][0]), KeyName(39)) << "a key.ini that cannot be read: the built-in keys";
    Tap(vk::Return);
    for (int key : {'L', 'J', 'K', 'I', 'Z'}) Tap(key);
    EXPECT_TRUE(saveFailed);
    EXPECT_EQ(keyTable[0][0], 'L');
    EXPECT_EQ(keyTable[0][4], 'Z');
    const std::string reason = std::string(KeyConfigWriteProblem());
    EXPECT_EQ(reason, path + ": not a regular file");
    // What the window shows there: the failure in red under the keys.
    std::vector<Colour> shown(640 * 40), drawn(640 * 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 640; ++x) GetPixel(window.memoryDC, x, 420 + y, shown[y * 640 + x]);
    // The reference is drawn over the window's own picture, so the shown strip has to be copied
    // out before this. The window's text leaves out the directory that KeyConfigWriteProblem puts
    // in front of the file name.
    window.FillBox(0, 420, 640, 40, Rgb(0, 0, 0));
    window.DrawOutlinedText(Rgb(255, 0, 0), 10, 420, "%s", "could not save key.ini: not a regular file");
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 640; ++x) GetPixel(window.memoryDC, x, 420 + y, drawn[y * 640 + x]);
    EXPECT_TRUE(shown == drawn) << "the window does not show the failed save";

    rmdir(path.c_str());
    // Enter is needed again because a failed save also returns to choosing. Had entry still been
    // on, Enter itself would have gone into slot 0 instead of L.
    Tap(vk::Return);
    for (int key : {'L', 'J', 'K', 'I', 'Z'}) Tap(key);
    EXPECT_FALSE(saveFailed);
    EXPECT_EQ(FileEntry(0, 0), 'L');
}

TEST_F(KeyConfigFrame, EscapeAfterThreeKeysLeavesTheFileAsItWas) {
    Frame();
    // Taken after the first frame, which has just created the file with the defaults.
    const std::string before = ReadFile(KeyIniPath());
    Tap(vk::Return);
    Tap('L');
    Tap('J');
    Tap('K');
    EXPECT_EQ(keyTable[0][2], 'K');
    // The table already holds the three new keys, but only the fifth key saves. Escape is sent as
    // a window message and closes the window at once, without a frame and without writing.
    SetKeyState(vk::Escape, true);
    SendMessage(window.handle, msg::KeyDown, vk::Escape, 0);
    EXPECT_FALSE(IsWindow(window.handle));
    EXPECT_EQ(ReadFile(KeyIniPath()), before);
}

// Players run from 0 to 3 and wrap both ways: left from 0 gives 3, right from 3 gives 0. With both
// arrows going down in one frame the step is to the right, from 0 to 1.
TEST_F(KeyConfigFrame, ArrowsWrapAndRightWinsOverLeft) {
    Frame();
    Tap(vk::Left);
    EXPECT_EQ(selectedPlayer, 3);
    Tap(vk::Right);
    EXPECT_EQ(selectedPlayer, 0);
    Tap(vk::Left);
    Tap(vk::Left);
    EXPECT_EQ(selectedPlayer, 2);
    Tap(vk::Right);
    Tap(vk::Right);
    EXPECT_EQ(selectedPlayer, 0);
    SetKeyState(vk::Left, true);
    SetKeyState(vk::Right, true);
    Frame();
    EXPECT_EQ(selectedPlayer, 1);
    // Held: no further step.
    Frame();
    Frame();
    EXPECT_EQ(selectedPlayer, 1);
}

TEST_F(KeyConfigFrame, ClickColumnsChooseThePlayerOnlyWhileChoosing) {
    struct Click {
        int x;
        int start;
        int expected;
    };
    // Both edges of each column: 90..199 is player 0, 200..309 player 1, 310..419 player 2 and
    // 420..540 player 3, with 540 still inside. Left of 90 and right of 540 the selection stays as
    // it was. Where a change is expected, start differs from the result, so a click that did
    // nothing would fail.
    const Click clicks[] = {
        {89, 2, 2},  {90, 2, 0},  {199, 2, 0}, {200, 0, 1}, {309, 0, 1}, {310, 0, 2},
        {419, 0, 2}, {420, 0, 3}, {540, 0, 3}, {541, 1, 1}, {-5, 1, 1},  {5000, 2, 2},
    };
    Frame();
    for (const Click& click : clicks) {
        selectedPlayer = click.start;
        // The handler takes x from cursorPos, not from the message, whose last parameter is 0
        // here. The absurd y shows that the height of the click is ignored.
        cursorPos = CursorPoint{click.x, 12345};
        EXPECT_EQ(SendMessage(window.handle, msg::LButtonDown, 1, 0), 0);
        EXPECT_EQ(selectedPlayer, click.expected) << "x " << click.x;
    }
    // The mode is set directly to get entry without any frames; x 450 would choose player 3 while
    // choosing.
    configMode = 1;
    selectedPlayer = 0;
    cursorPos = CursorPoint{450, 0};
    SendMessage(window.handle, msg::LButtonDown, 1, 0);
    EXPECT_EQ(selectedPlayer, 0);
}

// The mode is read once per frame: the frame on which Enter starts entry
// still shows the choosing screen, and the frame that saves still shows the
// entry screen with the red box on the last slot.
TEST_F(KeyConfigFrame, ModeIsReadOncePerFrame) {
    const Colour red = Rgb(255, 0, 0), black = Rgb(0, 0, 0);
    // Without a font the two messages could look the same, so the text comparisons are skipped and
    // only the boxes are checked.
    const bool text = FontAvailable();
    auto message = [&] {
        std::vector<Colour> pixels;
        // Covers part of the message line drawn at (100, 380). Every second column is enough to
        // tell the two messages apart.
        for (int y = 376; y < 404; ++y)
            for (int x = 96; x < 620; x += 2) pixels.push_back(Pixel(x, y));
        return pixels;
    };
    Frame();
    const std::vector<Colour> choosing = message();
    SetKeyState(vk::Return, true);
    Frame();
    ASSERT_EQ(configMode, 1);
    // The red box of slot s covers x 30..49 and y 100 + 50 * s to 114 + 50 * s, so (35, 105 + 50 *
    // s) lies inside it.
    for (int s = 0; s < 5; ++s) EXPECT_EQ(Pixel(35, 105 + 50 * s), black) << "slot " << s;
    if (text) { EXPECT_EQ(message(), choosing); }
    SetKeyState(vk::Return, false);
    Frame();
    EXPECT_EQ(Pixel(35, 105), red);
    const std::vector<Colour> entering = message();
    if (text) { EXPECT_NE(entering, choosing); }

    for (int code : {'Q', 'W', 'E', 'R'}) Tap(code);
    ASSERT_EQ(captureSlot, 4);
    SetKeyState('T', true);
    Frame();  // the fifth key: saved, back to choosing
    EXPECT_EQ(configMode, 0);
    EXPECT_EQ(keyTable[0][4], 'T');
    // configMode is already 0, yet this frame still has the box of slot 4, at 105 + 50 * 4 = 305.
    // The frame after it is the first to show the choosing screen again.
    EXPECT_EQ(Pixel(35, 305), red);
    if (text) { EXPECT_EQ(message(), entering); }
    SetKeyState('T', false);
    Frame();
    EXPECT_EQ(Pixel(35, 305), black);
    if (text) { EXPECT_EQ(message(), choosing); }
}

TEST_F(KeyConfigFrame, BoxesMarkThePlayerAndTheSlot) {
    const Colour blue = Rgb(0, 0, 255), red = Rgb(255, 0, 0), black = Rgb(0, 0, 0);
    Frame();
    Tap(vk::Right);
    Tap(vk::Right);
    // Blue box under 3P, from (340, 40) to (359, 54).
    EXPECT_EQ(Pixel(340, 40), blue);
    EXPECT_EQ(Pixel(359, 54), blue);
    EXPECT_EQ(Pixel(360, 54), black);
    EXPECT_EQ(Pixel(100, 45), black);
    EXPECT_EQ(Pixel(35, 105), black);  // no red box while choosing

    Tap(vk::Return);
    Tap('Q');
    EXPECT_EQ(captureSlot, 1);
    Frame();
    // After one key the box has moved to slot 1, at y 100 + 50 = 150, and the place of slot 0 is
    // black again.
    EXPECT_EQ(Pixel(30, 150), red);
    EXPECT_EQ(Pixel(49, 164), red);
    EXPECT_EQ(Pixel(50, 164), black);
    EXPECT_EQ(Pixel(35, 105), black);
}

}  // namespace

namespace {

// Every text of the window stands where the layout puts it: the frame is
// the same picture as its texts and boxes drawn one by one at their places.
TEST_F(KeyConfigFrame, TextsStandAtTheirPlaces) {
    const int width = window.GetWidth(), height = window.GetHeight();
    // Copies the whole memory picture row by row, so it can be kept while the window is drawn
    // over.
    auto picture = [&] {
        std::vector<Colour> pixels(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) GetPixel(window.memoryDC, x, y, pixels[y * width + x]);
        return pixels;
    };
    // Draws the reference into the window's own memory picture and returns a copy, so the real
    // frame must be copied first; the next Frame draws the window anew. Key names come from
    // keyTable at the time of the call. A slot of -1 means choosing, with no red box.
    auto expected = [&](const char* message, int player, int slot) {
        const Colour white = Rgb(255, 255, 255);
        window.FillBox(0, 0, width, height, Rgb(0, 0, 0));
        if (slot >= 0) window.FillBox(30, 100 + 50 * slot, 20, 15, Rgb(255, 0, 0));
        window.DrawOutlinedText(white, 100, 380, "%s", message);
        window.FillBox(100 + 120 * player, 40, 20, 15, Rgb(0, 0, 255));
        const char* const players[4] = {"1P", "2P", "3P", "4P"};
        const char* const slots[5] = {"右", "左", "下", "上", "Ａ"};
        for (int p = 0; p < 4; ++p) {
            window.DrawOutlinedText(white, 100 + 120 * p, 10, "%s", players[p]);
            for (int s = 0; s < 5; ++s)
                window.DrawOutlinedText(white, 100 + 120 * p, 100 + 50 * s, "%s", KeyName(keyTable[p][s]));
        }
        for (int s = 0; s < 5; ++s) window.DrawOutlinedText(white, 10, 100 + 50 * s, "%s", slots[s]);
        return picture();
    };
    Frame();
    Tap(vk::Right);  // 2P chosen
    const std::vector<Colour> choosing = picture();
    // Player index 1 is 2P, whose blue box stands at x 220; -1 leaves out the red box.
    EXPECT_TRUE(choosing == expected("ENTERキーを押してキーを変更するプレイヤーを選んでください", 1, -1));
    Tap(vk::Return);
    Tap('Q');  // 2P right is Q, the left key is next
    const std::vector<Colour> entering = picture();
    // Q went into slot 0, so the box stands at slot 1, the left key, at y 150.
    EXPECT_TRUE(entering == expected("キーを入力してください", 1, 1));
    EXPECT_STREQ(KeyName(keyTable[1][0]), "Q");
}

}  // namespace
