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

// Codes next to the tables and every other unnamed code give their own single byte.
TEST(KeyName, UnnamedCodesGiveOneCharacter) {
    const int codes[] = {138, 140, 143, 146, 185, 193, 218, 225, 227, 236, 255};
    for (int code : codes) {
        const std::string name = KeyName(code);
        ASSERT_EQ(name.size(), 1u) << "code " << code;
        EXPECT_EQ(static_cast<unsigned char>(name[0]), code);
    }
}

TEST(KeyName, SecondOneCharacterResultOverwritesTheFirst) {
    const char* first = KeyName(65);
    EXPECT_STREQ(first, "A");
    const char* second = KeyName(66);
    EXPECT_STREQ(second, "B");
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "B");
    // A fixed name in between clears the buffer.
    KeyName(13);
    EXPECT_STREQ(first, "");
}

TEST(KeyName, CodesOutsideTheKeyRangeSayNoKey) {
    const int codes[] = {-128, -1, 256, 1000, -2147483647 - 1, 2147483647};
    for (int code : codes) EXPECT_STREQ(KeyName(code), KeyNameNone) << "code " << code;
    EXPECT_STREQ(KeyNameNone, "(none)");
}

}  // namespace
