// The thread's message queue: a fixed ring of posted messages, the quit
// flag, and SDL events turned into messages as the queue is read.
#include <atomic>
#include <cstring>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/keymap.h"
#include "platform/single_instance.h"
#include "platform/window.h"
#include "platform/window_internal.h"

namespace platform {
namespace {

constexpr int QueueCapacity = 1024;
// Room kept free while taking SDL events: one event can post a close
// request to every window.
constexpr int EventHeadroom = MaxWindows + 4;
// Only where SDL's events cannot start at all: nothing can wake the wait then.
constexpr std::uint32_t NoEventsSleep = 100;  // ms

Message ring[QueueCapacity];
int head = 0;
int count = 0;
bool quitPosted = false;
int quitCode = 0;
// The SDL event type that wakes a wait (see WakeMessageWait); 0 until SDL's
// events have started.
std::atomic<std::uint32_t> wakeEvent{0};
int waitWakeups = 0;

bool Push(WindowHandle window, std::uint32_t message, std::uintptr_t first, std::intptr_t second) {
    if (count == QueueCapacity) return false;
    Message& slot = ring[(head + count) % QueueCapacity];
    slot.window = window;
    slot.message = message;
    slot.first = first;
    slot.second = second;
    ++count;
    return true;
}

std::intptr_t PackPoint(int x, int y) {
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(x) & 0xFFFF) |
                                      ((static_cast<std::uint32_t>(y) & 0xFFFF) << 16));
}

WindowHandle TargetOf(std::uint32_t sdlWindowId) {
    if (Window* window = detail::WindowFromSdlId(sdlWindowId)) return window;
    return detail::InputWindow();
}

void KeyEvent(const SDL_KeyboardEvent& key) {
    int code = VirtualKeyFor(key.keysym.sym, key.keysym.scancode);
    if (code == 0) return;
    int generic = GenericModifierFor(code);
    bool down = key.type == SDL_KEYDOWN;
    bool alt = (key.keysym.mod & KMOD_ALT) != 0 || generic == vk::Menu;
    bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    bool system = (alt && !ctrl) || code == vk::F10;
    // second: repeat count 1, the key's own (side-specific) code in bits
    // 16-23, Alt in bit 29, auto-repeat in bit 30, release in bit 31.
    std::uint32_t info = 1u | (static_cast<std::uint32_t>(code) << 16);
    if (alt) info |= 1u << 29;
    if (key.repeat) info |= 1u << 30;
    if (!down) info |= 1u << 31;
    std::uint32_t message =
        system ? (down ? msg::SysKeyDown : msg::SysKeyUp) : (down ? msg::KeyDown : msg::KeyUp);
    Push(TargetOf(key.windowID), message, static_cast<std::uintptr_t>(generic ? generic : code),
         static_cast<std::intptr_t>(info));
}

void ButtonEvent(const SDL_MouseButtonEvent& button) {
    bool down = button.type == SDL_MOUSEBUTTONDOWN;
    std::uint32_t message;
    switch (button.button) {
    case SDL_BUTTON_LEFT: message = down ? msg::LButtonDown : msg::LButtonUp; break;
    case SDL_BUTTON_RIGHT: message = down ? msg::RButtonDown : msg::RButtonUp; break;
    case SDL_BUTTON_MIDDLE: message = down ? msg::MButtonDown : msg::MButtonUp; break;
    default: return;
    }
    Push(TargetOf(button.windowID), message, 0, PackPoint(button.x, button.y));
}

void WindowEvent(const SDL_WindowEvent& event) {
    Window* window = detail::WindowFromSdlId(event.windowID);
    if (!window) return;
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: Push(window, msg::Close, 0, 0); break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
        detail::SettleBorders(window);
        InvalidateWindow(window);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        Push(window, msg::Size, 0, PackPoint(event.data1, event.data2));
        InvalidateWindow(window);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: detail::SetProgramActive(true); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: {
        ClearKeyboardState();
        // Focus moving to another window of ours keeps the program active.
        SDL_Window* focus = SDL_GetKeyboardFocus();
        Window* other = focus ? detail::WindowFromSdlId(SDL_GetWindowID(focus)) : nullptr;
        if (!other || other == window) detail::SetProgramActive(false);
        break;
    }
    case SDL_WINDOWEVENT_ENTER: detail::SendSetCursor(window); break;
    default: break;
    }
}

void Convert(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: KeyEvent(event.key); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: ButtonEvent(event.button); break;
    case SDL_MOUSEMOTION: {
        WindowHandle window = TargetOf(event.motion.windowID);
        Push(window, msg::MouseMove, 0, PackPoint(event.motion.x, event.motion.y));
        detail::SendSetCursor(window);
        break;
    }
    case SDL_WINDOWEVENT: WindowEvent(event.window); break;
    case SDL_QUIT: {
        WindowHandle list[MaxWindows];
        int windows = detail::AllWindows(list, MaxWindows);
        for (int i = 0; i < windows; ++i) Push(list[i], msg::Close, 0, 0);
        break;
    }
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED: detail::HandleJoystickDeviceEvent(event); break;
    default: break;
    }
}

void Pump() {
    detail::EnsureVideo();
    if (wakeEvent.load() == 0 && SDL_WasInit(SDL_INIT_EVENTS)) {
        const std::uint32_t type = SDL_RegisterEvents(1);
        if (type != static_cast<std::uint32_t>(-1)) wakeEvent.store(type);
    }
    SDL_Event event;
    // The wake event has done its work by arriving.
    while (count <= QueueCapacity - EventHeadroom && SDL_PollEvent(&event)) Convert(event);
    PollInstanceRequests();
}

// Blocks until SDL has an event. Joystick events would make SDL look at the
// joysticks every millisecond instead of sleeping, and a program waiting in
// the background reads no joystick: they are off while it blocks.
void BlockForEvent() {
    const bool joystickEvents = SDL_JoystickEventState(SDL_QUERY) == SDL_ENABLE;
    if (joystickEvents) SDL_JoystickEventState(SDL_IGNORE);
    SDL_WaitEvent(nullptr);
    if (joystickEvents) SDL_JoystickEventState(SDL_ENABLE);
}

bool Waiting() { return count > 0 || quitPosted || detail::WindowNeedingPaint(); }

// Character of a key for TranslateMessage, 0 when it has none. Letters follow
// Shift; the other keys follow the US layout.
std::uintptr_t CharacterFor(int code, bool shift) {
    if (code >= 'A' && code <= 'Z') return shift ? code : code - 'A' + 'a';
    if (code >= '0' && code <= '9') return shift ? ")!@#$%^&*("[code - '0'] : code;
    if (code >= vk::Numpad0 && code <= vk::Numpad0 + 9) return '0' + (code - vk::Numpad0);
    switch (code) {
    case vk::Space: return ' ';
    case vk::Return: return '\r';
    case vk::Back: return 8;
    case vk::Tab: return 9;
    case vk::Escape: return 27;
    case vk::Multiply: return '*';
    case vk::Add: return '+';
    case vk::Subtract: return '-';
    case vk::Decimal: return '.';
    case vk::Divide: return '/';
    case 186: return shift ? ':' : ';';
    case 187: return shift ? '+' : '=';
    case 188: return shift ? '<' : ',';
    case 189: return shift ? '_' : '-';
    case 190: return shift ? '>' : '.';
    case 191: return shift ? '?' : '/';
    case 192: return shift ? '~' : '`';
    case 219: return shift ? '{' : '[';
    case 220: return shift ? '|' : '\\';
    case 221: return shift ? '}' : ']';
    case 222: return shift ? '"' : '\'';
    default: return 0;
    }
}

bool IsInputMessage(std::uint32_t message) {
    switch (message) {
    case msg::KeyDown:
    case msg::KeyUp:
    case msg::SysKeyDown:
    case msg::SysKeyUp:
    case msg::LButtonDown:
    case msg::LButtonUp:
    case msg::RButtonDown:
    case msg::RButtonUp:
    case msg::MButtonDown:
    case msg::MButtonUp: return true;
    default: return false;
    }
}

}  // namespace

namespace detail {

void DropWindowMessages(WindowHandle window) {
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const Message& message = ring[(head + i) % QueueCapacity];
        if (message.window == window) continue;
        ring[(head + kept) % QueueCapacity] = message;
        ++kept;
    }
    count = kept;
}

void ResetMessageQueue() {
    head = count = 0;
    quitPosted = false;
    quitCode = 0;
}

void WakeMessageWait() {
    const std::uint32_t type = wakeEvent.load();
    if (type == 0) return;
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

}  // namespace detail

bool PostMessage(WindowHandle window, std::uint32_t message, std::uintptr_t first, std::intptr_t second) {
    if (window && !IsWindow(window)) return false;
    return Push(window, message, first, second);
}

void PostQuitMessage(int exitCode) {
    quitPosted = true;
    quitCode = exitCode;
}

bool PeekMessage(Message& out, bool remove) {
    Pump();
    if (count > 0) {
        out = ring[head];
        if (remove) {
            head = (head + 1) % QueueCapacity;
            --count;
        }
        return true;
    }
    if (quitPosted) {
        out = Message{nullptr, msg::Quit, static_cast<std::uintptr_t>(quitCode), 0};
        if (remove) quitPosted = false;
        return true;
    }
    if (Window* window = detail::WindowNeedingPaint()) {
        out = Message{window, msg::Paint, 0, 0};
        // Taking the paint message validates the window, so a procedure
        // that does not paint cannot make the queue spin.
        if (remove) window->needsPaint = false;
        return true;
    }
    return false;
}

void WaitMessage() {
    // Activation arrives as a message sent straight to the windows, not a
    // posted one; a program waiting in the background must still wake for it,
    // and for a front request from a second copy. Nothing else wakes it: no
    // timer runs while it waits.
    const bool wasActive = detail::ProgramActive();
    const int requests = FrontRequestsHandled();
    for (;;) {
        Pump();
        if (Waiting() || detail::ProgramActive() != wasActive || FrontRequestsHandled() != requests) return;
        if (!SDL_WasInit(SDL_INIT_EVENTS)) {
            SleepMilliseconds(NoEventsSleep);
            continue;
        }
        BlockForEvent();
        ++waitWakeups;
    }
}

int MessageWaitWakeups() { return waitWakeups; }

void TranslateMessage(const Message& message) {
    if (message.message != msg::KeyDown && message.message != msg::SysKeyDown) return;
    bool shift = (KeyboardState()[vk::Shift] & 0x80) != 0;
    std::uintptr_t character = CharacterFor(static_cast<int>(message.first & 0xFF), shift);
    if (character == 0) return;
    PostMessage(message.window, message.message == msg::KeyDown ? msg::Char : msg::SysChar, character,
                message.second);
}

MessageResult DispatchMessage(const Message& message) {
    if (IsInputMessage(message.message)) detail::ApplyInputMessage(message);
    if (!message.window) return 0;
    return SendMessage(message.window, message.message, message.first, message.second);
}

}  // namespace platform
