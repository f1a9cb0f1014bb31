// Keyboard snapshot from SDL key and mouse events taken by the queue.
#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "platform/keymap.h"
#include "platform/window.h"
#include "test_events.h"
#include "tests/support/test_window.h"

using namespace platform;
using namespace testing_events;

namespace {

// Feeds SDL key, mouse and window events through the platform queue and checks the table of 256
// key codes that results. A test puts in an event with Key, Button or WindowEvent, calls Drain,
// then asks Down about a code. Where the single steps matter, PeekMessage, TranslateMessage and
// DispatchMessage are called by hand: dispatching changes the table, translating adds the
// character message. SetUp clears out waiting events first, so that a test sees its own alone. The
// KeyMap test at the end calls the mapping functions without a queue.
class Keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowSystem();
        ScreenWidth();  // starts SDL video on the dummy driver
        // Comes after the video start, which can put events of its own in SDL's queue.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Drain();
    }
    void TearDown() override { ResetWindowSystem(); }
};

// One key seen three ways: key is the symbol the layout gives, scancode the place on the keyboard,
// and code the table index expected from the two.
struct KeyCase {
    const char* name;
    SDL_Keycode key;
    SDL_Scancode scancode;
    int code;
};

// A Latin letter goes by the layout, so q on the A position gives 'Q'. A symbol without a code of
// its own falls back to the position: Cyrillic 0x0444 there gives 'A', and the ampersand on the 1
// position gives '1'.
TEST_F(Keyboard, KeysSetAndClearTheirCodes) {
    const KeyCase cases[] = {
        {"letter", SDLK_a, SDL_SCANCODE_A, 'A'},
        {"AZERTY letter by the layout", SDLK_q, SDL_SCANCODE_A, 'Q'},
        {"Cyrillic letter by position", 0x0444, SDL_SCANCODE_A, 'A'},
        {"Greek letter by position", 0x03C9, SDL_SCANCODE_V, 'V'},
        {"digit", SDLK_7, SDL_SCANCODE_7, '7'},
        {"AZERTY digit row by position", SDLK_AMPERSAND, SDL_SCANCODE_1, '1'},
        {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
        {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
        {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
        {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
        {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, 9},
        {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
        {"left", SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
        {"up", SDLK_UP, SDL_SCANCODE_UP, 38},
        {"right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
        {"down", SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
        {"F1", SDLK_F1, SDL_SCANCODE_F1, 112},
        {"F12", SDLK_F12, SDL_SCANCODE_F12, 123},
        {"F24", SDLK_F24, SDL_SCANCODE_F24, 135},
        {"Insert", SDLK_INSERT, SDL_SCANCODE_INSERT, 45},
        {"Delete", SDLK_DELETE, SDL_SCANCODE_DELETE, 46},
        {"Home", SDLK_HOME, SDL_SCANCODE_HOME, 36},
        {"End", SDLK_END, SDL_SCANCODE_END, 35},
        {"Page Up", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 33},
        {"Page Down", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 34},
        {"semicolon", SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 186},
        {"equals", SDLK_EQUALS, SDL_SCANCODE_EQUALS, 187},
        {"comma", SDLK_COMMA, SDL_SCANCODE_COMMA, 188},
        {"minus", SDLK_MINUS, SDL_SCANCODE_MINUS, 189},
        {"period", SDLK_PERIOD, SDL_SCANCODE_PERIOD, 190},
        {"slash", SDLK_SLASH, SDL_SCANCODE_SLASH, 191},
        {"grave", SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 192},
        {"left bracket", SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, 219},
        {"backslash", SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, 220},
        {"right bracket", SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, 221},
        {"apostrophe", SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 222},
        {"ISO key", SDLK_LESS, SDL_SCANCODE_NONUSBACKSLASH, 226},
        {"German punctuation key by position", 0xFC /* u umlaut */, SDL_SCANCODE_LEFTBRACKET, 219},
    };
    for (const KeyCase& c : cases) {
        Key(true, c.key, c.scancode);
        Drain();
        EXPECT_TRUE(Down(c.code)) << c.name;
        int set = 0;
        // The whole table is counted, so a key that also set a second code would fail even though
        // its own code is right.
        for (int i = 0; i < 256; ++i) set += Down(i);
        EXPECT_EQ(set, 1) << c.name;
        Key(false, c.key, c.scancode);
        Drain();
        EXPECT_FALSE(Down(c.code)) << c.name;
    }
}

TEST_F(Keyboard, NumericPadGivesPadCodesWhateverNumLockSays) {
    const SDL_Scancode digits[10] = {
        SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_3, SDL_SCANCODE_KP_4,
        SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_7, SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_9};
    // With Num Lock off the layout reports navigation keys for the pad.
    const SDL_Keycode navigation[10] = {SDLK_INSERT, SDLK_END,  SDLK_DOWN, SDLK_PAGEDOWN, SDLK_CLEAR,
                                        SDLK_RIGHT,  SDLK_LEFT, SDLK_HOME, SDLK_UP,       SDLK_PAGEUP};
    for (int i = 0; i < 10; ++i) {
        // Num Lock on: SDL's own keycode for the scancode is the keypad one. Pad 7 must give 96 +
        // 7 = 103.
        Key(true, SDL_GetKeyFromScancode(digits[i]), digits[i], KMOD_NUM);
        Drain();
        EXPECT_TRUE(Down(96 + i)) << "Num Lock on, pad " << i;
        Key(false, SDL_GetKeyFromScancode(digits[i]), digits[i], KMOD_NUM);
        // The same place now reports a navigation key. Pad 4 comes as the left arrow and must
        // still give 100, not 37, so here the scancode decides. The release before it goes through
        // in the same Drain.
        Key(true, navigation[i], digits[i]);
        Drain();
        EXPECT_TRUE(Down(96 + i)) << "Num Lock off, pad " << i;
        Key(false, navigation[i], digits[i]);
        Drain();
        EXPECT_FALSE(Down(96 + i));
    }
    // The decimal key is sent as Delete, as with Num Lock off, and must give 110 rather than the
    // 46 of the real Delete key.
    const KeyCase operators[] = {
        {"multiply", SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, 106},
        {"add", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 107},
        {"subtract", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, 109},
        {"decimal", SDLK_DELETE, SDL_SCANCODE_KP_PERIOD, 110},
        {"divide", SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, 111},
    };
    for (const KeyCase& c : operators) {
        Key(true, c.key, c.scancode);
        Drain();
        EXPECT_TRUE(Down(c.code)) << c.name;
        Key(false, c.key, c.scancode);
        Drain();
    }
}

// Each side has its own code, and both share a generic one: left Shift sets 160 and 16, right
// Shift 161 and 16.
TEST_F(Keyboard, GenericAndSideSpecificModifiersBothSet) {
    struct Modifier {
        SDL_Keycode leftKey, rightKey;
        SDL_Scancode left, right;
        int generic, leftCode, rightCode;
    } modifiers[] = {
        {SDLK_LSHIFT, SDLK_RSHIFT, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT, 16, 160, 161},
        {SDLK_LCTRL, SDLK_RCTRL, SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL, 17, 162, 163},
        {SDLK_LALT, SDLK_RALT, SDL_SCANCODE_LALT, SDL_SCANCODE_RALT, 18, 164, 165},
    };
    for (const Modifier& m : modifiers) {
        Key(true, m.leftKey, m.left);
        Drain();
        EXPECT_TRUE(Down(m.generic));
        EXPECT_TRUE(Down(m.leftCode));
        EXPECT_FALSE(Down(m.rightCode));
        // The right key goes down before the left comes up, so the generic code cannot simply be
        // cleared with the first release; it has to follow the side still held.
        Key(true, m.rightKey, m.right);
        Key(false, m.leftKey, m.left);
        Drain();
        EXPECT_FALSE(Down(m.leftCode));
        EXPECT_TRUE(Down(m.rightCode));
        EXPECT_TRUE(Down(m.generic)) << "the other side is still down";
        Key(false, m.rightKey, m.right);
        Drain();
        EXPECT_FALSE(Down(m.rightCode));
        EXPECT_FALSE(Down(m.generic));
    }
}

// The codes are not SDL's button numbers: SDL counts the middle button as 2 and the right one as
// 3, while the table has the right at 2 and the middle at 4.
TEST_F(Keyboard, MouseButtonsAtOneTwoFour) {
    const struct {
        Uint8 button;
        int code;
    } buttons[] = {{SDL_BUTTON_LEFT, 1}, {SDL_BUTTON_RIGHT, 2}, {SDL_BUTTON_MIDDLE, 4}};
    for (const auto& b : buttons) {
        Button(true, b.button);
        Drain();
        EXPECT_TRUE(Down(b.code));
        Button(false, b.button);
        Drain();
        EXPECT_FALSE(Down(b.code));
    }
}

TEST_F(Keyboard, SnapshotChangesWhenTheMessageIsDispatched) {
    Key(true, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    Message message;
    ASSERT_TRUE(PeekMessage(message, true));
    EXPECT_EQ(message.message, msg::KeyDown);
    EXPECT_EQ(message.first, 39u);
    // Taking the message off the queue is not enough; a program that has not dispatched it yet
    // still sees the old state.
    EXPECT_FALSE(Down(39));
    DispatchMessage(message);
    EXPECT_TRUE(Down(39));
}

TEST_F(Keyboard, KeyMessagesAndCharacters) {
    // Alt turns KeyDown into SysKeyDown and Char into SysChar, but Ctrl and Alt together give the
    // plain kinds again. F10 is a system key even without Alt. The modifiers alone report their
    // generic code, 18 or 16, and bring no character.
    struct Case {
        const char* name;
        SDL_Keycode key;
        SDL_Scancode scancode;
        Uint16 mod;
        std::uint32_t message;
        std::uintptr_t first;
        std::uintptr_t character;  // 0: none
        std::uint32_t characterMessage;
    } cases[] = {
        {"plain letter", SDLK_a, SDL_SCANCODE_A, KMOD_NONE, msg::KeyDown, 'A', 'a', msg::Char},
        {"Alt letter", SDLK_a, SDL_SCANCODE_A, KMOD_LALT, msg::SysKeyDown, 'A', 'a', msg::SysChar},
        {"Ctrl+Alt letter", SDLK_a, SDL_SCANCODE_A, KMOD_LALT | KMOD_LCTRL, msg::KeyDown, 'A', 'a',
         msg::Char},
        {"F10", SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, msg::SysKeyDown, 121, 0, 0},
        {"Alt alone", SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, msg::SysKeyDown, 18, 0, 0},
        {"Shift alone", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, msg::KeyDown, 16, 0, 0},
        {"arrow", SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, msg::KeyDown, 38, 0, 0},
        {"digit", SDLK_5, SDL_SCANCODE_5, KMOD_NONE, msg::KeyDown, '5', '5', msg::Char},
    };
    for (const Case& c : cases) {
        // The cases never send a key up, so without this an Alt or Shift from one round would
        // still be held in the next.
        ClearKeyboardState();
        Key(true, c.key, c.scancode, c.mod);
        Message message;
        ASSERT_TRUE(PeekMessage(message, true)) << c.name;
        EXPECT_EQ(message.message, c.message) << c.name;
        EXPECT_EQ(message.first, c.first) << c.name;
        // The character arrives as a message of its own, which is why a second PeekMessage
        // follows.
        TranslateMessage(message);
        DispatchMessage(message);
        Message character;
        if (c.character) {
            ASSERT_TRUE(PeekMessage(character, true)) << c.name;
            EXPECT_EQ(character.message, c.characterMessage) << c.name;
            EXPECT_EQ(character.first, c.character) << c.name;
        }
        // Nothing may be left: a letter brings exactly one character, an arrow none.
        EXPECT_FALSE(PeekMessage(character, true)) << c.name;
    }
    // Shift held gives the capital.
    ClearKeyboardState();
    // Shift goes straight into the table without an event, so the next message taken is the one
    // for B.
    SetKeyState(vk::LShift, true);
    Key(true, SDLK_b, SDL_SCANCODE_B, KMOD_LSHIFT);
    Message message, character;
    ASSERT_TRUE(PeekMessage(message, true));
    TranslateMessage(message);
    ASSERT_TRUE(PeekMessage(character, true));
    EXPECT_EQ(character.first, static_cast<std::uintptr_t>('B'));
}

TEST_F(Keyboard, SynthesizedStateAndPostedKeys) {
    // Setting one side raises the generic code as well, and clearing it takes both away, as with
    // real events.
    SetKeyState(vk::RControl, true);
    EXPECT_TRUE(Down(vk::Control));
    EXPECT_TRUE(Down(vk::RControl));
    SetKeyState(vk::RControl, false);
    EXPECT_FALSE(Down(vk::Control));
    // A posted message reaches the table without an SDL event behind it, and without a window.
    PostMessage(nullptr, msg::KeyDown, 'Z', 0);
    Drain();
    EXPECT_TRUE(Down('Z'));
    std::uint8_t copy[256];
    GetKeyboardState(copy);
    // A held key is marked by the high bit of its byte, 0x80, not by 1.
    EXPECT_EQ(copy['Z'], 0x80);
    ClearKeyboardState();
    EXPECT_FALSE(Down('Z'));
}

TEST_F(Keyboard, FocusLossClearsTheTable) {
    ASSERT_TRUE(testsupport::RegisterTestClass("KeyboardFocus"));
    // The focus event has to name a window, so this test opens a real one.
    WindowHandle window = testsupport::OpenTestWindow("KeyboardFocus");
    ASSERT_NE(window, nullptr);
    ShowWindow(window, show::Normal);
    Drain();
    Key(true, SDLK_LEFT, SDL_SCANCODE_LEFT);
    Key(true, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);
    Button(true, SDL_BUTTON_LEFT);
    Drain();
    EXPECT_TRUE(Down(37));
    EXPECT_TRUE(Down(16));
    EXPECT_TRUE(Down(1));
    WindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST);
    Drain();
    // No release was sent for the arrow, Shift or the mouse button. Their releases may go to
    // another window, and the keys would stay held if losing the focus did not clear them.
    for (int i = 0; i < 256; ++i) EXPECT_FALSE(Down(i)) << i;
}

TEST(KeyMap, GenericModifiers) {
    EXPECT_EQ(GenericModifierFor(160), 16);
    EXPECT_EQ(GenericModifierFor(161), 16);
    EXPECT_EQ(GenericModifierFor(162), 17);
    EXPECT_EQ(GenericModifierFor(165), 18);
    EXPECT_EQ(GenericModifierFor('A'), 0);
    EXPECT_EQ(VirtualKeyFor(SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN), 0);
    // A scancode outside SDL's range gives 0 even though the keycode alone would be a letter, so
    // the range counts before the layout does.
    EXPECT_EQ(VirtualKeyFor(SDLK_a, static_cast<SDL_Scancode>(-5)), 0);
    EXPECT_EQ(VirtualKeyFor(SDLK_a, static_cast<SDL_Scancode>(100000)), 0);
}

}  // namespace
