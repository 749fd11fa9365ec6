// SDL's event queue as the loop's message source: the game window's close, focus and
// minimise messages, render resets, the game's keys and the two mouse buttons. Events of the
// program's ImGui windows are handed to those windows first and never become the game's.
#include "plat/events.h"

#include "plat/ui.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <optional>

namespace plat {

namespace {

std::optional<Key> GameKey(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_F5:
        return Key::F5;
    case SDLK_F6:
        return Key::F6;
    case SDLK_F10:
        return Key::F10;
    case SDLK_SPACE:
        return Key::Space;
    default:
        return std::nullopt;
    }
}

std::optional<MouseButton> GameButton(Uint8 button) {
    if (button == SDL_BUTTON_LEFT) return MouseButton::Left;
    if (button == SDL_BUTTON_RIGHT) return MouseButton::Right;
    return std::nullopt;
}

std::optional<WindowMessage> GameWindowMessage(Uint8 event) {
    switch (event) {
    case SDL_WINDOWEVENT_CLOSE:
        return WindowMessage::Close;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        return WindowMessage::FocusGained;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        return WindowMessage::FocusLost;
    case SDL_WINDOWEVENT_MINIMIZED:
        return WindowMessage::Minimised;
    case SDL_WINDOWEVENT_RESTORED:
        return WindowMessage::Restored;
    default:
        return std::nullopt;
    }
}

// The game's message for an SDL event; false for events the game has no use for.
bool Translate(const SDL_Event& sdl, InputEvent& out) {
    switch (sdl.type) {
    case SDL_QUIT:
        out = InputEvent::Quit();
        return true;
    case SDL_WINDOWEVENT:
        if (auto m = GameWindowMessage(sdl.window.event)) {
            out = InputEvent::Window(*m);
            return true;
        }
        return false;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        out = InputEvent::Window(WindowMessage::RenderReset);
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // A key held down is one press: the keyboard's repeats would open and close a screen
        // or skip scene after scene. Space is held, so its repeats change nothing either way.
        if (sdl.type == SDL_KEYDOWN && sdl.key.repeat != 0) return false;
        if (auto k = GameKey(sdl.key.keysym.sym)) {
            out = sdl.type == SDL_KEYDOWN ? InputEvent::KeyDown(*k) : InputEvent::KeyUp(*k);
            return true;
        }
        return false;
    case SDL_MOUSEBUTTONDOWN:
        // Every second click of a series is a double click, as a window system counts them.
        if (auto b = GameButton(sdl.button.button)) {
            out = sdl.button.clicks % 2 == 0 ? InputEvent::DoubleClick(*b) : InputEvent::MouseDown(*b);
            return true;
        }
        return false;
    case SDL_MOUSEBUTTONUP:
        if (auto b = GameButton(sdl.button.button)) {
            out = InputEvent::MouseUp(*b);
            return true;
        }
        return false;
    case SDL_MOUSEMOTION:
        out = InputEvent::MouseMove();
        return true;
    default:
        return false;
    }
}

// The game's message for an event that is not another window's.
bool Take(const SDL_Event& sdl, InputEvent& out) {
    return !ui::DeliverEvent(sdl) && Translate(sdl, out);
}

class SdlEventSource final : public EventSource {
public:
    ~SdlEventSource() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    bool Poll(InputEvent& event) override {
        SDL_Event sdl;
        while (SDL_PollEvent(&sdl))
            if (Take(sdl, event)) return true;
        return false;
    }

    bool Wait(InputEvent& event, unsigned ms) override {
        const Uint64 deadline = SDL_GetTicks64() + ms;
        for (;;) {
            const Uint64 now = SDL_GetTicks64();
            if (now >= deadline) return Poll(event);
            SDL_Event sdl;
            const int timeout = int(std::min<Uint64>(deadline - now, INT_MAX));
            if (SDL_WaitEventTimeout(&sdl, timeout) && Take(sdl, event)) return true;
        }
    }
};

} // namespace

std::unique_ptr<EventSource> OpenSdlEventSource(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        if (error) *error = std::string("no event queue: ") + SDL_GetError();
        return nullptr;
    }
    return std::make_unique<SdlEventSource>();
}

} // namespace plat
