// The warning box's line breaking, over a measure of 10 pixels a byte.
#include "el/text_wrap.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

int TenPerByte(const std::string& line) { return static_cast<int>(line.size()) * 10; }

TEST(TextWrap, LinesFitTheWidthAndKeepEveryCharacter) {
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"short", 100, {"short"}},
        {"one two three", 70, {"one two", "three"}},
        {"one two three", 130, {"one two three"}},
        {"abcdefghij", 40, {"abcd", "efgh", "ij"}},
        {"a abcdefghij", 40, {"a ab", "cdef", "ghij"}},
        {"first\nsecond line", 200, {"first", "second line"}},
        {"", 100, {""}},
        // Never inside a UTF-8 sequence: "é" is two bytes, 20 pixels.
        {"\xc3\xa9\xc3\xa9\xc3\xa9", 30, {"\xc3\xa9", "\xc3\xa9", "\xc3\xa9"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = el::WrapText(c.text, c.width, TenPerByte);
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

TEST(TextWrap, ACharacterWiderThanTheLineStillGetsOne) {
    EXPECT_EQ(el::WrapText("ab", 5, TenPerByte), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
