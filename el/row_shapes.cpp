// The shapes of an object's rows: the runs of pixels without the colour key.
#include <cstdint>
#include "el/internal.h"

namespace el {
namespace {
// Turns an object's pixels into spans of non-key pixels, each row's RowShape pointing into one
// shared span list, then counts the fully opaque rows from each row downwards. The result stands
// until rowsKnown is cleared. Each rebuild takes a new number from this counter, so no two
// rebuilds share a version.
std::uint64_t versions = 0;
}  // namespace

void KnowRows(Object& object) {
    if (object.rowsKnown) return;
    object.version = ++versions;
    const Image& image = object.image;
    object.rows.resize(static_cast<std::size_t>(image.height));
    object.spans.clear();
    // More spans than this and the row is cheaper copied pixel by pixel.
    const std::uint32_t most = 1 + static_cast<std::uint32_t>(image.width) / 32;
    for (int y = 0; y < image.height; ++y) {
        const std::uint32_t* row = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
        const std::size_t first = object.spans.size();
        std::uint32_t count = 0;
        int x = 0;
        // Lets the count go one past the limit, which marks the row as dense: at width 640 the
        // limit is 21 and the 22nd span ends the scan.
        while (x < image.width && count <= most) {
            while (x < image.width && row[x] == object.key) ++x;
            if (x == image.width) break;
            const int begin = x;
            while (x < image.width && row[x] != object.key) ++x;
            object.spans.push_back(Span{begin, x});
            ++count;
        }
        RowShape& shape = object.rows[static_cast<std::size_t>(y)];
        shape.first = static_cast<std::uint32_t>(first);
        if (count > most) {
            object.spans.resize(first);
            shape.count = DenseRow;
        } else {
            shape.count = count;
        }
    }
    object.opaqueRun.resize(static_cast<std::size_t>(image.height));
    std::uint32_t run = 0;
    // Runs upwards because each row builds on the one below: opaque, opaque, keyed, opaque gives
    // 2, 1, 0, 1.
    for (int y = image.height - 1; y >= 0; --y) {
        const RowShape& shape = object.rows[static_cast<std::size_t>(y)];
        // The count comes first, since an empty row's first may lie past the end of spans.
        const bool opaque = shape.count == 1 && object.spans[shape.first].begin == 0 &&
                            object.spans[shape.first].end == image.width;
        run = opaque ? run + 1 : 0;
        object.opaqueRun[static_cast<std::size_t>(y)] = run;
    }
    object.rowsKnown = true;
}

}  // namespace el
