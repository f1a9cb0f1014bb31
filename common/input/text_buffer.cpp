// CTextBuffer: setting and appending to the fixed 1023-character text.
#include "common/input/text_buffer.h"

#include <cstdio>
#include <cstring>

CTextBuffer::CTextBuffer() : text{}, length(0) {}

void CTextBuffer::Set(const char* source) {
    if (source == nullptr) source = "";
    // A source that overlaps text is copied through a second buffer.
    char copy[sizeof(text)] = {};
    std::snprintf(copy, sizeof(copy), "%s", source);
    std::memcpy(text, copy, sizeof(text));
    length = static_cast<std::int32_t>(std::strlen(text));
}

void CTextBuffer::AppendNumber(std::int32_t n) {
    char old[sizeof(text)] = {};
    std::memcpy(old, text, sizeof(text));
    // The caller keeps names short; a text that would not fit is cut at 1023.
    if (std::snprintf(text, sizeof(text), "%s%d", old, static_cast<int>(n)) < 0) text[0] = '\0';
    length = static_cast<std::int32_t>(std::strlen(text));
}
