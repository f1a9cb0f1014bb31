// Text of the online screens from the letter sheet, and its wrapping.
#include "game/base/letters.h"

#include <cstring>

#include "el/el.h"
#include "game/base/resources.h"

namespace {

// The sheet, loaded at start-up with the other pictures.
int Sheet() { return lettersImage; }

// The next letter's slot in the sheet (32 to 127) and its bytes in the text.
int NextLetter(const char* text, int& bytes) {
    const auto c = static_cast<unsigned char>(text[0]);
    bytes = 1;
    if (c == 0xC2 && static_cast<unsigned char>(text[1]) == 0xB7) {
        bytes = 2;
        return 127;  // the middle dot
    }
    if (c >= 0x80) {
        while ((static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80 && bytes < 4) ++bytes;
        return '?';
    }
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if (c == ';') return ',';
    if (c < 32 || c > 126) return '?';
    return c;
}

}  // namespace

int LetterAdvance(LetterSize size) { return 6 * static_cast<int>(size); }
int LetterLineHeight(LetterSize size) { return 8 * static_cast<int>(size); }

int LetterCount(const char* text) {
    int count = 0;
    for (int bytes = 0; *text != '\0'; text += bytes, ++count) NextLetter(text, bytes);
    return count;
}

namespace {

// Draws text; seat 0 to 3 takes its letters from that seat's coloured row.
void DrawSheetLetters(int x, int y, LetterSize size, int seat, const char* text) {
    const int image = Sheet();
    if (image == 0) return;
    const int advance = LetterAdvance(size), height = LetterLineHeight(size);
    const int top = size == LetterSize::Menu ? 0 : 144;
    const bool coloured = size == LetterSize::Menu && seat >= 0 && seat < 4;
    for (int bytes = 0; *text != '\0'; text += bytes, x += advance) {
        const int c = NextLetter(text, bytes);
        const int slot = c - 32;
        if (slot == 0 || x >= elDraw::ScreenWidth) continue;
        if (coloured && c >= 'A' && c <= 'Z') {
            const int left = (c - 'A') * advance, row = 256 + 24 * seat;
            elDraw::Blit(x, y, image, left, row, left + advance, row + height);
            continue;
        }
        const int left = slot % 16 * advance, row = top + slot / 16 * height;
        elDraw::Blit(x, y, image, left, row, left + advance, row + height);
    }
}

}  // namespace

void DrawLetters(int x, int y, LetterSize size, const char* text) { DrawSheetLetters(x, y, size, -1, text); }

void DrawSeatLetters(int x, int y, int seat, const char* text) {
    DrawSheetLetters(x, y, LetterSize::Menu, seat, text);
}

const char* SeatColourName(int seat) {
    switch (seat) {
    case 0: return "orange";
    case 1: return "sky blue";
    case 2: return "yellow";
    case 3: return "reddish purple";
    default: return "";
    }
}

void DrawLettersCentred(int x, int y, LetterSize size, const char* text) {
    DrawLetters(x - (LetterCount(text) * LetterAdvance(size) - static_cast<int>(size)) / 2, y, size, text);
}

int WrapLetters(const char* text, int width, LetterSize size, char (*lines)[LetterLineSize], int maxLines) {
    int room = width / LetterAdvance(size);
    if (room > LetterLineSize / 2 - 1) room = LetterLineSize / 2 - 1;  // two bytes a letter at most
    if (room < 1) return 0;
    int n = 0;
    const char* p = text;
    while (*p != '\0' && n < maxLines) {
        while (*p == ' ') ++p;
        if (*p == '\0') break;
        // The longest run of whole words that fits in room letters.
        const char* end = p;
        const char* lastBreak = nullptr;
        const char* lastDot = nullptr;  // " · " between two steps: the best place to break
        int letters = 0;
        for (int bytes = 0; *end != '\0' && *end != '\n' && letters < room; end += bytes, ++letters) {
            NextLetter(end, bytes);
            if (end[bytes] == ' ' || end[bytes] == '\0' || end[bytes] == '\n') lastBreak = end + bytes;
            if (bytes == 2 && end > p && end[-1] == ' ' && end[2] == ' ') lastDot = end - 1;
        }
        const bool cut = *end != '\0' && *end != '\n';
        if (cut && lastDot != nullptr)
            end = lastDot;
        else if (cut && *end != ' ' && lastBreak != nullptr)
            end = lastBreak;
        const std::size_t length = static_cast<std::size_t>(end - p);
        std::memcpy(lines[n], p, length);
        lines[n][length] = '\0';
        ++n;
        p = *end == '\n' ? end + 1 : end;
        if (cut && end == lastDot) p += 3;  // " ·" left out; the space after it is skipped below
    }
    return n;
}

void DrawYouLabel(int x, int y, int seat) {
    const int image = Sheet();
    if (image == 0 || seat < 0 || seat > 3) return;
    elDraw::Blit(x, y, image, 320, 40 * seat, 320 + YouLabelWidth, 40 * seat + YouLabelHeight);
}
