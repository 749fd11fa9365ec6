// The game window: where the game's picture lies in a window of any size, and the pointer
// mapped back onto the picture; the SDL window and the in-memory one.
#include "DummyVideo.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using plat::Point;
using plat::Rect;
using plat::Size;

TEST(GameArea, KeepsTheShapeAndCentresTheBars) {
    const std::pair<Size, Rect> cases[] = {
        {{800, 600}, {0, 0, 800, 600}},       {{1600, 1200}, {0, 0, 1600, 1200}},
        {{1920, 1080}, {240, 0, 1680, 1080}}, // wider: bars left and right
        {{1280, 1024}, {0, 32, 1280, 992}},   // taller: bars above and below
        {{1366, 768}, {171, 0, 1195, 768}},   {{0, 600}, {}},
    };
    for (const auto& [window, area] : cases)
        EXPECT_EQ(plat::GameArea(window), area) << window.Width << "x" << window.Height;
}

TEST(WindowToGame, MapsThePointerOntoThePicture) {
    struct Case {
        Size Window;
        Point In, Out;
    };
    const Case cases[] = {
        {{800, 600}, {0, 0}, {0, 0}},
        {{800, 600}, {799, 599}, {799, 599}},
        {{800, 600}, {-5, 650}, {-5, 650}}, // outside the window: kept, not clamped
        {{1920, 1080}, {240, 0}, {0, 0}},
        {{1920, 1080}, {960, 540}, {400, 300}},
        {{1920, 1080}, {1679, 1079}, {799, 599}},
        {{1920, 1080}, {239, 10}, {-1, 5}},   // over the left bar
        {{1920, 1080}, {1680, 10}, {800, 5}}, // over the right bar
        {{1280, 1024}, {640, 32}, {400, 0}},
        {{1280, 1024}, {0, 1000}, {0, 605}},
        {{1600, 1200}, {3, 3}, {1, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::WindowToGame(c.In, c.Window), c.Out)
            << c.Window.Width << "x" << c.Window.Height << " at " << c.In.X << "," << c.In.Y;
}

TEST(HeadlessWindow, KeepsWhatTheGameSets) {
    plat::HeadlessWindow window({.Title = "Zorvandel"}, {1024, 768});
    EXPECT_FALSE(window.Visible());
    window.Centre();
    EXPECT_EQ(window.Position(), (Point{112, 84}));
    window.SetPosition({-1000, 5});
    EXPECT_EQ(window.Position(), (Point{-1000, 5}));
    window.SetPointer({780, 580});
    EXPECT_EQ(window.Pointer(), (Point{780, 580}));
    window.ConfineCursor(true);
    window.ShowSystemCursor(false);
    window.Show();
    EXPECT_TRUE(window.Visible());
    EXPECT_TRUE(window.CursorConfined());
    EXPECT_FALSE(window.SystemCursorShown());
}

class SdlWindow : public gfxtest::DummyVideo {};

TEST_F(SdlWindow, OpensHiddenAndGoesWhereItIsPut) {
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_FALSE(window->FullScreen());
    EXPECT_FALSE(window->Visible());
    window->Show();
    EXPECT_TRUE(window->Visible());
    window->SetPosition({30, 40});
    EXPECT_EQ(window->Position(), (Point{30, 40}));
    window->Hide();
    EXPECT_FALSE(window->Visible());
}

TEST_F(SdlWindow, FullScreenDrawsTheGameScaledToTheDisplay) {
    ASSERT_NO_FATAL_FAILURE(Open({}, {.Title = "Zorvandel test", .FullScreen = true}));
    EXPECT_TRUE(window->FullScreen());
    renderer->BeginFrame();
    plat::Texture* white = renderer->CreateTexture(gfxtest::Solid(1, 1, plat::Rgb(255, 255, 255)));
    renderer->DrawTexture(white, {0, 0, 1, 1}, {0, 0, 800, 600}, 256);
    const plat::Image frame = renderer->Capture();
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    const Rect area = plat::GameArea({desktop.w, desktop.h});
    EXPECT_EQ(frame.Width, area.Width());
    EXPECT_EQ(frame.Height, area.Height());
    if (!frame.Empty()) {
        EXPECT_EQ(gfxtest::RgbAt(frame, frame.Width - 1, frame.Height - 1), 0xFFFFFFu);
    }
}

TEST(OpenWindow, SaysWhyWithoutVideo) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    std::string error;
    EXPECT_EQ(plat::OpenWindow({.Title = "Zorvandel"}, &error), nullptr);
    EXPECT_NE(error.find("no video"), std::string::npos) << error;
}

// An environment variable set (or removed) for one test and put back after it.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedVariable() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A display that cannot be reached is no display, also where SDL would start its "offscreen"
// driver by itself, whose window nobody sees.
TEST(OpenWindow, AnUnreachableDisplayIsNoDisplay) {
    const ScopedVariable driver("SDL_VIDEODRIVER", nullptr), display("DISPLAY", ":987"),
        wayland("WAYLAND_DISPLAY", nullptr);
    std::string error;
    EXPECT_EQ(plat::OpenWindow({.Title = "Zorvandel"}, &error), nullptr);
    EXPECT_NE(error.find("no video"), std::string::npos) << error;
}

} // namespace
