/*
 * Checks the text KeyName gives for a key code: chosen boundary codes first, then the whole range
 * 0 to 255 against tables rebuilt here, then the one-character and out-of-range results.
 * One-character results share a buffer that a later call changes, so the tests compare or copy a
 * result before they ask for the next. The overwrite test alone keeps a pointer across calls, to
 * pin that sharing down.
 */
#include <gtest/gtest.h>

#include <string>

#include "keytool/key_name.h"

namespace {

struct NameCase {
    int code;
    const char* name;
};

// Every range boundary of the four tables and the single names, with their neighbours.
const NameCase nameCases[] = {
    {0, "0x00"},
    {1, "VK_LBUTTON"},
    {2, "VK_RBUTTON"},
    {4, "VK_MBUTTON"},
    {5, "0x05"},
    {10, "0x0a"},
    {11, "0x0b"},
    {13, "VK_ENTER"},
    {14, "0x0e"},
    {15, "0x0f"},
    {16, "VK_SHIFT"},
    {17, "VK_CONTROL"},
    {18, "VK_MENU"},
    {21, "VK_KANA"},
    {26, "0x1a"},
    {27, "VK_ESCAPE"},
    {29, "VK_NONCONVERT"},
    {31, "VK_MODECHANGE"},
    {32, "VK_SPACE"},
    {37, "VK_LEFT"},
    {40, "VK_DOWN"},
    {46, "VK_DELETE"},
    {47, "VK_HELP"},
    {48, "0"},
    {57, "9"},
    {58, ":"},
    {64, "@"},
    {65, "A"},
    {90, "Z"},
    {91, "VK_LWIN"},
    {93, "VK_APPS"},
    {94, "0x5e"},
    {95, "0x5f"},
    {96, "VK_NUMPAD0"},
    {105, "VK_NUMPAD9"},
    {106, "VK_MULTIPLY"},
    {111, "VK_DIVIDE"},
    {112, "VK_F1"},
    {121, "VK_F10"},
    {135, "VK_F24"},
    {136, "0x88"},
    {137, "0x89"},
    {144, "VK_NUMLOCK"},
    {145, "VK_SCROLL"},
    {186, ":"},
    {187, ";"},
    {191, "?"},
    {192, "@"},
    {219, "["},
    {220, "\\"},
    {221, "]"},
    {222, "^"},
    {223, "-"},
    {224, "'"},
    {226, "_"},
};

TEST(KeyName, NamesOfEveryTableAndItsBoundaries) {
    for (const NameCase& c : nameCases) EXPECT_STREQ(KeyName(c.code), c.name) << "code " << c.code;
}

// The four tables written out whole, every code 0 to 255 against them: a
// swapped or shifted entry anywhere shows.
TEST(KeyName, EveryCodeFrom0To255) {
    // Indexed by the code itself, 0 to 47. Codes without a key name hold their own value in hex,
    // so 26 gives "0x1a".
    const char* const tableA[48] = {
        "0x00",       "VK_LBUTTON",    "VK_RBUTTON",  "VK_CANCEL",     "VK_MBUTTON", "0x05",     "0x06",
        "0x07",       "VK_BACK",       "VK_TAB",      "0x0a",          "0x0b",       "VK_CLEAR", "VK_ENTER",
        "0x0e",       "0x0f",          "VK_SHIFT",    "VK_CONTROL",    "VK_MENU",    "VK_PAUSE", "VK_CAPITAL",
        "VK_KANA",    "0x16",          "VK_JUNJA",    "VK_FINAL",      "VK_KANJI",   "0x1a",     "VK_ESCAPE",
        "VK_CONVERT", "VK_NONCONVERT", "VK_ACCEPT",   "VK_MODECHANGE", "VK_SPACE",   "VK_PRIOR", "VK_NEXT",
        "VK_END",     "VK_HOME",       "VK_LEFT",     "VK_UP",         "VK_RIGHT",   "VK_DOWN",  "VK_SELECT",
        "VK_PRINT",   "VK_EXECUTE",    "VK_SNAPSHOT", "VK_INSERT",     "VK_DELETE",  "VK_HELP"};
    // Covers codes 91 to 137 at index code - 91. The five literals fill 0 to 4 and the loops fill
    // the rest: VK_NUMPAD0 at 5 is code 96, VK_MULTIPLY at 15 is 106, VK_F1 at 21 is 112.
    std::string tableB[47] = {"VK_LWIN", "VK_RWIN", "VK_APPS", "0x5e", "0x5f"};
    for (int i = 0; i < 10; ++i) tableB[5 + i] = "VK_NUMPAD" + std::to_string(i);
    const char* const keypad[6] = {"VK_MULTIPLY", "VK_ADD",     "VK_SEPARATOR",
                                   "VK_SUBTRACT", "VK_DECIMAL", "VK_DIVIDE"};
    for (int i = 0; i < 6; ++i) tableB[15 + i] = keypad[i];
    for (int i = 0; i < 24; ++i) tableB[21 + i] = "VK_F" + std::to_string(i + 1);
    tableB[45] = "0x88";
    tableB[46] = "0x89";
    const char* const tableC[7] = {":", ";", "<", "=", ">", "?", "@"};
    const char* const tableD[6] = {"[", "\\", "]", "^", "-", "'"};
    for (int code = 0; code < 256; ++code) {
        // The default for a code in no range below: 65 stays "A". The ranges do not overlap, so
        // one branch at most replaces it.
        std::string expected(1, static_cast<char>(code));  // one character of its own
        if (code <= 47)
            expected = tableA[code];
        else if (code >= 91 && code <= 137)
            expected = tableB[code - 91];
        else if (code == 144)
            expected = "VK_NUMLOCK";
        else if (code == 145)
            expected = "VK_SCROLL";
        else if (code >= 186 && code <= 192)
            expected = tableC[code - 186];
        else if (code >= 219 && code <= 224)
            expected = tableD[code - 219];
        else if (code == 226)
            expected = "_";
        // The std::string makes this a comparison of text; two bare pointers would compare
        // addresses.
        EXPECT_EQ(std::string(KeyName(code)), expected) << "code " << code;
    }
}

// Codes next to the tables and every other unnamed code give their own single byte.
TEST(KeyName, UnnamedCodesGiveOneCharacter) {
    const int codes[] = {138, 140, 143, 146, 185, 193, 218, 225, 227, 236, 255};
    for (int code : codes) {
        // Copied at once, because the next call reuses the buffer.
        const std::string name = KeyName(code);
        ASSERT_EQ(name.size(), 1u) << "code " << code;
        // Where char is signed, byte 255 would read as -1, so it goes through unsigned char before
        // the comparison.
        EXPECT_EQ(static_cast<unsigned char>(name[0]), code);
    }
}

TEST(KeyName, SecondOneCharacterResultOverwritesTheFirst) {
    const char* first = KeyName(65);
    EXPECT_STREQ(first, "A");
    const char* second = KeyName(66);
    EXPECT_STREQ(second, "B");
    // Compares the addresses: both results are the same buffer, which is why first now reads "B".
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "B");
    // A fixed name in between clears the buffer.
    KeyName(13);
    EXPECT_STREQ(first, "");
}

TEST(KeyName, CodesOutsideTheKeyRangeSayNoKey) {
    // The nearest codes on either side, -1 and 256, and both ends of int. The lowest int is
    // written as a subtraction because 2147483648 does not fit in an int literal.
    const int codes[] = {-128, -1, 256, 1000, -2147483647 - 1, 2147483647};
    for (int code : codes) EXPECT_STREQ(KeyName(code), KeyNameNone) << "code " << code;
    EXPECT_STREQ(KeyNameNone, "(none)");
}

}  // namespace
