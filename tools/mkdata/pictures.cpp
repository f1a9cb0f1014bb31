// Title backdrop, label sheets, pointer, trail square, explosion, map-select
// banner and the random-map picture.
#include <cmath>
#include <map>

#include "tools/mkdata/common.h"

namespace mkdata {

namespace {

const Rgb Black{0, 0, 0};
const Rgb KeyGreen{0, 255, 0};
const Rgb Panel{24, 28, 54};

// Room between a label's text and the outer edge of its panel, on every
// side: 2 pixels clear, the 2-pixel frame, then at least 6 pixels of panel.
constexpr int LabelMargin = 10;

// Where a label's panel sits in its region: the whole region, its left
// <width> pixels, or <width> pixels in its middle.
enum class PanelPlace { Whole, Left, Centred };

// A label: a dark panel in its region (2 pixels clear all round, so stacked
// labels stay apart) with its text centred in it. The rest of the region
// stays clear.
void DrawLabel(Image& image, const Font& font, int left, int top, int right, int bottom, int scale,
               PanelPlace place, int panelWidth, Rgb colour, const std::string& text,
               const std::string& where) {
    if (place != PanelPlace::Whole) {
        if (panelWidth < 1 || panelWidth > right - left) Fail(where + ": panel wider than its region");
        if (place == PanelPlace::Centred) left += (right - left - panelWidth) / 2;
        right = left + panelWidth;
    }
    const int w = font.TextWidth(text, scale), h = font.TextHeight(scale);
    if (w + 2 * LabelMargin > right - left || h + 2 * LabelMargin > bottom - top)
        Fail(where + ": \"" + text + "\" leaves no margin in its panel");
    image.Fill(left + 2, top + 2, right - 2, bottom - 2, Mix(Panel, colour, 0.45));
    image.Fill(left + 4, top + 4, right - 4, bottom - 4, Panel);
    const int x = left + (right - left - w) / 2, y = top + (bottom - top - h) / 2;
    font.Draw(image, x + scale / 2 + 1, y + scale / 2 + 1, text, scale, scale, Mix(Panel, Black, 0.5));
    font.Draw(image, x, y, text, scale, scale, colour);
}

struct Sheet {
    Image image;
    Rgb clear;
};

void BuildLabels(const std::string& assets, const std::string& out, const Font& font,
                 const Palette& palette) {
    const std::string path = assets + "/pictures/labels.txt";
    std::map<std::string, Rgb> colours;
    for (int p = 0; p < 4; ++p) colours["player" + std::to_string(p)] = palette.player[p];
    // Flats are drawn with black transparent, 2D objects with pure green.
    std::map<std::string, Sheet> sheets = {{"menu.bmp", {Image(256, 192, Black), Black}},
                                           {"sub.bmp", {Image(512, 512, Black), Black}},
                                           {"stageselect.bmp", {Image(474, 75, KeyGreen), KeyGreen}}};
    for (const auto& line : ReadSource(path)) {
        auto w = Words(line.text);
        const std::string where = path + ":" + std::to_string(line.number);
        if (w[0] == "colour" && w.size() >= 5) {
            colours[w[1]] = {static_cast<std::uint8_t>(ToInt(w[2], where)),
                             static_cast<std::uint8_t>(ToInt(w[3], where)),
                             static_cast<std::uint8_t>(ToInt(w[4], where))};
            continue;
        }
        if (w.size() < 8) Fail(where + ": expected picture, rectangle, scale, colour and text");
        auto sheet = sheets.find(w[0]);
        if (sheet == sheets.end()) Fail(where + ": unknown picture " + w[0]);
        auto colour = colours.find(w[6]);
        if (colour == colours.end()) Fail(where + ": unknown colour " + w[6]);
        size_t first = 7;
        PanelPlace place = PanelPlace::Whole;
        int panelWidth = 0;
        for (const auto& [prefix, kind] :
             {std::pair<std::string, PanelPlace>{"width=", PanelPlace::Left},
              std::pair<std::string, PanelPlace>{"centred=", PanelPlace::Centred}}) {
            if (w[7].rfind(prefix, 0) == 0) {
                panelWidth = ToInt(w[7].substr(prefix.size()), where);
                place = kind;
                first = 8;
            }
        }
        if (first >= w.size()) Fail(where + ": no text");
        std::string text;
        for (size_t i = first; i < w.size(); ++i) text += (i > first ? " " : "") + w[i];
        // One scale across and down: every label keeps the font's shape.
        const int scale = ToInt(w[5], where);
        if (scale < 1) Fail(where + ": scales are 1 or more");
        const int left = ToInt(w[1], where), top = ToInt(w[2], where), right = ToInt(w[3], where),
                  bottom = ToInt(w[4], where);
        Image& image = sheet->second.image;
        if (left < 0 || top < 0 || right > image.width || bottom > image.height || left >= right ||
            top >= bottom)
            Fail(where + ": region outside " + w[0]);
        DrawLabel(image, font, left, top, right, bottom, scale, place, panelWidth, colour->second, text,
                  where);
    }
    for (const auto& [name, sheet] : sheets) WriteBmp(sheet.image, out + "/" + name);
}

void BuildCursor(const std::string& assets, const std::string& out) {
    const std::string path = assets + "/pictures/cursor.txt";
    std::map<char, Rgb> colours = {{'.', Black}};
    std::vector<std::string> rows;
    for (const auto& line : ReadSource(path)) {
        auto w = Words(line.text);
        if (w[0] == "colour" && w.size() >= 5 && w[1].size() == 1)
            colours[w[1][0]] = {static_cast<std::uint8_t>(ToInt(w[2], path)),
                                static_cast<std::uint8_t>(ToInt(w[3], path)),
                                static_cast<std::uint8_t>(ToInt(w[4], path))};
        else
            rows.push_back(line.text);
    }
    if (rows.empty()) Fail(path + ": no pixels");
    Image image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < image.height; ++y) {
        if (static_cast<int>(rows[y].size()) != image.width) Fail(path + ": rows differ in length");
        for (int x = 0; x < image.width; ++x) {
            auto it = colours.find(rows[y][x]);
            if (it == colours.end()) Fail(path + ": unknown cell");
            image.Set(x, y, it->second);
        }
    }
    WriteBmp(image, out + "/cursor.bmp");
}

// The trail square: a raised grey stone, plainly an obstacle but unlike the wall.
void BuildTrailSquare(const std::string& out) {
    Image image(32, 32, {140, 140, 146});
    image.Fill(0, 0, 32, 2, {200, 200, 206});
    image.Fill(0, 0, 2, 32, {200, 200, 206});
    image.Fill(0, 30, 32, 32, {78, 78, 86});
    image.Fill(30, 0, 32, 32, {78, 78, 86});
    image.Fill(9, 9, 23, 23, {112, 112, 120});
    image.Fill(11, 11, 21, 21, {156, 156, 162});
    WriteBmp(image, out + "/gomi.bmp");
}

// The explosion, drawn additively: black adds nothing, the core burns white.
void BuildExplosion(const std::string& out) {
    Image image(32, 32, Black);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double dx = x - 15.5, dy = y - 15.5;
            const double d = std::sqrt(dx * dx + dy * dy);
            const double a = std::atan2(dy, dx);
            const double reach = 10.0 + 5.0 * std::pow(std::fabs(std::cos(4.0 * a)), 6.0);
            if (d > reach) continue;
            const double t = d / reach;
            Rgb c = t < 0.25  ? Mix({255, 255, 235}, {255, 230, 110}, t / 0.25)
                    : t < 0.6 ? Mix({255, 230, 110}, {250, 130, 30}, (t - 0.25) / 0.35)
                              : Mix({250, 130, 30}, {90, 20, 8}, (t - 0.6) / 0.4);
            if (c.r == 0 && c.g == 0 && c.b == 0) c = {1, 1, 1};
            image.Set(x, y, c);
        }
    WriteBmp(image, out + "/bom.bmp");
}

void BuildRandomPicture(const std::string& out, const Font& font) {
    Image image(113, 113, {0, 255, 0});
    image.Fill(0, 0, 113, 113, {150, 156, 200});
    image.Fill(3, 3, 110, 110, {30, 34, 66});
    const std::string q = "?";
    font.Draw(image, (113 - font.TextWidth(q, 8)) / 2 + 2, 16 + 2, q, 8, {10, 12, 26});
    font.Draw(image, (113 - font.TextWidth(q, 8)) / 2, 16, q, 8, {255, 214, 64});
    const std::string word = "RANDOM";
    font.Draw(image, (113 - font.TextWidth(word, 2)) / 2, 86, word, 2, {236, 238, 250});
    WriteBmp(image, out + "/random.bmp");
}

// Full-screen backdrop: a dark arena floor with faint trails in the player
// colours running round its edge, the game's name at the top, and a plain
// calm field in the middle where every menu item is drawn half transparent.
void BuildTitle(const std::string& out, const Font& font, const Palette& palette) {
    // The field: everything the menu items cover, with room to spare.
    constexpr int FieldLeft = 34, FieldTop = 104, FieldRight = 606, FieldBottom = 446;
    Image image(640, 480);
    for (int y = 0; y < 480; ++y) {
        const Rgb row = Mix({8, 10, 26}, {20, 16, 42}, y / 479.0);
        for (int x = 0; x < 640; ++x) {
            const bool seam = x % 32 == 0 || y % 32 == 0;
            image.Set(x, y, seam ? Mix(row, {60, 64, 110}, 0.35) : row);
        }
    }
    for (int y = FieldTop; y < FieldBottom; ++y) {
        const Rgb row = Mix({12, 13, 32}, {18, 16, 40}, double(y - FieldTop) / (FieldBottom - FieldTop));
        for (int x = FieldLeft; x < FieldRight; ++x) {
            const bool edge = x == FieldLeft || x == FieldRight - 1 || y == FieldTop || y == FieldBottom - 1;
            image.Set(x, y, edge ? Mix(row, {60, 64, 110}, 0.6) : row);
        }
    }
    // Trails as runs of dim squares along the edge: (column, row) ends of each run.
    struct Run {
        int player;
        int points[4];
    };
    const Run runs[4] = {{0, {1, 14, 9, 14}}, {1, {19, 13, 19, 6}}, {2, {18, 0, 11, 0}}, {3, {0, 1, 0, 8}}};
    for (const Run& run : runs) {
        const Rgb fill = Mix({14, 14, 34}, palette.player[run.player], 0.30);
        const Rgb edge = Mix({14, 14, 34}, palette.player[run.player], 0.45);
        int c = run.points[0], r = run.points[1];
        const int c1 = run.points[2], r1 = run.points[3];
        while (true) {
            image.Fill(c * 32 + 2, r * 32 + 2, c * 32 + 30, r * 32 + 30, edge);
            image.Fill(c * 32 + 5, r * 32 + 5, c * 32 + 27, r * 32 + 27, fill);
            if (c == c1 && r == r1) break;
            c += (c1 > c) - (c1 < c);
            r += (r1 > r) - (r1 < r);
        }
    }
    const std::string title = "TRAIL ARENA";
    const int scale = 8;
    const int x = (640 - font.TextWidth(title, scale)) / 2, y = 36;
    font.Draw(image, x + 5, y + 5, title, scale, {4, 4, 12});
    // Letters shade from yellow at the top to orange at the bottom.
    Image letters(640, 480, {0, 255, 0});
    font.Draw(letters, x, y, title, scale, {255, 255, 255});
    for (int py = y; py < y + font.TextHeight(scale); ++py) {
        const Rgb c = Mix(palette.player[2], palette.player[0], double(py - y) / font.TextHeight(scale));
        for (int px = x; px < x + font.TextWidth(title, scale); ++px)
            if (letters.Get(px, py).r == 255) image.Set(px, py, c);
    }
    WriteBmp(image, out + "/titleback.bmp");
}

// The letter sheet of the online screens' text (letters.bmp, pure green
// transparent): every printable character and the middle dot (slot 127) at
// the menus' letter size (scale 3, cells of 18 x 24 from the top left, 16 a
// row) and at scale 2 (cells of 12 x 16 from y 144), each with a shadow;
// then the "YOU" label of each seat in its colour, 72 x 40 at x 320, y 40 p;
// then the capitals A to Z at the menus' size in each seat's colour, a row
// of 18 x 24 cells a seat from y 256 (the waiting screens' "YOU PLAY ...").
void BuildLetters(const std::string& out, const Font& font, const Palette& palette) {
    Image image(512, 352, KeyGreen);
    const Rgb ink{236, 238, 250};
    const Rgb shadow{10, 12, 26};
    for (const auto& [scale, top] : {std::pair<int, int>{3, 0}, std::pair<int, int>{2, 144}}) {
        for (int c = 32; c < 128; ++c) {
            if (!font.Has(static_cast<char>(c))) continue;
            const std::string glyph(1, static_cast<char>(c));
            const int x = (c - 32) % 16 * 6 * scale, y = top + (c - 32) / 16 * 8 * scale;
            font.Draw(image, x + scale / 2 + 1, y + scale / 2 + 1, glyph, scale, shadow);
            font.Draw(image, x, y, glyph, scale, ink);
        }
    }
    for (int p = 0; p < 4; ++p)
        DrawLabel(image, font, 320, 40 * p, 392, 40 * p + 40, 2, PanelPlace::Whole, 0, palette.player[p],
                  "YOU", "letters.bmp");
    for (int p = 0; p < 4; ++p) {
        for (char c = 'A'; c <= 'Z'; ++c) {
            const std::string glyph(1, c);
            const int x = (c - 'A') * 18, y = 256 + 24 * p;
            font.Draw(image, x + 2, y + 2, glyph, 3, shadow);
            font.Draw(image, x, y, glyph, 3, palette.player[p]);
        }
    }
    WriteBmp(image, out + "/letters.bmp");
}

}  // namespace

void BuildPictures(const std::string& assets, const std::string& out, const Font& font,
                   const Palette& palette) {
    BuildLabels(assets, out, font, palette);
    BuildCursor(assets, out);
    BuildTrailSquare(out);
    BuildExplosion(out);
    BuildRandomPicture(out, font);
    BuildTitle(out, font, palette);
    BuildLetters(out, font, palette);
}

}  // namespace mkdata
