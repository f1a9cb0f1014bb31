// The data builder's shared pieces: text sources, images, BMP output and the pixel font.
#include "tools/mkdata/common.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace mkdata {

// Turns the builder's text sources into pixels and files. ReadSource and Words cut a source into
// numbered lines and words, from which Font::Load builds its glyph table and ReadPlayers its
// palette. Drawing goes through Image::Set, so whatever falls outside an image is clipped there,
// and WriteBmp serialises the finished picture in memory before WriteFile stores it. Errors take
// one route: Fail prints the message and exits with status 1, so callers carry on without a return
// value to check. A Font must be loaded before it draws.
void Fail(const std::string& message) {
    std::fprintf(stderr, "mkdata: %s\n", message.c_str());
    std::exit(1);
}

std::vector<SourceLine> ReadSource(const std::string& path) {
    std::ifstream in(path);
    if (!in) Fail("cannot read " + path);
    std::vector<SourceLine> lines;
    std::string text;
    // Counts skipped lines too, so that an error message gives the line's place in the file.
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        // Only a semicolon in the first column starts a comment; this is tested before trimming,
        // and leading blanks are kept.
        if (!text.empty() && text[0] == ';') continue;
        // Dropping '\r' lets files with CRLF line ends read the same, which matters to Font::Load
        // because it checks exact row lengths.
        while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\t'))
            text.pop_back();
        if (text.empty()) continue;
        lines.push_back({number, text});
    }
    return lines;
}

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

int ToInt(const std::string& word, const std::string& where) {
    char* end = nullptr;
    long v = std::strtol(word.c_str(), &end, 10);
    // strtol stops at the first character it can't use, so "12x" leaves end on the x and is
    // refused. An empty word would pass that test, hence its own check.
    if (word.empty() || *end != '\0') Fail(where + ": not a number: " + word);
    return static_cast<int>(v);
}

// Blends from a at t = 0 to b at t = 1. Adding 0.5 before the cast rounds to the nearest level: 10
// and 20 at t = 0.25 give 12.5, stored as 13.
Rgb Mix(Rgb a, Rgb b, double t) {
    auto m = [t](int x, int y) { return static_cast<std::uint8_t>(x + (y - x) * t + 0.5); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

Image::Image(int w, int h, Rgb fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}

void Image::Set(int x, int y, Rgb c) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<size_t>(y) * width + x] = c;
}

Rgb Image::Get(int x, int y) const {
    // Reading outside the image gives a default Rgb rather than failing.
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    return pixels[static_cast<size_t>(y) * width + x];
}

// The right and bottom edges are exclusive, so an empty or reversed range paints nothing.
void Image::Fill(int left, int top, int right, int bottom, Rgb c) {
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) Set(x, y, c);
}

// Copies every source pixel, background included; no colour counts as transparent.
void Image::Paste(const Image& source, int x, int y) {
    for (int sy = 0; sy < source.height; ++sy)
        for (int sx = 0; sx < source.width; ++sx) Set(x + sx, y + sy, source.Get(sx, sy));
}

void PutU16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(value & 0xFF);
    out.push_back((value >> 8) & 0xFF);
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) Fail("cannot write " + path);
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) Fail("cannot write " + path);
    // Buffered bytes may reach the disk only on closing, so a full disk can first show up here.
    if (std::fclose(f) != 0) Fail("cannot write " + path);
}

// 24-bit bottom-up BMP with rows padded to four bytes.
void WriteBmp(const Image& image, const std::string& path) {
    // Rounds up to a multiple of four: a width of 5 needs 15 bytes and gets 16, one of them
    // padding.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(image.width) * 3 + 3) & ~3u;
    const std::uint32_t dataBytes = rowBytes * image.height;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    // The pixels start after 54 bytes of headers, 14 for the file and 40 for the picture.
    PutU32(out, 54 + dataBytes);
    PutU32(out, 0);
    PutU32(out, 54);
    PutU32(out, 40);
    PutU32(out, image.width);
    PutU32(out, image.height);
    PutU16(out, 1);
    PutU16(out, 24);
    PutU32(out, 0);
    PutU32(out, dataBytes);
    PutU32(out, 2835);
    PutU32(out, 2835);
    PutU32(out, 0);
    PutU32(out, 0);
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            Rgb c = image.Get(x, y);
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        for (std::uint32_t pad = image.width * 3; pad < rowBytes; ++pad) out.push_back(0);
    }
    WriteFile(path, out);
}

void Font::Load(const std::string& path) {
    auto lines = ReadSource(path);
    for (size_t i = 0; i < lines.size(); ++i) {
        auto words = Words(lines[i].text);
        // Lines outside a glyph block that aren't a two-word "glyph" header are skipped silently.
        if (words.size() != 2 || words[0] != "glyph") continue;
        const std::string& name = words[1];
        // Two glyphs have names: the blank, and the middle dot (kept in slot 127).
        const bool named = name == "space" || name == "middot";
        unsigned char c = name == "space"    ? ' '
                          : name == "middot" ? 127
                                             : static_cast<unsigned char>(name[0]);
        if (!named && name.size() != 1) Fail(path + ": bad glyph name " + name);
        if (c >= 128) Fail(path + ": bad glyph " + name);
        std::vector<std::string> rows;
        for (int r = 1; r <= 7; ++r) {
            // Rows are counted after ReadSource has trimmed and dropped lines, so a row's empty
            // cells need a visible character; trailing spaces would shorten it.
            if (i + r >= lines.size() || lines[i + r].text.size() != 5)
                Fail(path + ": glyph " + name + " needs 7 rows of 5 cells");
            rows.push_back(lines[i + r].text);
        }
        glyphs_[c] = rows;
        // Steps over the seven rows; the loop's own increment then reaches the next header.
        i += 7;
    }
}

int Font::TextWidth(const std::string& text, int scale) const {
    if (text.empty()) return 0;
    // Each character advances six cells, five of glyph and one of gap, and the last gap is taken
    // off: three characters at scale 2 give 36 - 2 = 34.
    return static_cast<int>(text.size()) * 6 * scale - scale;
}

void Font::Draw(Image& image, int x, int y, const std::string& text, int scaleX, int scaleY,
                Rgb colour) const {
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // A space needs a glyph too, as a missing one ends the build.
        if (c >= 128 || glyphs_[c].empty()) Fail(std::string("the font has no glyph for '") + text[i] + "'");
        const auto& rows = glyphs_[c];
        const int gx = x + static_cast<int>(i) * 6 * scaleX;
        for (int r = 0; r < 7; ++r)
            for (int col = 0; col < 5; ++col)
                if (rows[r][col] == '#')
                    image.Fill(gx + col * scaleX, y + r * scaleY, gx + (col + 1) * scaleX,
                               y + (r + 1) * scaleY, colour);
    }
}

void Font::DrawOutlined(Image& image, int x, int y, const std::string& text, int scale, Rgb colour,
                        Rgb outline) const {
    // Must be at least 1, since it is also the step of the loops below. Scales 1 to 3 give 1,
    // scale 4 gives 2.
    const int o = scale > 2 ? scale / 2 : 1;
    for (int dy = -o; dy <= o; dy += o)
        for (int dx = -o; dx <= o; dx += o)
            if (dx != 0 || dy != 0) Draw(image, x + dx, y + dy, text, scale, outline);
    // Drawn last so that it covers the eight shifted copies, which reach o pixels beyond the text
    // on each side.
    Draw(image, x, y, text, scale, colour);
}

Palette ReadPlayers(const std::string& path) {
    Palette p;
    bool seen[4] = {};
    auto colour = [&](const std::vector<std::string>& w, size_t at, const SourceLine& line) {
        if (w.size() < at + 3) Fail(path + ":" + std::to_string(line.number) + ": needs red green blue");
        std::string where = path + ":" + std::to_string(line.number);
        return Rgb{static_cast<std::uint8_t>(ToInt(w[at], where)),
                   static_cast<std::uint8_t>(ToInt(w[at + 1], where)),
                   static_cast<std::uint8_t>(ToInt(w[at + 2], where))};
    };
    for (const auto& line : ReadSource(path)) {
        auto w = Words(line.text);
        if (w[0] == "outline")
            p.outline = colour(w, 1, line);
        else if (w[0] == "visor")
            p.visor = colour(w, 1, line);
        else if (w[0] == "glint")
            p.glint = colour(w, 1, line);
        else if (w[0] == "flame-core")
            p.flameCore = colour(w, 1, line);
        else if (w[0] == "flame")
            p.flame = colour(w, 1, line);
        else {
            // Any other first word has to be a player number, so a misspelt colour name stops here
            // as "not a number".
            int i = ToInt(w[0], path);
            if (i < 0 || i > 3) Fail(path + ": player must be 0 to 3");
            p.player[i] = colour(w, 1, line);
            seen[i] = true;
        }
    }
    // Only the player colours are required; a named colour that is absent keeps the Palette's
    // initial value.
    for (bool s : seen)
        if (!s) Fail(path + ": every player 0 to 3 needs a colour");
    return p;
}

}  // namespace mkdata
