// A fixed text of at most 1023 characters for building short names.
#pragma once
#include <cstdint>

class CTextBuffer {
public:
    CTextBuffer();
    void Set(const char* source);
    void AppendNumber(std::int32_t n);
    const char* Text() const { return text; }
    std::int32_t Length() const { return length; }

private:
    char text[1024];
    std::int32_t length;
};
