// Greedy line breaking over a measured width.
#include "el/text_wrap.h"

namespace el {
namespace {

// Length of the UTF-8 sequence starting at byte c (1 for a stray byte).
std::size_t SequenceLength(unsigned char c) {
    if (c >= 0xF0 && c < 0xF8) return 4;
    // Bytes 0xF8 to 0xFF miss the test above and end here as 1, so they count as stray bytes too.
    if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0) return 2;
    return 1;
}

// Appends a word wider than the line, character by character, to lines;
// the rest that fits stays in line.
void BreakWord(const std::string& word, int maxWidth, const std::function<int(const std::string&)>& measure,
               std::vector<std::string>& lines, std::string& line) {
    for (std::size_t i = 0; i < word.size();) {
        std::size_t n = SequenceLength(static_cast<unsigned char>(word[i]));
        // A sequence cut off by the end of the word is shortened to the bytes left, so i ends
        // exactly at word.size().
        if (i + n > word.size()) n = word.size() - i;
        std::string longer = line + word.substr(i, n);
        // An empty line takes its character unmeasured: a character wider than maxWidth gets a
        // line to itself instead of an empty line before it. The space WrapParagraph put before
        // the word is trimmed if no character fits behind it.
        if (!line.empty() && measure(longer) > maxWidth) {
            while (!line.empty() && line.back() == ' ') line.pop_back();
            if (!line.empty()) lines.push_back(line);
            line = word.substr(i, n);
        } else {
            line = std::move(longer);
        }
        i += n;
    }
}

// With one pixel per byte and maxWidth 5, "ab cdefghi" gives "ab cd" and "efghi": the long word
// starts on the line already begun. Runs of spaces shrink to one.
void WrapParagraph(const std::string& text, int maxWidth,
                   const std::function<int(const std::string&)>& measure, std::vector<std::string>& lines) {
    std::string line;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        start = end + 1;
        if (word.empty()) continue;
        const std::string joined = line.empty() ? word : line + " " + word;
        if (measure(joined) <= maxWidth) {
            line = joined;
        } else if (measure(word) <= maxWidth) {
            if (!line.empty()) lines.push_back(line);
            line = word;
        } else {
            if (!line.empty()) line += ' ';
            BreakWord(word, maxWidth, measure, lines, line);
        }
    }
    // Pushed even when empty, so a blank paragraph keeps its line and WrapText gives at least one.
    lines.push_back(line);
}

}  // namespace

std::vector<std::string> WrapText(const std::string& text, int maxWidth,
                                  const std::function<int(const std::string&)>& measure) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        // A newline at the very end leaves one more, empty paragraph: "a\n" gives "a" and "".
        const std::size_t end = text.find('\n', start);
        WrapParagraph(text.substr(start, end == std::string::npos ? std::string::npos : end - start),
                      maxWidth, measure, lines);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace el
