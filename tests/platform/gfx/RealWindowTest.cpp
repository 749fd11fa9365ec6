// The game window on a real X server with SDL's accelerated renderer: what players get. ctest
// runs these under Xvfb (when xvfb-run is installed); without a display they are skipped.
#include "plat/gfx.h"

#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using plat::Point;
using plat::Rgb;

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (ctest runs this under xvfb-run)";
        unsetenv("SDL_VIDEODRIVER");
        // Video stays up until the process ends, so that the GL driver is never unloaded and
        // LeakSanitizer can tell its leaks (suppressed by library name) from ours.
        static const bool videoHeld = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        ASSERT_TRUE(videoHeld) << SDL_GetError();
    }

    void Open(bool fullScreen, bool accelerated = true) {
        std::string error;
        window = plat::OpenWindow({.Title = "Zorvandel smoke", .FullScreen = fullScreen}, &error);
        ASSERT_TRUE(window) << error;
        renderer = plat::CreateRenderer(
            *window, {.VSync = true, .LinearFiltering = true, .Accelerated = accelerated}, &error);
        ASSERT_TRUE(renderer) << error;
        window->Show();
        SDL_PumpEvents();
    }
    std::unique_ptr<plat::Window> window;
    std::unique_ptr<plat::Renderer> renderer;
};

TEST_F(RealWindow, AcceleratedRendererDrawsTexturesAndText) {
    ASSERT_NO_FATAL_FAILURE(Open(false));
    EXPECT_NE(renderer->Name(), "software");
    plat::Image picture;
    picture.Width = picture.Height = 8;
    picture.Pixels.assign(64, Rgb(200, 100, 50));
    plat::Texture* texture = renderer->CreateTexture(picture);
    ASSERT_NE(texture, nullptr);
    const plat::Font font = plat::Font::FromFamily("Sans", 20);
    renderer->BeginFrame();
    renderer->DrawTexture(texture, {0, 0, 8, 8}, {100, 100, 108, 108}, 256);
    renderer->DrawTexture(texture, {0, 0, 8, 8}, {200, 100, 208, 108}, 0);
    renderer->DrawTexture(texture, {0, 0, 8, 8}, {300, 100, 308, 108}, 128);
    renderer->DrawText(font, "Zorvandel", {400, 300}, Rgb(255, 255, 255));
    const plat::Image frame = renderer->Capture();
    renderer->EndFrame();
    ASSERT_EQ(frame.Width, 800);
    ASSERT_EQ(frame.Height, 600);
    EXPECT_EQ(frame.At(104, 104) & 0xFFFFFFu, Rgb(200, 100, 50) & 0xFFFFFFu);
    EXPECT_EQ(frame.At(204, 104) & 0xFFFFFFu, 0u);
    EXPECT_NEAR(plat::RedOf(frame.At(304, 104)), 100, 2);
    int lit = 0;
    for (int y = 300; y < 330; ++y)
        for (int x = 400; x < 520; ++x)
            lit += (frame.At(x, y) & 0xFFFFFFu) != 0;
    EXPECT_GT(lit, 50);
}

// A picture decoded in the device's texture order and one in the usual order show the same
// colours; a GL device takes R, G, B, A, so its uploads need no turning.
TEST_F(RealWindow, TexturesOfEitherPixelOrderShowTheSameColours) {
    ASSERT_NO_FATAL_FAILURE(Open(false));
    if (renderer->Name().starts_with("opengl")) {
        EXPECT_EQ(renderer->TextureOrder(), plat::PixelOrder::Rgba);
    }
    auto bgra = std::make_shared<plat::Image>(plat::MakeImage(8, 8, plat::Argb(255, 200, 100, 50)));
    auto rgba = std::make_shared<plat::Image>(*bgra);
    plat::SwapRedAndBlue(*rgba);
    plat::Texture* usual = renderer->CreateTexture(bgra, plat::PixelOrder::Bgra);
    plat::Texture* turned = renderer->CreateTexture(rgba, plat::PixelOrder::Rgba);
    ASSERT_NE(usual, nullptr);
    ASSERT_NE(turned, nullptr);
    renderer->BeginFrame();
    renderer->DrawTexture(usual, {0, 0, 8, 8}, {100, 100, 108, 108}, 256);
    renderer->DrawTexture(turned, {0, 0, 8, 8}, {200, 100, 208, 108}, 256);
    const plat::Image frame = renderer->Capture();
    renderer->EndFrame();
    ASSERT_EQ(frame.Width, 800);
    EXPECT_EQ(frame.At(104, 104) & 0xFFFFFFu, Rgb(200, 100, 50) & 0xFFFFFFu);
    EXPECT_EQ(frame.At(204, 104) & 0xFFFFFFu, Rgb(200, 100, 50) & 0xFFFFFFu);
}

TEST_F(RealWindow, FullScreenLetterboxesAndMapsThePointerBack) {
    ASSERT_NO_FATAL_FAILURE(Open(true));
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    const plat::Rect area = plat::GameArea({desktop.w, desktop.h});
    plat::Image frame;
    frame.Width = 800;
    frame.Height = 600;
    frame.Pixels.assign(800 * 600, Rgb(255, 255, 255));
    renderer->PresentFrame(frame);

    SDL_Window* sdl = SDL_GetMouseFocus() ? SDL_GetMouseFocus() : SDL_GetKeyboardFocus();
    if (!sdl) GTEST_SKIP() << "the X server gave the window no focus";
    SDL_WarpMouseInWindow(sdl, area.Left + area.Width() / 2, area.Top);
    SDL_PumpEvents();
    EXPECT_EQ(window->Pointer(), (Point{400, 0}));
}

// The software back end's frame shown 1:1 in a window is copied into the window's own image,
// not drawn through OpenGL; every pixel arrives as drawn, frame after frame.
TEST_F(RealWindow, SoftwareFrameInAWindowIsCopiedAsItIs) {
    ASSERT_NO_FATAL_FAILURE(Open(false, false));
    EXPECT_EQ(renderer->Name(), "software");
    plat::Image frame;
    frame.Width = 800;
    frame.Height = 600;
    frame.Pixels.resize(800 * 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            frame.At(x, y) = Rgb(x & 255, y & 255, (x ^ y) & 255);
    for (const std::uint32_t corner : {Rgb(9, 8, 7), Rgb(250, 0, 5)}) {
        frame.At(799, 599) = corner;
        renderer->PresentFrame(frame);
        const plat::Image shown = renderer->Capture();
        ASSERT_EQ(shown.Width, 800);
        ASSERT_EQ(shown.Height, 600);
        int differing = 0;
        for (int i = 0; i < 800 * 600; ++i)
            differing += (shown.Pixels[i] & 0xFFFFFFu) != (frame.Pixels[i] & 0xFFFFFFu);
        EXPECT_EQ(differing, 0);
    }
}

} // namespace
