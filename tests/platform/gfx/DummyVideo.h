// The game window on SDL's dummy video driver with SDL's software renderer: real SDL drawing
// that needs no display, read back pixel by pixel.
#pragma once
#include "plat/gfx.h"

#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace gfxtest {

inline void UseDummyVideo() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
}

// The window SDL knows under title; null when there is none.
inline SDL_Window* WindowTitled(const char* title) {
    for (Uint32 id = 1; id < 1000; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id); w && std::string(SDL_GetWindowTitle(w)) == title)
            return w;
    return nullptr;
}

class DummyVideo : public ::testing::Test {
protected:
    void Open(plat::RendererSettings settings = {},
              plat::WindowSettings windowSettings = {.Title = "Zorvandel test"}) {
        UseDummyVideo();
        settings.Accelerated = false;
        std::string error;
        window = plat::OpenWindow(windowSettings, &error);
        ASSERT_TRUE(window) << error;
        renderer = plat::CreateRenderer(*window, settings, &error);
        ASSERT_TRUE(renderer) << error;
        ASSERT_EQ(renderer->Name(), "software");
    }

    static SDL_Window* SdlWindowTitled(const char* title) { return WindowTitled(title); }

    static void PushWindowEvent(SDL_Window* window, SDL_WindowEventID what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window);
        e.window.event = Uint8(what);
        SDL_PushEvent(&e);
    }

    static void PushEvent(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }

    // Declared first so that the renderer goes before its window.
    std::unique_ptr<plat::Window> window;
    std::unique_ptr<plat::Renderer> renderer;
};

// The colour of a pixel without its alpha (what the screen shows).
inline std::uint32_t RgbAt(const plat::Image& frame, int x, int y) {
    return frame.At(x, y) & 0xFFFFFFu;
}

// The pixels of a window's surface light enough to be text or a frame on a dark background.
inline int LightPixels(SDL_Surface* surface) {
    int light = 0;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            Uint8 r, g, b;
            SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], surface->format, &r, &g, &b);
            if (r > 160 && g > 160 && b > 160) ++light;
        }
    }
    return light;
}

// A width x height picture of one colour.
inline plat::Image Solid(int width, int height, std::uint32_t colour) {
    plat::Image image;
    image.Width = width;
    image.Height = height;
    image.Pixels.assign(std::size_t(width) * height, colour);
    return image;
}

} // namespace gfxtest
