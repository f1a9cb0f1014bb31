// BMP files into 2D objects and flats, then drawn and read back.
#include "el/el.h"
#include "el/testing.h"
#include "tests/fuzz/scratch.h"

// Sets up drivers and warnings once per process, then loads each input twice, as a 2D object and
// as a flat, and draws whatever loaded. The two loads are independent: a 0 from either skips only
// its own part. Each run begins with ResetState, so objects do not pile up from one input to the
// next.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::HeadlessDrivers();
    elSystem::SetWarningBoxes(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzz::ScratchFile("f.bmp");
    if (!fuzz::WriteInput(path, data, size)) return 0;
    elSystem::ResetState();  // releases the objects of the previous run
    elDraw::SetColorKey(elDraw::ColorKeyGreen);
    el4D::SetColorKey(0, 0, 0);
    const int object = elDraw::LoadObject(path.c_str(), 2);
    if (object != 0) {
        const int w = elDraw::ObjectWidth(object), h = elDraw::ObjectHeight(object);
        elDraw::Blit(-3, -5, object, 0, 0, w, h);
        // The source starts ten pixels left of and above the object, so Blit has to cut it at the
        // edges.
        elDraw::Blit(600, 440, object, -10, -10, w + 10, h + 10);
        const int copy = elDraw::CreateObject(64, 64, 2);
        elDraw::BlitToObject(copy, 5, 5, object, 0, 0, w, h);
        (void)elDraw::ReadObjectPixel(object, w - 1, h - 1);
        (void)elDraw::ReadObjectPixel(object, w, h);
    }
    const int flat = el4D::Flat::Load(path.c_str(), 1);
    if (flat != 0) {
        el4D::SetBlend(2);
        el4D::Flat::SetAlpha(flat, 0.5f, 0.5f, 0.5f, 0.5f);
        el4D::Flat::DrawRegion(10.0f, 10.0f, flat, 0.0f, 0.0f, 64.0f, 64.0f);
        el4D::Flat::SetRect(flat, 0.0f, 0.0f, 32.0f, 32.0f);
        el4D::Flat::DrawWithBlend(flat, 3);
        el4D::SetBlend(1);
    }
    return 0;
}
