// The pictures of the menu screens as a player reads them: one letter height
// per screen with room inside every panel, a pointer that fills the gap
// before its label, a joystick number apart from the joystick label, and a
// backdrop that stays calm under the half-transparent items.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "el/el.h"
#include "el/testing.h"

namespace {

struct Box {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;  // right and bottom exclusive
    bool Empty() const { return right < 0; }
    void Add(int x, int y) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
    }
};

int Luma(std::uint32_t c) { return ((c & 0xFF) * 3 + ((c >> 8) & 0xFF) * 6 + ((c >> 16) & 0xFF)) / 10; }

class SetUpPictures : public ::testing::Test {
protected:
    void SetUp() override {
        elSystem::ResetState();
        elSystem::SetWarningBoxes(false);
        elDraw::SetColorKey(elDraw::ColorKeyGreen);
        menu = elDraw::LoadObject("data/menu.bmp", 2);
        sub = elDraw::LoadObject("data/sub.bmp", 2);
        cursor = elDraw::LoadObject("data/cursor.bmp", 2);
        back = elDraw::LoadObject("data/titleback.bmp", 2);
        ASSERT_NE(menu * sub * cursor * back, 0);
    }
    void TearDown() override { elSystem::ResetState(); }

    // Texels that are not black (the flats' transparent colour).
    static Box Opaque(int image, int left, int top, int right, int bottom) {
        Box box;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if ((elDraw::ReadObjectPixel(image, x, y) & 0xFFFFFF) != 0) box.Add(x, y);
        return box;
    }

    int menu = 0, sub = 0, cursor = 0, back = 0;
};

struct Label {
    const char* name;
    bool title;  // menu.bmp, else sub.bmp
    int left, top, right, bottom;
};

TEST_F(SetUpPictures, OneLetterHeightPerScreenWithRoomInsideEveryPanel) {
    const std::vector<std::vector<Label>> screens = {
        {{"START", true, 0, 48, 256, 96},
         {"CONTROLS", true, 0, 96, 256, 144},
         {"EXIT", true, 0, 144, 256, 192}},
        {{"2 PLAYERS", false, 0, 0, 272, 80},
         {"3 PLAYERS", false, 0, 80, 272, 160},
         {"4 PLAYERS", false, 0, 160, 272, 240}},
        {{"1P", false, 272, 0, 336, 48},
         {"2P", false, 272, 48, 336, 96},
         {"3P", false, 272, 96, 336, 144},
         {"4P", false, 272, 144, 336, 192},
         {"HUMAN", false, 0, 240, 192, 288},
         {"COM", false, 0, 288, 112, 336},
         {"joystick 1", false, 336, 0, 432, 48},
         {"joystick 2", false, 336, 48, 432, 96},
         {"joystick 3", false, 336, 96, 432, 144},
         {"joystick 4", false, 336, 144, 432, 192},
         {"BACK", false, 0, 336, 112, 400},
         {"joystick", false, 0, 400, 192, 448},
         {"keyboard", false, 0, 448, 192, 496}},
    };
    for (const auto& screen : screens) {
        int height = -1;
        for (const Label& label : screen) {
            SCOPED_TRACE(label.name);
            const int image = label.title ? menu : sub;
            // The panel's frame is the outermost opaque texel; its text is
            // what stands out from the panel's own colour.
            const Box panel = Opaque(image, label.left, label.top, label.right, label.bottom);
            ASSERT_FALSE(panel.Empty());
            const int fill = Luma(elDraw::ReadObjectPixel(image, panel.left + 3, panel.top + 3));
            Box text;
            for (int y = panel.top + 2; y < panel.bottom - 2; ++y)
                for (int x = panel.left + 2; x < panel.right - 2; ++x)
                    if (Luma(elDraw::ReadObjectPixel(image, x, y)) > fill + 40) text.Add(x, y);
            ASSERT_FALSE(text.Empty());
            if (height < 0) height = text.bottom - text.top;
            EXPECT_EQ(text.bottom - text.top, height);
            // 2 frame pixels and at least 6 of panel round the text.
            EXPECT_GE(text.left - panel.left, 8);
            EXPECT_GE(panel.right - text.right, 8);
            EXPECT_GE(text.top - panel.top, 8);
            EXPECT_GE(panel.bottom - text.bottom, 8);
        }
    }
}

// Drawn at x 134 + 224 c and y 136 + 64 k beside labels whose panels start
// 20 pixels to the right and whose rows are 48 pixels high from y 120 + 64 k.
TEST_F(SetUpPictures, PointerFillsTheGapBeforeItsLabelAtTheLabelsMiddle) {
    const int w = elDraw::ObjectWidth(cursor), h = elDraw::ObjectHeight(cursor);
    const Box pointer = Opaque(cursor, 0, 0, w, h);
    ASSERT_FALSE(pointer.Empty());
    EXPECT_GE(pointer.right - pointer.left, 16);
    EXPECT_GE(pointer.bottom - pointer.top, 16);
    EXPECT_LE(pointer.right, 20);                                       // clear of the label's panel
    EXPECT_LE(16 + pointer.bottom, 48);                                 // inside the row
    EXPECT_NEAR(16 + (pointer.top + pointer.bottom) / 2.0, 24.0, 1.0);  // the row's middle
}

// The controller set-up draws the joystick label at x 392 and the number at 504.
TEST_F(SetUpPictures, JoystickNumberStandsApartFromTheJoystickLabel) {
    const Box label = Opaque(sub, 0, 400, 192, 448);
    for (int j = 0; j < 4; ++j) {
        const Box number = Opaque(sub, 336, 48 * j, 432, 48 * j + 48);
        ASSERT_FALSE(number.Empty());
        EXPECT_GE((504 + number.left - 336) - (392 + label.right), 16) << j;
    }
}

// Under every item of the title and the set-up screens the backdrop is one
// smooth field: no trail square or title letter shows through an item.
TEST_F(SetUpPictures, BackdropIsCalmUnderEveryItem) {
    struct Area {
        int left, top, right, bottom;
    } areas[] = {
        {192, 240, 448, 384},  // title items
        {144, 120, 416, 360},  // player count items
        {40, 120, 600, 360},   // player rows
        {152, 376, 264, 440},  // back item
    };
    for (const Area& a : areas) {
        int low = 255, high = 0;
        for (int y = a.top; y < a.bottom; ++y)
            for (int x = a.left; x < a.right; ++x) {
                const int l = Luma(elDraw::ReadObjectPixel(back, x, y));
                low = std::min(low, l);
                high = std::max(high, l);
            }
        EXPECT_LE(high - low, 8) << a.left << ", " << a.top;
    }
}

}  // namespace
