// Text in the faces of platform/font_lookup.h: each run of characters in the
// first face that has them. For platform/drawing.cpp and el/warning_box.cpp.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

namespace platform {

// A set of the installed faces at one pixel size, opened on first use.
class TextFaces {
public:
    // Close() before SDL_ttf is shut down: no destructor does it, since a
    // static set would outlive the library.
    explicit TextFaces(int pixels) : pixels_(pixels) {}
    TextFaces(const TextFaces&) = delete;
    TextFaces& operator=(const TextFaces&) = delete;

    // False when no face can be opened (no font installed).
    bool Available();
    // Size of valid UTF-8 text; false without a face.
    bool Size(const char* text, int& width, int& height);
    // The text in colour on a transparent surface the caller frees; null on failure.
    SDL_Surface* Render(const char* text, SDL_Color colour);
    void Close();

private:
    TTF_Font* Face(int index);
    int pixels_;
    bool ttfStarted_ = false;
    TTF_Font* faces_[48] = {};
    bool tried_[48] = {};
};

}  // namespace platform
