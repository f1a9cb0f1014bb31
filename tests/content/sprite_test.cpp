// Sprite file reading, animation steps and drawing.
#include <cstring>

#include "tests/content/fixture.h"

namespace contenttest {
namespace {

// Tests a CSprite on its own, without the manager. Most tests write a small file with EightFrames
// or SpriteBytes, load it and step it with Update.
class Sprite : public ContentTest {};

// Counts 2, 2, 2, 2; record k is (10k, 20k, 10k + 31, 20k + 17, duration).
Bytes EightFrames(std::int32_t duration, const std::string& name = "data/a.bmp\r\n") {
    std::vector<Record> records;
    // Record 3, for example, is (30, 60, 61, 77). The four coordinates of a record differ, so
    // fields read in the wrong order are noticed.
    for (int k = 0; k < 8; ++k) records.push_back({10 * k, 20 * k, 10 * k + 31, 20 * k + 17, duration});
    return SpriteBytes(name, {2, 2, 2, 2}, records, 77);
}

std::string Write(const std::string& file, const Bytes& bytes) {
    const std::string path = ScratchPath(file);
    WriteBytes(path, bytes);
    return path;
}

TEST_F(Sprite, ReadsNameCountsAndRecordsIntoTheirFields) {
    CSprite s;
    // A ten-character name, CR LF: the 32-bit values start at offset 12.
    Bytes bytes = EightFrames(8, "data/a.bmp\r\n");
    ASSERT_EQ(bytes[10], '\r');
    // The value is stored low byte first, so its first byte alone is already 77.
    ASSERT_EQ(bytes[12], 77);  // the unused value
    ASSERT_EQ(s.Load(Write("eight.spr", bytes).c_str()), 1);
    EXPECT_STREQ(s.imageName, "data/a.bmp");
    EXPECT_EQ(s.totalFrames, 8);
    for (int d = 0; d < 4; ++d) {
        EXPECT_EQ(s.frameCount[d], 2);
        EXPECT_EQ(s.firstFrame[d], 2 * d);
    }
    for (int k = 0; k < 8; ++k) {
        const SpriteFrame& f = s.frames[k];
        EXPECT_EQ(f.left, 10 * k);
        EXPECT_EQ(f.top, 20 * k);
        EXPECT_EQ(f.right, 10 * k + 31);
        EXPECT_EQ(f.bottom, 20 * k + 17);
        EXPECT_EQ(f.duration, 8);
    }
    // Memory order of a frame is right, left, bottom, top, duration.
    std::int32_t raw[5];
    // The file stores left, top, right, bottom, so a record cannot be copied into a SpriteFrame as
    // one block. Record 1 is (10, 20, 41, 37) in the file and starts 41, 10, 37, 20 in memory.
    std::memcpy(raw, &s.frames[1], sizeof raw);
    EXPECT_EQ(raw[0], 41);
    EXPECT_EQ(raw[1], 10);
    EXPECT_EQ(raw[2], 37);
    EXPECT_EQ(raw[3], 20);
    EXPECT_EQ(s.currentFrame, 0);
    EXPECT_TRUE(s.visible);
}

// A load replaces the frames only: position, direction, animation and
// visibility stay as they were, also over a second load.
TEST_F(Sprite, LoadKeepsPositionDirectionAndAnimation) {
    CSprite s;
    ASSERT_EQ(s.Load(Write("first.spr", EightFrames(3)).c_str()), 1);
    s.x = 321;
    s.y = -45;
    s.direction = 2;
    // With duration 3 the third update moves to step 1 and sets the timer to 0; the fourth shows
    // frame 4 + 1 = 5 and counts the timer to 1.
    for (int i = 0; i < 4; ++i) s.Update();  // step 1 of direction 2, timer 1
    s.SetVisible(false);
    s.viewX = 7;
    const CSprite& before = s;
    const int step = before.animStep, frame = before.currentFrame, timer = before.frameTimer;
    ASSERT_EQ(step, 1);
    ASSERT_EQ(frame, 5);
    ASSERT_EQ(timer, 1);
    for (const char* file : {"second.spr", "third.spr"}) {
        SCOPED_TRACE(file);
        ASSERT_EQ(s.Load(Write(file, EightFrames(9, "data/b.bmp\r\n")).c_str()), 1);
        EXPECT_STREQ(s.imageName, "data/b.bmp");
        // The new duration and name prove that the load took effect, so the unchanged fields below
        // were really kept.
        EXPECT_EQ(s.frames[0].duration, 9);
        EXPECT_EQ(s.x, 321);
        EXPECT_EQ(s.y, -45);
        EXPECT_EQ(s.direction, 2);
        EXPECT_EQ(s.animStep, step);
        EXPECT_EQ(s.currentFrame, frame);
        EXPECT_EQ(s.frameTimer, timer);
        EXPECT_FALSE(s.visible);
        EXPECT_EQ(s.viewX, 7);
    }
}

TEST_F(Sprite, UnequalCountsGiveRunningFirstFrames) {
    CSprite s;
    std::vector<Record> records(10, Record{0, 0, 8, 8, 1});
    // Each first frame is the sum of the counts before it: 0, 3, 3 + 1 = 4, 4 + 0 = 4. The empty
    // direction 2 shares its index with direction 3.
    ASSERT_EQ(s.Load(Write("uneq.spr", SpriteBytes("data/a.bmp\r\n", {3, 1, 0, 6}, records)).c_str()), 1);
    EXPECT_EQ(s.firstFrame[0], 0);
    EXPECT_EQ(s.firstFrame[1], 3);
    EXPECT_EQ(s.firstFrame[2], 4);
    EXPECT_EQ(s.firstFrame[3], 4);
    EXPECT_EQ(s.totalFrames, 10);
}

TEST_F(Sprite, BareLineFeedLosesTheLastCharacter) {
    CSprite s;
    // The name ends one character before the line feed, whether or not that character is a
    // carriage return; here the final p is lost.
    ASSERT_EQ(s.Load(Write("lf.spr", EightFrames(8, "data/ab.bmp\n")).c_str()), 1);
    EXPECT_STREQ(s.imageName, "data/ab.bm");
    // The numbers still start right after the line feed, so the records are read correctly.
    EXPECT_EQ(s.frames[0].right, 31);
}

struct RefusedCase {
    const char* name;
    Bytes bytes;
};

Bytes Truncated(Bytes b, size_t drop) {
    // The drop must not exceed the size, or the unsigned subtraction wraps to a huge length.
    b.resize(b.size() - drop);
    return b;
}

std::vector<RefusedCase> RefusedCases() {
    // Most cases carry this one valid record, so that the fault named by the case is what stands
    // out.
    std::vector<Record> one = {{0, 0, 32, 32, 8}};
    std::vector<RefusedCase> cases;
    cases.push_back({"no_line_feed", Bytes(300, 'a')});
    {
        Bytes late(255, 'a');  // the line feed would be byte 256
        late.push_back('b');
        // This line feed lands at offset 256, the 257th byte.
        late.push_back('\n');
        cases.push_back({"line_feed_past_256", late});
    }
    cases.push_back({"line_feed_first", SpriteBytes("\n", {1, 0, 0, 0}, one)});
    cases.push_back({"empty_name", SpriteBytes("\r\n", {1, 0, 0, 0}, one)});
    // One character over the longest accepted name; ThirtyCharacterNameAndZeroFramesAreAccepted
    // covers the other side of the limit.
    cases.push_back({"name_31_chars", SpriteBytes(std::string(31, 'n') + "\r\n", {1, 0, 0, 0}, one)});
    // The counts add up to 1, which matches the single record, so a check of the total alone would
    // let this through.
    cases.push_back({"negative_count", SpriteBytes("data/a.bmp\r\n", {1, -1, 1, 0}, one)});
    cases.push_back({"huge_negative", SpriteBytes("data/a.bmp\r\n", {INT32_MIN, 0, 0, 1}, one)});
    cases.push_back({"over_1024_frames", SpriteBytes("data/a.bmp\r\n", {1024, 1, 0, 0}, one)});
    // In 32 bits this sum would wrap to -2.
    cases.push_back({"counts_overflow", SpriteBytes("data/a.bmp\r\n", {INT32_MAX, INT32_MAX, 0, 0}, one)});
    // Two records are announced and the second lacks its last byte.
    cases.push_back(
        {"short_records", Truncated(SpriteBytes("data/a.bmp\r\n", {1, 1, 0, 0}, {one[0], one[0]}), 1)});
    cases.push_back({"records_missing", SpriteBytes("data/a.bmp\r\n", {2, 2, 2, 2}, one)});
    // No records are needed here, so the two dropped bytes come out of the last count.
    cases.push_back({"counts_cut", Truncated(SpriteBytes("data/a.bmp\r\n", {0, 0, 0, 0}, {}), 2)});
    cases.push_back({"name_only", Bytes{'a', 'b', '\r', '\n'}});
    cases.push_back({"empty_file", Bytes{}});
    return cases;
}

class RefusedSprite : public Sprite, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedSprite, LoadFailsAndLeavesTheSpriteAsItWas) {
    CSprite s;
    ASSERT_EQ(s.Load(Write("good.spr", EightFrames(5)).c_str()), 1);
    // The address is kept to show that a refused load does not replace the array; the duration of
    // frame 7 is checked as well, for its contents.
    const SpriteFrame* frames = s.frames;
    const int object = s.imageObject;
    EXPECT_EQ(s.Load(Write("bad.spr", GetParam().bytes).c_str()), -1);
    EXPECT_EQ(s.frames, frames);
    EXPECT_EQ(s.totalFrames, 8);
    EXPECT_EQ(s.frameCount[1], 2);
    EXPECT_EQ(s.firstFrame[3], 6);
    EXPECT_EQ(s.frames[7].duration, 5);
    EXPECT_STREQ(s.imageName, "data/a.bmp");
    EXPECT_EQ(s.imageObject, object);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Inputs, RefusedSprite, ::testing::ValuesIn(RefusedCases()),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(Sprite, MissingFileIsRefused) {
    CSprite s;
    EXPECT_EQ(s.Load(ScratchPath("absent.spr").c_str()), -1);
    EXPECT_EQ(s.frames, nullptr);
}

TEST_F(Sprite, ThirtyCharacterNameAndZeroFramesAreAccepted) {
    CSprite s;
    EXPECT_EQ(s.Load(Write("n30.spr", SpriteBytes(std::string(30, 'n') + "\r\n", {0, 0, 0, 0}, {})).c_str()),
              1);
    EXPECT_EQ(std::strlen(s.imageName), 30u);
    EXPECT_EQ(s.FrameWidth(), 0);
    EXPECT_EQ(s.FrameHeight(), 0);
    s.Update();  // no frames: nothing to select, nothing divided
    EXPECT_EQ(s.currentFrame, 0);
}

TEST_F(Sprite, EachFrameShowsForItsDurationAndTheGroupCycles) {
    CSprite s;
    ASSERT_EQ(s.Load(Write("cycle.spr", EightFrames(8)).c_str()), 1);
    s.direction = 0;
    std::vector<int> shown;
    for (int i = 0; i < 32; ++i) {
        s.Update();
        shown.push_back(s.currentFrame);
    }
    // Updates 0 to 7 show frame 0, 8 to 15 show frame 1, and update 16 starts over; 32 updates
    // make two full cycles.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(shown[i], (i / 8) % 2) << i;
}

TEST_F(Sprite, DurationZeroHoldsTheFrame) {
    CSprite s;
    ASSERT_EQ(s.Load(Write("hold.spr", EightFrames(0)).c_str()), 1);
    s.direction = 2;
    for (int i = 0; i < 50; ++i) s.Update();
    // Direction 2 starts at frame 4. The step never moves on, while the timer goes on counting
    // every update.
    EXPECT_EQ(s.currentFrame, 4);
    EXPECT_EQ(s.animStep, 0);
    EXPECT_EQ(s.frameTimer, 50);
}

TEST_F(Sprite, TurningKeepsTheSharedStep) {
    CSprite s;
    ASSERT_EQ(s.Load(Write("turn.spr", EightFrames(8)).c_str()), 1);
    s.direction = 0;
    for (int i = 0; i < 9; ++i) s.Update();  // step 1 of the right frames
    EXPECT_EQ(s.currentFrame, 1);
    s.direction = 2;
    s.Update();
    EXPECT_EQ(s.currentFrame, 5);  // the second down frame at once
    // The timer runs on from 1 to 2: a turn restarts neither the step nor the timer.
    EXPECT_EQ(s.frameTimer, 2);
    s.direction = 3;
    s.Update();
    EXPECT_EQ(s.currentFrame, 7);  // up at step 1: the eighth record
}

TEST_F(Sprite, SortKeyFollowsYAndOtherDirectionsChangeNoFrame) {
    CSprite s;
    ASSERT_EQ(s.Load(Write("dir.spr", EightFrames(1)).c_str()), 1);
    s.direction = 1;
    s.Update();
    EXPECT_EQ(s.currentFrame, 2);
    const int step = s.animStep;
    s.y = 123;
    // Valid directions are 0 to 3; 4 is the first one past them.
    for (int bad : {4, -1, 1000}) {
        s.direction = bad;
        s.Update();
        EXPECT_EQ(s.currentFrame, 2);
        EXPECT_EQ(s.animStep, step);
    }
    // The sort key is taken from y even when the direction is out of range.
    EXPECT_EQ(s.sortKey, 123);
}

// Directions with no frames and steps that would run past the frames.
TEST_F(Sprite, NeverDividesByZeroOrLeavesTheFrames) {
    CSprite s;
    std::vector<Record> records;
    for (int k = 0; k < 6; ++k) records.push_back({k, 0, k + 4, 4, 1});
    // Direction 3 begins at index 5 + 0 + 0 = 5, the last of the six frames.
    ASSERT_EQ(s.Load(Write("odd.spr", SpriteBytes("data/a.bmp\r\n", {5, 0, 0, 1}, records)).c_str()), 1);
    s.direction = 0;
    // With duration 1 the step moves on at every update, right after the frame is selected, so the
    // step is one ahead of the frame shown.
    for (int i = 0; i < 4; ++i) s.Update();  // step 4 of 5 (frame 3 shown)
    ASSERT_EQ(s.animStep, 4);
    s.direction = 1;  // no frames: nothing changes, no division
    s.Update();
    EXPECT_EQ(s.animStep, 4);
    EXPECT_EQ(s.currentFrame, 3);
    s.direction = 3;  // one frame at index 5: step 4 would be index 9
    for (int i = 0; i < 5; ++i) {
        s.Update();
        ASSERT_GE(s.currentFrame, 0);
        ASSERT_LT(s.currentFrame, s.totalFrames);
        EXPECT_EQ(s.currentFrame, 5);
    }
    // Added to the first frame as it stands, this step would give index -2, before the array.
    s.animStep = -7;
    s.Update();
    EXPECT_EQ(s.currentFrame, 5);
}

TEST_F(Sprite, DrawsTheFrameCentredOnItsPosition) {
    CSprite s;
    ASSERT_EQ(s.Load(Write("draw.spr", EightFrames(8)).c_str()), 1);
    // Record 0 is (0, 0)-(31, 17): 31 x 17.
    s.imageObject = SolidObject(100, 200, Rgb(200, 10, 10));
    s.x = 100;
    s.y = 100;
    // Update comes before the size checks and Draw, since it selects the frame they use.
    s.Update();
    EXPECT_EQ(s.FrameWidth(), 31);
    EXPECT_EQ(s.FrameHeight(), 17);
    s.Draw();
    // The left edge is 100 - 31 / 2 = 85 and the top 100 - 17 / 2 = 92, which makes 115 and 108
    // the last column and row. The four checks after these look one pixel outside each edge.
    EXPECT_EQ(elDraw::ReadPixel(85, 92), Rgb(200, 10, 10));
    EXPECT_EQ(elDraw::ReadPixel(115, 108), Rgb(200, 10, 10));
    EXPECT_EQ(elDraw::ReadPixel(84, 92), 0u);
    EXPECT_EQ(elDraw::ReadPixel(85, 91), 0u);
    EXPECT_EQ(elDraw::ReadPixel(116, 108), 0u);
    EXPECT_EQ(elDraw::ReadPixel(115, 109), 0u);
    // The view offset moves the picture the other way.
    elDraw::ClearScreen();
    s.viewX = 10;
    s.viewY = -5;
    s.Draw();
    // Left is 85 - 10 = 75 and top is 92 + 5 = 97.
    EXPECT_EQ(elDraw::ReadPixel(75, 97), Rgb(200, 10, 10));
    EXPECT_EQ(elDraw::ReadPixel(74, 97), 0u);
}

TEST_F(Sprite, HiddenOrFramelessSpritesDrawNothing) {
    CSprite s;
    ASSERT_EQ(s.Load(Write("hide.spr", EightFrames(8)).c_str()), 1);
    s.imageObject = SolidObject(100, 200, Rgb(200, 10, 10));
    s.x = s.y = 100;
    s.SetVisible(false);
    // Eight updates complete the first frame's duration of 8, so the step reaches 1 at the last
    // one.
    for (int i = 0; i < 8; ++i) s.Update();
    s.Draw();
    EXPECT_EQ(elDraw::ReadPixel(100, 100), 0u);
    EXPECT_EQ(s.animStep, 1);  // it kept animating while hidden
    CSprite empty;
    // The image is a usable one, so only the lack of frames can keep this sprite from drawing.
    empty.imageObject = s.imageObject;
    empty.x = empty.y = 100;
    empty.Update();
    empty.Draw();
    EXPECT_EQ(elDraw::ReadPixel(100, 100), 0u);
    EXPECT_EQ(empty.FrameWidth(), 0);
}

TEST_F(Sprite, ExtremeFrameValuesDoNotOverflow) {
    CSprite s;
    // The true width is 4294967295, too large for 32 bits; FrameWidth is expected to stop at
    // INT32_MAX.
    std::vector<Record> records = {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX}};
    ASSERT_EQ(s.Load(Write("ext.spr", SpriteBytes("data/a.bmp\r\n", {1, 0, 0, 0}, records)).c_str()), 1);
    s.imageObject = SolidObject(4, 4, Rgb(1, 2, 3));
    s.x = INT32_MAX;
    s.y = INT32_MIN;
    // The x position less this view offset also goes far beyond 32 bits.
    s.viewX = INT32_MIN;
    s.Update();
    EXPECT_EQ(s.FrameWidth(), INT32_MAX);
    // Far off the screen on every side: nothing of it lands on the screen.
    elDraw::ClearScreen();
    s.Draw();
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(elDraw::ReadPixel(x, y), 0u) << x << "," << y;
    // Counting on from here would overflow a 32-bit timer, and the duration is the same maximum,
    // so the restart must come without that step past the limit.
    s.frameTimer = INT32_MAX;
    s.Update();
    EXPECT_EQ(s.frameTimer, 0);  // reached the duration and restarted
}

}  // namespace
}  // namespace contenttest
