// Breaks a text into lines that fit a width, for the warning box.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace el {

// Lines of the text no wider than maxWidth by measure (pixels of a line):
// broken at spaces, and inside a word only where the word alone is too wide
// (never inside a UTF-8 sequence). Newlines in the text always break.
std::vector<std::string> WrapText(const std::string& text, int maxWidth,
                                  const std::function<int(const std::string&)>& measure);

}  // namespace el
