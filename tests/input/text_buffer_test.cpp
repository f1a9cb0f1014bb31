// CTextBuffer: texts, appended numbers and the 1023-character cut.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/input/text_buffer.h"

TEST(TextBuffer, Operations) {
    CTextBuffer t;
    EXPECT_STREQ(t.Text(), "");
    EXPECT_EQ(t.Length(), 0);
    t.Set("key");
    t.AppendNumber(7);
    EXPECT_STREQ(t.Text(), "key7");
    EXPECT_EQ(t.Length(), 4);
    t.Set("PLAYER");
    t.AppendNumber(-128);
    EXPECT_STREQ(t.Text(), "PLAYER-128");
    EXPECT_EQ(t.Length(), 10);
    t.AppendNumber(-2147483647 - 1);
    EXPECT_STREQ(t.Text(), "PLAYER-128-2147483648");
    t.Set("x");  // replaces whatever was appended
    EXPECT_STREQ(t.Text(), "x");
    EXPECT_EQ(t.Length(), 1);

    // Over-long texts are cut at 1023 characters, never overrun.
    const std::string longText(3000, 'a');
    t.Set(longText.c_str());
    EXPECT_EQ(t.Length(), 1023);
    t.AppendNumber(12345);
    EXPECT_EQ(t.Length(), 1023);
    EXPECT_EQ(std::strlen(t.Text()), 1023u);
    t.Set(t.Text() + 1000);  // a source inside the buffer itself
    EXPECT_EQ(t.Length(), 23);
}
