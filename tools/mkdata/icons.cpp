// The programs' window icons, drawn from the shapes of the packaging's
// pictures (packaging/*.svg) into 64 x 64 BMP files; magenta is transparent.
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "tools/mkdata/common.h"

namespace mkdata {
namespace {

// Draws two icons by asking a list of shapes for the colour at sample points, with no drawing of
// lines or fills into the image itself. BuildIcons lists the shapes from back to front; Draw
// passes each sample through the list, handing every shape the colour left by those before it, and
// averages the samples into pixels. Key doubles as the starting colour and the mark of an
// untouched sample, so no shape may use exactly that magenta.
constexpr int Size = 64;
constexpr Rgb Key{255, 0, 255};

Rgb Hex(unsigned value) {
    return Rgb{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
               static_cast<std::uint8_t>(value)};
}

// Distance from the point to a rounded rectangle's outline, negative inside.
double RoundRect(double px, double py, double x, double y, double w, double h, double r) {
    // dx and dy measure from the rectangle shrunk by r, and the final - r moves the edge back out,
    // which rounds the corners. For the 60 x 60 square at (2, 2) with r = 8, point (3, 3) gives dx
    // = dy = 7 and about 9.9 - 8 = 1.9, outside; the centre gives -22 - 8 = -30.
    const double cx = x + w / 2, cy = y + h / 2;
    const double dx = std::fabs(px - cx) - (w / 2 - r), dy = std::fabs(py - cy) - (h / 2 - r);
    const double ox = dx > 0 ? dx : 0, oy = dy > 0 ? dy : 0;
    return std::sqrt(ox * ox + oy * oy) + std::fmin(std::fmax(dx, dy), 0.0) - r;
}

bool InTriangle(double px, double py, double ax, double ay, double bx, double by, double cx, double cy) {
    const auto side = [&](double x1, double y1, double x2, double y2) {
        return (px - x2) * (y1 - y2) - (x1 - x2) * (py - y2);
    };
    // Each value tells by its sign on which side of an edge the point lies. Mixed signs mean
    // outside, so the corners may run either way round, and a point on an edge, with a zero there,
    // counts as inside.
    const double d1 = side(ax, ay, bx, by), d2 = side(bx, by, cx, cy), d3 = side(cx, cy, ax, ay);
    const bool negative = d1 < 0 || d2 < 0 || d3<0, positive = d1> 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

// A shape answers a point with its colour; Key where it leaves the point alone.
using Shape = std::function<Rgb(double, double, Rgb)>;

// The shapes capture by value because Draw calls them after this function has returned.
Shape Filled(double x, double y, double w, double h, double r, Rgb fill) {
    return
        [=](double px, double py, Rgb under) { return RoundRect(px, py, x, y, w, h, r) <= 0 ? fill : under; };
}
// A rounded rectangle with an outline of the given width centred on its edge.
Shape Outlined(double x, double y, double w, double h, double r, Rgb fill, Rgb line, double width) {
    return [=](double px, double py, Rgb under) {
        // Half of the line falls outside the rectangle: a width of 2 covers distances -1 to 1, so
        // the shape grows by one pixel on every side.
        const double d = RoundRect(px, py, x, y, w, h, r);
        if (std::fabs(d) <= width / 2) return line;
        return d < 0 ? fill : under;
    };
}
Shape Ring(double cx, double cy, double radius, Rgb fill, Rgb line, double width) {
    return [=](double px, double py, Rgb under) {
        const double d = std::hypot(px - cx, py - cy) - radius;
        if (std::fabs(d) <= width / 2) return line;
        return d < 0 ? fill : under;
    };
}
Shape Triangle(double ax, double ay, double bx, double by, double cx, double cy, Rgb fill) {
    return [=](double px, double py, Rgb under) {
        return InTriangle(px, py, ax, ay, bx, by, cx, cy) ? fill : under;
    };
}

// Four by four samples a pixel: a pixel mostly outside every shape is
// transparent, the others the mean of their covered samples.
void Draw(const std::vector<Shape>& shapes, const std::string& path) {
    Image image(Size, Size, Key);
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            int covered = 0, r = 0, g = 0, b = 0;
            for (int s = 0; s < 16; ++s) {
                // Samples sit at the centres of a 4 x 4 grid, at offsets 0.125, 0.375, 0.625 and
                // 0.875.
                const double px = x + (s % 4 + 0.5) / 4, py = y + (s / 4 + 0.5) / 4;
                Rgb colour = Key;
                for (const Shape& shape : shapes) colour = shape(px, py, colour);
                if (colour.r == Key.r && colour.g == Key.g && colour.b == Key.b) continue;
                ++covered;
                r += colour.r, g += colour.g, b += colour.b;
            }
            // Dividing by covered rather than 16 keeps magenta out of the edge colours. With 8
            // covered samples the pixel is drawn opaque; with 7 it stays Key.
            if (covered >= 8) {
                image.Set(x, y,
                          Rgb{static_cast<std::uint8_t>(r / covered), static_cast<std::uint8_t>(g / covered),
                              static_cast<std::uint8_t>(b / covered)});
            }
        }
    }
    WriteBmp(image, path);
}

}  // namespace

void BuildIcons(const std::string& out) {
    const Rgb back = Hex(0x181624), light = Hex(0xf0faff), orange = Hex(0xe69f00), blue = Hex(0x56b4e9);
    std::vector<Shape> game = {Filled(2, 2, 60, 60, 8, back),
                               Outlined(6, 6, 52, 52, 4, back, Hex(0x2c2a44), 2)};
    // Squares 8 wide at steps of 10 leave gaps of 2. The ring that heads the trail reaches down to
    // 22 + 6 + 1 = 29, just clear of the last square at 30.
    for (const auto& [x, y] : {std::pair{10, 40}, {20, 40}, {30, 40}, {30, 30}})
        game.push_back(Filled(x, y, 8, 8, 0, orange));
    game.push_back(Ring(34, 22, 6, orange, light, 2));
    for (const auto& [x, y] : {std::pair{46, 10}, {46, 20}, {46, 30}})
        game.push_back(Filled(x, y, 8, 8, 0, blue));
    game.push_back(Ring(50, 46, 6, blue, light, 2));
    Draw(game, out + "/icon.bmp");

    // The arrows come last so that they paint over the keys, in the background's colour. The lower
    // keys stand one pixel apart, so their 1.5-pixel outlines overlap and read as one line.
    std::vector<Shape> keys = {Filled(2, 2, 60, 60, 8, back),
                               Outlined(23, 8, 18, 18, 3, Hex(0xcc79a7), light, 1.5),
                               Outlined(4, 34, 18, 18, 3, blue, light, 1.5),
                               Outlined(23, 34, 18, 18, 3, Hex(0xf0e442), light, 1.5),
                               Outlined(42, 34, 18, 18, 3, orange, light, 1.5),
                               Triangle(32, 12, 37, 20, 27, 20, back),
                               Triangle(8, 43, 16, 38, 16, 48, back),
                               Triangle(32, 48, 27, 40, 37, 40, back),
                               Triangle(56, 43, 48, 38, 48, 48, back)};
    Draw(keys, out + "/keytool-icon.bmp");
}

}  // namespace mkdata
