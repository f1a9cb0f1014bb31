// The warning box: its own SDL window and event loop, drawn in software.
#include "el/warning_box.h"

#include <SDL.h>
#include <algorithm>
#include <string>
#include <vector>
#include "el/internal.h"
#include "el/text_wrap.h"
#include "platform/text_faces_internal.h"

namespace el {
namespace {

constexpr int FontPixels = 16;
constexpr int Margin = 16;
constexpr int WidestBox = 560;
constexpr int ButtonWidth = 88, ButtonHeight = 28;
constexpr int MaxHeldEvents = 256;

bool quitSeen = false;

struct Box {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    platform::TextFaces faces{FontPixels};
    int lineSkip = 0;
    std::vector<std::string> lines;
    int width = 0, height = 0;
    SDL_Rect button{};

    ~Box() {
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (window != nullptr) SDL_DestroyWindow(window);
        faces.Close();
    }
};

// Events for the program that came while the box was open; pushed back in
// order when it closes.
SDL_Event held[MaxHeldEvents];
int heldCount = 0;

void Hold(const SDL_Event& event) {
    if (heldCount < MaxHeldEvents) held[heldCount++] = event;
}

void HandBack() {
    for (int i = 0; i < heldCount; ++i) SDL_PushEvent(&held[i]);
    heldCount = 0;
}

// Lays the text out for the screen the program's window is on.
void Lay(Box& box, const char* text) {
    SDL_Window* owner = AttachedSdlWindow();
    int display = owner != nullptr ? SDL_GetWindowDisplayIndex(owner) : 0;
    if (display < 0) display = 0;
    SDL_Rect usable{0, 0, 640, 480};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        usable = SDL_Rect{0, 0, 640, 480};
    }
    const int widest = std::max(std::min(WidestBox, usable.w - 2 * Margin), ButtonWidth + 2 * Margin);
    auto measure = [&box](const std::string& line) {
        int w = 0, h = 0;
        box.faces.Size(line.c_str(), w, h);
        return w;
    };
    box.lines = WrapText(text, widest - 2 * Margin, measure);
    int w = 0, skip = 0;
    box.faces.Size("Ag", w, skip);
    skip += 2;
    box.lineSkip = skip;
    // Lines that do not fit the screen's height are left out.
    const int room = std::max((usable.h - 3 * Margin - ButtonHeight) / std::max(skip, 1), 1);
    if (static_cast<int>(box.lines.size()) > room) box.lines.resize(room);
    int textWidth = 0;
    for (const std::string& line : box.lines) textWidth = std::max(textWidth, measure(line));
    box.width = std::max(textWidth, ButtonWidth) + 2 * Margin;
    box.height = static_cast<int>(box.lines.size()) * skip + 3 * Margin + ButtonHeight;
    box.button = SDL_Rect{box.width - Margin - ButtonWidth, box.height - Margin - ButtonHeight, ButtonWidth,
                          ButtonHeight};
}

void DrawText(Box& box, const char* text, int x, int y, SDL_Color colour) {
    if (text[0] == '\0') return;
    SDL_Surface* surface = box.faces.Render(text, colour);
    if (surface == nullptr) return;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(box.renderer, surface);
    if (texture != nullptr) {
        SDL_Rect where{x, y, surface->w, surface->h};
        SDL_RenderCopy(box.renderer, texture, nullptr, &where);
        SDL_DestroyTexture(texture);
    }
    SDL_FreeSurface(surface);
}

void Draw(Box& box) {
    SDL_SetRenderDrawColor(box.renderer, 236, 236, 236, 255);
    SDL_RenderClear(box.renderer);
    const SDL_Color ink{20, 20, 20, 255};
    const int skip = box.lineSkip;
    for (std::size_t i = 0; i < box.lines.size(); ++i) {
        DrawText(box, box.lines[i].c_str(), Margin, Margin + static_cast<int>(i) * skip, ink);
    }
    SDL_SetRenderDrawColor(box.renderer, 250, 250, 250, 255);
    SDL_RenderFillRect(box.renderer, &box.button);
    SDL_SetRenderDrawColor(box.renderer, 60, 90, 160, 255);
    SDL_RenderDrawRect(box.renderer, &box.button);
    int w = 0, h = 0;
    box.faces.Size("OK", w, h);
    DrawText(box, "OK", box.button.x + (box.button.w - w) / 2, box.button.y + (box.button.h - h) / 2, ink);
    SDL_RenderPresent(box.renderer);
}

bool Inside(const SDL_Rect& rect, int x, int y) {
    return x >= rect.x && y >= rect.y && x < rect.x + rect.w && y < rect.y + rect.h;
}

// Runs the box until it is answered or the program is asked to end.
void Run(Box& box) {
    const Uint32 id = SDL_GetWindowID(box.window);
    Draw(box);
    while (true) {
        SDL_Event event;
        // Polled, not waited for: while SDL waits it names a shown window for
        // other threads' wake-ups, which travel on a second X connection; one
        // aimed at the box just before the box is destroyed comes back as a
        // BadWindow error, and X errors end the program. Polling every 10 ms
        // also sees a signal's quit request without any other event.
        if (SDL_PollEvent(&event) == 0) {
            SDL_Delay(10);
            continue;
        }
        switch (event.type) {
        case SDL_QUIT:
            quitSeen = true;
            Hold(event);
            return;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != id) {
                Hold(event);
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                    quitSeen = true;
                    return;
                }
            } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                return;
            } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                       event.window.event == SDL_WINDOWEVENT_SHOWN) {
                Draw(box);
            }
            break;
        case SDL_KEYDOWN:
            if (event.key.windowID != id) {
                Hold(event);
                break;
            }
            switch (event.key.keysym.sym) {
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
            case SDLK_SPACE:
            case SDLK_ESCAPE: return;
            default: break;
            }
            break;
        case SDL_KEYUP:
            if (event.key.windowID != id) Hold(event);
            break;
        case SDL_TEXTINPUT:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN: break;  // pointer and text meant for the box
        case SDL_MOUSEBUTTONUP:
            if (event.button.windowID == id && Inside(box.button, event.button.x, event.button.y)) return;
            break;
        default: Hold(event); break;
        }
    }
}

}  // namespace

bool ShowWarningBox(const char* title, const char* text) {
    if (quitSeen || !SDL_WasInit(SDL_INIT_VIDEO)) return false;
    Box box;
    if (!box.faces.Available()) return false;
    Lay(box, text != nullptr ? text : "");
    box.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, box.width,
                                  box.height, SDL_WINDOW_HIDDEN | SDL_WINDOW_UTILITY);
    if (box.window == nullptr) return false;
    // Software drawing: the box must not wait for a 3D device.
    box.renderer = SDL_CreateRenderer(box.window, -1, SDL_RENDERER_SOFTWARE);
    if (box.renderer == nullptr) return false;
    if (SDL_Window* owner = AttachedSdlWindow()) SDL_SetWindowModalFor(box.window, owner);
    SDL_ShowWindow(box.window);
    SDL_RaiseWindow(box.window);
    Run(box);
    HandBack();
    return true;
}

}  // namespace el
