// The online screens' text wrapped into its field: at spaces, between the
// steps of "Enter: try again · Escape: leave" first, inside a word only when
// the word alone is too wide, never more lines than given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/base/letters.h"

namespace {

std::vector<std::string> Wrap(const char* text, int letters, int maxLines = 4) {
    char lines[4][LetterLineSize];
    const int n =
        WrapLetters(text, letters * LetterAdvance(LetterSize::Menu), LetterSize::Menu, lines, maxLines);
    return std::vector<std::string>(lines, lines + n);
}

TEST(Letters, WrapAtSpacesAndBetweenStepsFirst) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* text;
        int letters;
        Lines expected;
    } cases[] = {
        {"no answer from a host", 30, {"no answer from a host"}},
        {"no answer from a host", 12, {"no answer", "from a host"}},
        {"Enter: try again \xC2\xB7 Escape: leave", 30, {"Enter: try again", "Escape: leave"}},
        {"Enter: try again \xC2\xB7 Escape: leave", 40, {"Enter: try again \xC2\xB7 Escape: leave"}},
        {"[fe80::9468:ff:fef9:e7b9%eth0]:47800", 20, {"[fe80::9468:ff:fef9:", "e7b9%eth0]:47800"}},
        {"one\ntwo", 30, {"one", "two"}},
        {"a b c d e f g h", 1, {"a", "b", "c", "d"}},
        {"", 30, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Wrap(c.text, c.letters), c.expected);
    }
    EXPECT_EQ(LetterCount("a \xC2\xB7 b"), 5);
}

}  // namespace
