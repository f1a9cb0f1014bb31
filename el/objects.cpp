// elDraw 2D image objects: loading, creating, clearing, pixel access.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>
#include "el/draw.h"
#include "el/internal.h"
#include "el/system.h"
#include "el/testing.h"

namespace el {
namespace {
// Entries are only appended until ReleaseObjects empties the list, so a handle keeps its number; a
// pointer from FindObject does not last as long, since growth can move the objects.
std::vector<Object> objects;  // handle n is objects[n - 1]
// Kept in pixel form (black is 0xFF000000), so that it compares directly with stored pixels.
std::uint32_t colourKey = ToPixel(0);
constexpr std::size_t MaxPathLength = 30;
constexpr int MaxSide = 8192;

// Copies the current colour key into the object, so a later SetColorKey leaves it alone. rowsKnown
// starts false, which leaves the spans to the first blit.
int AddObject(Image&& image) {
    SettleBackBuffer();  // the objects may move
    Object object;
    object.image = std::move(image);
    object.key = colourKey;
    object.live = true;
    objects.push_back(std::move(object));
    return static_cast<int>(objects.size());
}
}  // namespace

Object* FindObject(int handle) {
    // The test for below 1 comes first, as a negative handle would turn into a huge unsigned
    // number. With three objects, handle 3 gives objects[2] and 4 gives nullptr.
    if (handle < 1 || static_cast<std::size_t>(handle) > objects.size()) return nullptr;
    Object& object = objects[handle - 1];
    return object.live ? &object : nullptr;
}

// Ends every handle given out; numbering starts again at 1, so an old handle kept by a caller
// could name a newer object. The colour key stays as it was.
void ReleaseObjects() {
    SettleBackBuffer();
    objects.clear();
    objects.shrink_to_fit();
}

}  // namespace el

namespace elDraw {

// Takes an el colour: ColorKeyGreen, 65280, is stored as 0xFF00FF00.
void SetColorKey(std::uint32_t colour) { el::colourKey = el::ToPixel(colour); }

int LoadObject(const char* path, int /*kind*/) {
    char reason[1400];
    if (path == nullptr || std::strlen(path) > el::MaxPathLength) {
        std::snprintf(reason, sizeof reason, "%s: path longer than 30 characters", path ? path : "(none)");
        elSystem::Warn("elDraw::LoadObject", reason);
        return 0;
    }
    el::Image image;
    if (!el::LoadBmp(path, image, reason, sizeof reason)) {
        elSystem::Warn("elDraw::LoadObject", reason);
        return 0;
    }
    return el::AddObject(std::move(image));
}

int CreateObject(int width, int height, int /*kind*/) {
    // Refused before anything is allocated; a side of exactly 8192 still passes.
    if (width <= 0 || height <= 0 || width > el::MaxSide || height > el::MaxSide) {
        char reason[100];
        std::snprintf(reason, sizeof reason, "size %d x %d refused", width, height);
        elSystem::Warn("elDraw::CreateObject", reason);
        return 0;
    }
    el::Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * height, el::Opaque);
    return el::AddObject(std::move(image));
}

void ClearObject(int object) {
    if (el::Object* o = el::FindObject(object)) {
        el::SettleBackBuffer();  // the object may be the screen's base picture
        std::fill(o->image.pixels.begin(), o->image.pixels.end(), el::ToPixel(0));
        // The spans still describe the old pixels; this has them remade before the next keyed copy
        // relies on them.
        o->rowsKnown = false;
    }
}

void ClearObjectRect(int object, int left, int top, int right, int bottom) {
    el::Object* o = el::FindObject(object);
    if (o == nullptr) return;
    // Clipping -5 to 700 on an object 640 wide gives 0 to 640. A rectangle wholly outside ends up
    // empty and returns before the spans are given up.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, o->image.width);
    bottom = std::min(bottom, o->image.height);
    if (left >= right || top >= bottom) return;
    for (int y = top; y < bottom; ++y) {
        std::uint32_t* row = o->image.pixels.data() + static_cast<std::size_t>(y) * o->image.width;
        std::fill(row + left, row + right, el::ToPixel(0));
    }
    o->rowsKnown = false;
}

// Outside the object or without one the result is 0, which a black pixel gives too.
std::uint32_t ReadObjectPixel(int object, int x, int y) {
    el::Object* o = el::FindObject(object);
    if (o == nullptr || x < 0 || y < 0 || x >= o->image.width || y >= o->image.height) return 0;
    return el::FromPixel(o->image.pixels[static_cast<std::size_t>(y) * o->image.width + x]);
}

void WriteObjectPixel(int object, int x, int y, std::uint32_t colour) {
    el::Object* o = el::FindObject(object);
    if (o == nullptr || x < 0 || y < 0 || x >= o->image.width || y >= o->image.height) return;
    el::SettleBackBuffer();  // the object may be the screen's base picture
    o->image.pixels[static_cast<std::size_t>(y) * o->image.width + x] = el::ToPixel(colour);
    // Even one pixel can split or join spans, and opaqueRun depends on the rows below, so the
    // whole object's shape is given up.
    o->rowsKnown = false;
}

int ObjectWidth(int object) {
    el::Object* o = el::FindObject(object);
    return o ? o->image.width : 0;
}

int ObjectHeight(int object) {
    el::Object* o = el::FindObject(object);
    return o ? o->image.height : 0;
}

}  // namespace elDraw
