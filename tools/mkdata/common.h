// Shared pieces of the data builder: text sources, RGB images, BMP output,
// the pixel font, and the builders of each kind of data file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mkdata {

// Stops the build with a message naming the source of the fault.
[[noreturn]] void Fail(const std::string& message);

// The lines of a text source without ';' comments, trailing blanks and empty lines.
struct SourceLine {
    int number;
    std::string text;
};
std::vector<SourceLine> ReadSource(const std::string& path);
std::vector<std::string> Words(const std::string& text);
int ToInt(const std::string& word, const std::string& where);

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};
Rgb Mix(Rgb a, Rgb b, double t);  // t = 0 gives a, 1 gives b

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    Image() = default;
    Image(int w, int h, Rgb fill = {});
    void Set(int x, int y, Rgb c);
    Rgb Get(int x, int y) const;
    void Fill(int left, int top, int right, int bottom, Rgb c);
    void Paste(const Image& source, int x, int y);
};
void WriteBmp(const Image& image, const std::string& path);

class Font {
public:
    void Load(const std::string& path);
    // Width in pixels of a text at a scale (no trailing gap).
    int TextWidth(const std::string& text, int scale) const;
    int TextHeight(int scale) const { return 7 * scale; }
    bool Has(char c) const { return c >= 0 && !glyphs_[static_cast<unsigned char>(c)].empty(); }
    void Draw(Image& image, int x, int y, const std::string& text, int scale, Rgb colour) const {
        Draw(image, x, y, text, scale, scale, colour);
    }
    // Separate horizontal and vertical scales give condensed or wide letters.
    void Draw(Image& image, int x, int y, const std::string& text, int scaleX, int scaleY, Rgb colour) const;
    // Text with a one-scale-unit outline around every stroke.
    void DrawOutlined(Image& image, int x, int y, const std::string& text, int scale, Rgb colour,
                      Rgb outline) const;

private:
    std::vector<std::string> glyphs_[128];
};

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
void PutU16(std::vector<std::uint8_t>& out, unsigned value);
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value);

struct Palette {
    Rgb player[4];
    Rgb outline, visor, glint, flameCore, flame;
};
Palette ReadPlayers(const std::string& path);

void BuildMaps(const std::string& assets, const std::string& out);
void BuildSprites(const std::string& assets, const std::string& out, const Palette& palette);
void BuildTiles(const std::string& assets, const std::string& out);
void BuildPictures(const std::string& assets, const std::string& out, const Font& font,
                   const Palette& palette);
void BuildMusic(const std::string& scorePath, const std::string& midiPath);
void BuildSound(const std::string& sourcePath, const std::string& wavPath);
// The window icons icon.bmp (the game) and keytool-icon.bmp.
void BuildIcons(const std::string& out);

}  // namespace mkdata
