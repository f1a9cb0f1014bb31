// Window classes, windows over SDL windows, procedure slots, properties,
// geometry and the default procedures.
#include <strings.h>
#include <cstring>

#include "platform/keyboard.h"
#include "platform/native_window.h"
#include "platform/window.h"
#include "platform/window_internal.h"

namespace platform {
namespace {

// Keeps up to 32 windows in a fixed array, each slot wrapping one SDL window; a window handle is
// the address of its slot. CreateWindow copies what it needs from a registered class into a slot,
// then reports to the window's procedure through SendMessage, which picks the dialog, class or
// default procedure. DestroyWindow sends the closing messages and zeroes the slot. A procedure may
// destroy its own window while handling a message, so handles are checked with IsWindow again
// after sends. Sizes given by the program are outer sizes, and Borders converts between them and
// SDL's client sizes.
constexpr int MaxClasses = 32;

// An all-zero entry is a free one. Windows copy the name and procedure out of it and keep no
// pointer to the entry.
struct ClassEntry {
    bool used;
    char name[MaxNameLength];
    WindowProcedure procedure;
    std::uint32_t styles;
    bool arrowCursor;
    std::uint32_t background;
};

ClassEntry classes[MaxClasses];
Window windows[MaxWindows];
// Where FreeSlot begins its next search.
int nextSlot = 0;
bool programActive = false;
// Video is started at most once from here; videoReady keeps the outcome, and ResetWindowSystem
// leaves both flags alone.
bool videoTried = false;
bool videoReady = false;

// Frame of a decorated window while the desktop reports none (the dummy
// driver never does, and X11 only once the window is mapped): 4 pixels on
// the sides and bottom, 24 at the top for the caption.
constexpr int FixedLeft = 4, FixedTop = 24, FixedRight = 4, FixedBottom = 4;

// Set by the default procedure when it answers SetCursor with the arrow.
bool arrowChosen = false;
// Mirrors the pointer state last given to SDL, which starts with the pointer shown.
bool pointerShown = true;

// Refuses a name that does not fit instead of cutting it: with 64 bytes, 63 characters pass and 64
// fail. Empty names are refused too, because an empty name marks a free property slot.
bool CopyName(char* out, std::size_t size, const char* name) {
    if (!name) return false;
    std::size_t length = std::strlen(name);
    if (length == 0 || length >= size) return false;
    std::memcpy(out, name, length + 1);
    return true;
}

ClassEntry* FindClass(const char* name) {
    if (!name) return nullptr;
    for (ClassEntry& entry : classes)
        if (entry.used && strcasecmp(entry.name, name) == 0) return &entry;
    return nullptr;
}

// Searches from just after the slot handed out last, so a freed handle is not reused at once. If
// slot 0 is taken and then freed, the next window gets slot 1, and the old handle keeps failing
// IsWindow until the search comes round again. The slot is not marked used here; CreateWindow does
// that.
Window* FreeSlot() {
    for (int i = 0; i < MaxWindows; ++i) {
        int slot = (nextSlot + i) % MaxWindows;
        if (!windows[slot].used) {
            nextSlot = (slot + 1) % MaxWindows;
            return &windows[slot];
        }
    }
    return nullptr;
}

// The frame the desktop reports for the window; false while it reports none.
bool RealBorders(const Window* window, int& left, int& top, int& right, int& bottom) {
    int t = 0, l = 0, b = 0, r = 0;
    // SDL reports the borders in the order top, left, bottom, right. Four zeros count as no
    // report, and the outputs are then left untouched.
    if (!window->sdl || SDL_GetWindowBordersSize(window->sdl, &t, &l, &b, &r) != 0 || (t | l | b | r) == 0)
        return false;
    left = l, top = t, right = r, bottom = b;
    return true;
}

// An undecorated window has no frame. A decorated one gets the reported borders or else the fixed
// ones, so an outer size of 640x480 leaves a client area of 632x452.
void Borders(const Window* window, int& left, int& top, int& right, int& bottom) {
    left = top = right = bottom = 0;
    if (!window->decorated || RealBorders(window, left, top, right, bottom)) return;
    left = FixedLeft, top = FixedTop, right = FixedRight, bottom = FixedBottom;
}

void ShowPointer(bool show) {
    if (show == pointerShown) return;
    pointerShown = show;
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

// Carries the style bits over to the SDL window. A fullscreen window is left alone, so a style
// change cannot give it a frame, and ThickFrame counts only on a decorated window.
void ApplyStyle(Window* window) {
    if (!window->sdl || window->fullscreen) return;
    window->decorated = (window->style & style::Popup) == 0;
    SDL_SetWindowBordered(window->sdl, window->decorated ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(window->sdl,
                           window->decorated && (window->style & style::ThickFrame) ? SDL_TRUE : SDL_FALSE);
}

// Zeroing the slot is what makes the handle invalid. No messages are sent from here, so callers
// that owe the window NcDestroy must send it first.
void DropWindow(Window* window) {
    if (window->sdl) SDL_DestroyWindow(window->sdl);
    std::memset(window, 0, sizeof *window);
}

}  // namespace

namespace detail {

bool EnsureVideo() {
    // Checked before the remembered outcome, so video started elsewhere is still noticed after a
    // failed attempt.
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (videoTried) return videoReady;
    videoTried = true;
    // Closing the last window is a close request to that window, nothing more.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    videoReady = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // Without video, the event subsystem is started alone so SDL's events still work; the answer
    // stays false and no window can be created.
    if (!videoReady) SDL_InitSubSystem(SDL_INIT_EVENTS);
    return videoReady;
}

Window* WindowFromSdlId(std::uint32_t id) {
    if (id == 0) return nullptr;
    for (Window& window : windows)
        if (window.used && window.sdlId == id) return &window;
    return nullptr;
}

// Prefers the window with SDL's keyboard focus, then the first one carrying the Visible style,
// then the first live one even if hidden. The result is nullptr when there is no live window.
Window* InputWindow() {
    SDL_Window* focus = SDL_GetKeyboardFocus();
    if (focus)
        if (Window* window = WindowFromSdlId(SDL_GetWindowID(focus))) return window;
    Window* visible = nullptr;
    for (Window& window : windows) {
        if (!window.used || window.destroying) continue;
        if (window.style & style::Visible) return &window;
        if (!visible) visible = &window;
    }
    return visible;
}

int AllWindows(WindowHandle* out, int max) {
    int count = 0;
    for (Window& window : windows)
        if (window.used && !window.destroying && count < max) out[count++] = &window;
    return count;
}

// The flag changes before any message goes out, so a handler that asks sees the new state, and one
// that sets the same state again returns at once.
void SetProgramActive(bool active) {
    if (active == programActive) return;
    programActive = active;
    // Key releases that happen while another program has the input may not arrive here, so held
    // keys would otherwise stay down.
    if (!active) ClearKeyboardState();
    // Works from a list made beforehand, as a handler may create or destroy windows; each handle
    // is checked again just before its send.
    WindowHandle list[MaxWindows];
    int count = AllWindows(list, MaxWindows);
    for (int i = 0; i < count; ++i)
        if (IsWindow(list[i])) SendMessage(list[i], msg::ActivateApp, active ? 1 : 0, 0);
}

bool ProgramActive() { return programActive; }

void ChooseArrowCursor() { arrowChosen = true; }

// The answer has three outcomes. The default procedure choosing the arrow shows the pointer, any
// other nonzero answer hides it, and zero leaves it as it was. The arrow flag must be cleared
// before the send, or an earlier choice would count again.
void SendSetCursor(Window* window) {
    if (!IsWindow(window)) return;
    arrowChosen = false;
    // Hit-test "client" in the low word, the mouse-move message in the high word.
    MessageResult result = SendMessage(window, msg::SetCursor, reinterpret_cast<std::uintptr_t>(window),
                                       static_cast<std::intptr_t>(1 | (msg::MouseMove << 16)));
    if (arrowChosen)
        ShowPointer(true);
    else if (result != 0)
        ShowPointer(false);
}

void SettleBorders(Window* window) {
    if (!IsWindow(window) || !window->decorated || window->bordersSettled) return;
    int left, top, right, bottom;
    // Leaves the window unsettled, so a later call can try again once the desktop reports borders.
    if (!RealBorders(window, left, top, right, bottom)) return;
    window->bordersSettled = true;
    // Keeps the requested outer size by changing the client size. For 640x480 with borders of 1 at
    // the sides and bottom and 30 at the top, the client area goes from the assumed 632x452 to
    // 638x449.
    int width = window->outerWidth - left - right, height = window->outerHeight - top - bottom;
    SDL_SetWindowSize(window->sdl, width > 0 ? width : 1, height > 0 ? height : 1);
}

// Leaves the paint flag set, so the same window is returned again until BeginPaint, EndPaint or
// UpdateWindow clears it.
Window* WindowNeedingPaint() {
    for (Window& window : windows)
        if (window.used && !window.destroying && window.needsPaint) return &window;
    return nullptr;
}

}  // namespace detail

bool RegisterWindowClass(const WindowClass& windowClass) {
    if (!windowClass.name || FindClass(windowClass.name)) return false;
    for (ClassEntry& entry : classes) {
        if (entry.used) continue;
        // The name is copied before the entry is marked used, so a refused name leaves the entry
        // free.
        if (!CopyName(entry.name, sizeof entry.name, windowClass.name)) return false;
        entry.used = true;
        entry.procedure = windowClass.procedure;
        entry.styles = windowClass.styles;
        entry.arrowCursor = windowClass.arrowCursor;
        entry.background = windowClass.background;
        return true;
    }
    return false;
}

// Refuses while a window of the class exists, including one that is being destroyed.
bool UnregisterWindowClass(const char* name) {
    ClassEntry* entry = FindClass(name);
    if (!entry) return false;
    for (const Window& window : windows)
        if (window.used && strcasecmp(window.className, entry->name) == 0) return false;
    std::memset(entry, 0, sizeof *entry);
    return true;
}

// Returns nullptr if the class is unknown, video or a slot is lacking, SDL fails, or the procedure
// refuses the window. The procedure sees NcCreate, then Create, and only then is the window shown.
WindowHandle CreateWindow(const WindowCreation& creation) {
    ClassEntry* entry = FindClass(creation.className);
    if (!entry || !detail::EnsureVideo()) return nullptr;
    Window* window = FreeSlot();
    if (!window) return nullptr;
    std::memset(window, 0, sizeof *window);

    int width = creation.width == DefaultPosition ? 640 : creation.width;
    int height = creation.height == DefaultPosition ? 480 : creation.height;
    bool popup = (creation.style & style::Popup) != 0;
    // A popup at 0,0 with exactly the screen's size is taken as a fullscreen window; a single
    // pixel of difference makes it an ordinary borderless one.
    window->fullscreen =
        popup && creation.x == 0 && creation.y == 0 && width == ScreenWidth() && height == ScreenHeight();
    window->decorated = !popup;
    window->outerWidth = width;
    window->outerHeight = height;
    // Visible is left out until ShowWindow sets it, so the style does not claim visibility while
    // the window is still hidden.
    window->style = creation.style & ~style::Visible;
    window->exStyle = creation.exStyle;
    window->parent = IsWindow(creation.parent) ? creation.parent : nullptr;
    window->procedure = entry->procedure;
    std::memcpy(window->className, entry->name, sizeof window->className);
    const char* title = creation.title ? creation.title : "";
    // The slot was zeroed, so the last byte stays a terminator and longer titles are cut to 511
    // bytes.
    std::strncpy(window->title, title, sizeof window->title - 1);

    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (window->fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
    else if (!window->decorated)
        flags |= SDL_WINDOW_BORDERLESS;
    else if (creation.style & style::ThickFrame)
        flags |= SDL_WINDOW_RESIZABLE;
    int left, top, right, bottom;
    // There is no SDL window to ask yet, so a decorated window gets the fixed frame here;
    // SettleBorders corrects the size later.
    Borders(window, left, top, right, bottom);
    int clientWidth = width - left - right, clientHeight = height - top - bottom;
    // SDL positions the client area, so the frame is added: an outer position of 100,100 becomes
    // 104,124.
    int x = creation.x == DefaultPosition ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : creation.x + left;
    int y = creation.y == DefaultPosition ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : creation.y + top;
    window->sdl = SDL_CreateWindow(window->title, x, y, clientWidth > 0 ? clientWidth : 1,
                                   clientHeight > 0 ? clientHeight : 1, flags);
    if (!window->sdl) {
        std::memset(window, 0, sizeof *window);
        return nullptr;
    }
    window->sdlId = SDL_GetWindowID(window->sdl);
    // Must come before the first send, because SendMessage ignores a handle whose slot is not in
    // use.
    window->used = true;
    detail::ApplyProgramIcon(window->sdl);

    // The record lives on this stack frame, so a procedure must copy what it wants to keep beyond
    // NcCreate and Create.
    CreationRecord record{creation.createParam, creation.className, title, creation.style, creation.exStyle,
                          creation.x,           creation.y,         width, height,         window->parent};
    // Zero refuses the window. Create has not been sent at this point, so the window gets
    // NcDestroy without Destroy, unless the procedure has already destroyed it.
    if (SendMessage(window, msg::NcCreate, 0, reinterpret_cast<std::intptr_t>(&record)) == 0) {
        if (IsWindow(window)) {
            SendMessage(window, msg::NcDestroy, 0, 0);
            detail::DropWindowMessages(window);
            DropWindow(window);
        }
        return nullptr;
    }
    if (!IsWindow(window)) return nullptr;
    // Only -1 refuses here, and DestroyWindow then sends the full closing sequence.
    if (SendMessage(window, msg::Create, 0, reinterpret_cast<std::intptr_t>(&record)) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    if (!IsWindow(window)) return nullptr;
    if (creation.style & style::Visible) ShowWindow(window, show::Normal);
    return window;
}

WindowHandle CreateDialog(const WindowCreation& creation, WindowProcedure dialogProcedure,
                          std::intptr_t initParam) {
    WindowCreation dialog = creation;
    if (!dialog.className) {
        // Dialogs without a class of their own get the built-in one.
        static const char* const builtin = "#Dialog";
        // Registered on first use, and again after ResetWindowSystem has emptied the class table.
        if (!FindClass(builtin)) {
            WindowClass windowClass;
            windowClass.name = builtin;
            windowClass.procedure = DefaultDialogProc;
            RegisterWindowClass(windowClass);
        }
        dialog.className = builtin;
    }
    WindowHandle window = CreateWindow(dialog);
    if (!window) return nullptr;
    // Set only after CreateWindow returns, so NcCreate and Create go to the class procedure and
    // the dialog procedure's first message from here is InitDialog. Its answer is ignored, but it
    // may destroy the window.
    window->dialogProcedure = dialogProcedure;
    SendMessage(window, msg::InitDialog, 0, initParam);
    return IsWindow(window) ? window : nullptr;
}

// The destroying flag makes a second call from within a handler return false. Children go first,
// while the parent is still a valid window. The slot stays in use through Destroy and NcDestroy,
// so the procedure can still read its user data and properties; queued messages are dropped before
// the slot is freed.
bool DestroyWindow(WindowHandle window) {
    if (!IsWindow(window) || window->destroying) return false;
    window->destroying = true;
    for (Window& child : windows)
        if (child.used && child.parent == window) DestroyWindow(&child);
    SendMessage(window, msg::Destroy, 0, 0);
    SendMessage(window, msg::NcDestroy, 0, 0);
    detail::DropWindowMessages(window);
    DropWindow(window);
    return true;
}

// Tests the address before reading through it, so null and foreign pointers are rejected without
// being touched. The remainder test rejects addresses inside a slot. A window being destroyed
// still counts as a window.
bool IsWindow(WindowHandle window) {
    auto address = reinterpret_cast<std::uintptr_t>(window);
    auto first = reinterpret_cast<std::uintptr_t>(&windows[0]);
    if (address < first || address >= first + sizeof windows) return false;
    if ((address - first) % sizeof(Window) != 0) return false;
    return window->used;
}

// Looks only at windows without a parent. A null class name or title matches anything; class names
// ignore case, titles do not.
WindowHandle FindWindow(const char* className, const char* title) {
    for (Window& window : windows) {
        if (!window.used || window.destroying || window.parent) continue;
        if (className && strcasecmp(window.className, className) != 0) continue;
        if (title && std::strcmp(window.title, title) != 0) continue;
        return &window;
    }
    return nullptr;
}

// Returns whether the window was visible before, so false does not by itself mean failure.
// Minimizing returns early, without raising the window or making the program active.
bool ShowWindow(WindowHandle window, int command) {
    if (!IsWindow(window)) return false;
    bool wasVisible = (window->style & style::Visible) != 0;
    if (command == show::Hide) {
        SDL_HideWindow(window->sdl);
        window->style &= ~style::Visible;
        return wasVisible;
    }
    SDL_ShowWindow(window->sdl);
    window->style |= style::Visible;
    window->needsPaint = true;
    if (command == show::Minimized) {
        SDL_MinimizeWindow(window->sdl);
        return wasVisible;
    }
    if (command == show::Maximized) SDL_MaximizeWindow(window->sdl);
    SDL_RaiseWindow(window->sdl);
    detail::SettleBorders(window);
    // Showing a window makes the program the active one, focus events or not.
    detail::SetProgramActive(true);
    return wasVisible;
}

bool UpdateWindow(WindowHandle window) {
    if (!IsWindow(window)) return false;
    if (window->needsPaint) {
        // Cleared before the send, so an invalidation made by the handler after its EndPaint leads
        // to another paint.
        window->needsPaint = false;
        SendMessage(window, msg::Paint, 0, 0);
    }
    return true;
}

void InvalidateWindow(WindowHandle window) {
    if (IsWindow(window)) window->needsPaint = true;
}

void BeginPaint(WindowHandle window) {
    if (IsWindow(window)) window->needsPaint = false;
}

void EndPaint(WindowHandle window) {
    // An invalidation made between BeginPaint and EndPaint is dropped here.
    if (IsWindow(window)) window->needsPaint = false;
}

void BringToFront(WindowHandle window) {
    if (!IsWindow(window)) return;
    // Raising alone does not bring back a minimized window.
    if (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window->sdl);
    SDL_RaiseWindow(window->sdl);
}

std::intptr_t GetWindowLong(WindowHandle window, WindowLong slot) {
    if (!IsWindow(window)) return 0;
    switch (slot) {
    case WindowLong::Procedure: return reinterpret_cast<std::intptr_t>(window->procedure);
    case WindowLong::DialogProcedure: return reinterpret_cast<std::intptr_t>(window->dialogProcedure);
    case WindowLong::Style: return static_cast<std::intptr_t>(window->style);
    case WindowLong::ExStyle: return static_cast<std::intptr_t>(window->exStyle);
    case WindowLong::UserData: return window->userData;
    }
    return 0;
}

// Returns the old value, so a caller replacing the procedure can keep the previous one and pass
// messages on through CallWindowProc. A change takes effect with the next message sent.
std::intptr_t SetWindowLong(WindowHandle window, WindowLong slot, std::intptr_t value) {
    if (!IsWindow(window)) return 0;
    std::intptr_t old = GetWindowLong(window, slot);
    switch (slot) {
    case WindowLong::Procedure: window->procedure = reinterpret_cast<WindowProcedure>(value); break;
    case WindowLong::DialogProcedure:
        window->dialogProcedure = reinterpret_cast<WindowProcedure>(value);
        break;
    case WindowLong::Style: {
        // Visibility follows ShowWindow alone.
        std::uint32_t visible = window->style & style::Visible;
        window->style = (static_cast<std::uint32_t>(value) & ~style::Visible) | visible;
        ApplyStyle(window);
        break;
    }
    case WindowLong::ExStyle: window->exStyle = static_cast<std::uint32_t>(value); break;
    case WindowLong::UserData: window->userData = value; break;
    }
    return old;
}

bool SetProperty(WindowHandle window, const char* name, void* value) {
    if (!IsWindow(window) || !name) return false;
    WindowProperty* free = nullptr;
    // The whole table is searched before a free slot is used, since removals leave gaps and the
    // name may sit behind one. Stopping at the first gap would store it twice.
    for (WindowProperty& property : window->properties) {
        if (property.name[0] == 0) {
            if (!free) free = &property;
        } else if (strcasecmp(property.name, name) == 0) {
            property.value = value;
            return true;
        }
    }
    if (!free || !CopyName(free->name, sizeof free->name, name)) return false;
    free->value = value;
    return true;
}

void* GetProperty(WindowHandle window, const char* name) {
    if (!IsWindow(window) || !name) return nullptr;
    for (WindowProperty& property : window->properties)
        if (property.name[0] && strcasecmp(property.name, name) == 0) return property.value;
    return nullptr;
}

// Hands the stored pointer back, as the table does not own what it points to.
void* RemoveProperty(WindowHandle window, const char* name) {
    if (!IsWindow(window) || !name) return nullptr;
    for (WindowProperty& property : window->properties) {
        if (property.name[0] && strcasecmp(property.name, name) == 0) {
            void* value = property.value;
            std::memset(&property, 0, sizeof property);
            return value;
        }
    }
    return nullptr;
}

// Adds the frame back around SDL's client area. With the fixed frame, a 632x452 client area at
// 104,124 gives 100,100 to 740,580.
Rect GetWindowRect(WindowHandle window) {
    Rect rect;
    if (!IsWindow(window)) return rect;
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    SDL_GetWindowSize(window->sdl, &width, &height);
    int left, top, right, bottom;
    Borders(window, left, top, right, bottom);
    rect.left = x - left;
    rect.top = y - top;
    rect.right = x + width + right;
    rect.bottom = y + height + bottom;
    return rect;
}

Rect GetClientRect(WindowHandle window) {
    Rect rect;
    if (!IsWindow(window)) return rect;
    SDL_GetWindowSize(window->sdl, &rect.right, &rect.bottom);
    return rect;
}

bool GetCursorClientPos(WindowHandle window, int& x, int& y) {
    x = y = 0;
    if (!IsWindow(window)) return false;
    if (SDL_GetMouseFocus() == window->sdl) {
        SDL_GetMouseState(&x, &y);
        return true;
    }
    int globalX = 0, globalY = 0, windowX = 0, windowY = 0;
    SDL_GetGlobalMouseState(&globalX, &globalY);
    SDL_GetWindowPosition(window->sdl, &windowX, &windowY);
    // Outside the window the result may be negative or beyond the client size: a pointer at 50,60
    // with the client area at 104,124 gives -54,-64.
    x = globalX - windowX;
    y = globalY - windowY;
    return true;
}

MessageResult DefaultWindowProc(WindowHandle window, std::uint32_t message, std::uintptr_t first,
                                std::intptr_t second) {
    switch (message) {
    case msg::NcCreate: return 1;
    case msg::Close: DestroyWindow(window); return 0;
    case msg::SysKeyDown: {
        // Alt counts as held if bit 29 of the message says so or the keyboard snapshot does.
        bool alt = (second & (std::intptr_t{1} << 29)) != 0 || (KeyboardState()[vk::Menu] & 0x80) != 0;
        // Posted, not sent, so the window is not destroyed inside its key handler and its own
        // procedure can answer Close.
        if (first == static_cast<std::uintptr_t>(vk::F4) && alt) PostMessage(window, msg::Close, 0, 0);
        return 0;
    }
    case msg::SetCursor: detail::ChooseArrowCursor(); return 1;
    // Clears the paint flag; otherwise the queue would be offered this window again and again.
    case msg::Paint: EndPaint(window); return 0;
    default: return 0;
    }
}

MessageResult DefaultDialogProc(WindowHandle window, std::uint32_t message, std::uintptr_t first,
                                std::intptr_t second) {
    if (message == msg::InitDialog) return 1;
    return DefaultWindowProc(window, message, first, second);
}

MessageResult CallWindowProc(WindowProcedure procedure, WindowHandle window, std::uint32_t message,
                             std::uintptr_t first, std::intptr_t second) {
    return procedure ? procedure(window, message, first, second) : 0;
}

// Calls the procedure directly and returns its answer. Once a dialog procedure is set, the class
// procedure is no longer called from here. A zero from the dialog procedure means unhandled, so
// returning 0 for Close still destroys the dialog.
MessageResult SendMessage(WindowHandle window, std::uint32_t message, std::uintptr_t first,
                          std::intptr_t second) {
    if (!IsWindow(window)) return 0;
    if (WindowProcedure dialog = window->dialogProcedure) {
        MessageResult result = dialog(window, message, first, second);
        if (result != 0) return result;
        return DefaultDialogProc(window, message, first, second);
    }
    if (WindowProcedure procedure = window->procedure) return procedure(window, message, first, second);
    return DefaultWindowProc(window, message, first, second);
}

int ScreenWidth() {
    SDL_DisplayMode mode;
    if (detail::EnsureVideo() && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0) return mode.w;
    return 640;
}

int ScreenHeight() {
    SDL_DisplayMode mode;
    if (detail::EnsureVideo() && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.h > 0) return mode.h;
    return 480;
}

void UsableScreenSize(int& width, int& height) {
    width = ScreenWidth();
    height = ScreenHeight();
    SDL_Rect usable;
    if (detail::EnsureVideo() && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 &&
        usable.h > 0) {
        width = usable.w;
        height = usable.h;
    }
}

// Records the matching outer size too: 800x600 with the fixed frame gives 808x628.
bool SetClientSize(WindowHandle window, int width, int height) {
    if (!IsWindow(window) || width <= 0 || height <= 0) return false;
    SDL_SetWindowSize(window->sdl, width, height);
    int left, top, right, bottom;
    Borders(window, left, top, right, bottom);
    window->outerWidth = width + left + right;
    window->outerHeight = height + top + bottom;
    window->bordersSettled = true;  // the client size is the one that counts now
    return true;
}

// Drops windows without sending them any message and leaves SDL itself running.
void ResetWindowSystem() {
    for (Window& window : windows)
        if (window.used) DropWindow(&window);
    std::memset(classes, 0, sizeof classes);
    nextSlot = 0;
    programActive = false;
    arrowChosen = false;
    ShowPointer(true);
    detail::ResetMessageQueue();
    ClearKeyboardState();
}

// The slot keeps ownership of the SDL window, so callers must not destroy it.
SDL_Window* NativeWindow(WindowHandle window) { return IsWindow(window) ? window->sdl : nullptr; }

WindowHandle WindowFromNative(SDL_Window* native) {
    return native ? detail::WindowFromSdlId(SDL_GetWindowID(native)) : nullptr;
}

}  // namespace platform
