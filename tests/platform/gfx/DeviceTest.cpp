// Device loss and reset: the state rules, the once-a-frame check with the game's hooks, and
// the SDL renderer following SDL's reset and window events.
#include "DummyVideo.h"

#include <gtest/gtest.h>

namespace {

using plat::DeviceEvent;
using plat::DeviceState;
using plat::Point;

// Checks device loss at three levels: the state rule as a plain function, the per-frame check
// against recorded hook calls, and a real SDL renderer fed with pushed events. Events move the
// state between Ok, Lost and NeedsReset; CheckDevice reads that state and runs the hooks, and a
// successful Reset brings the renderer back to Ok. The SDL tests must call Open first, since it
// creates the window and renderer they use.
TEST(NextDeviceState, FollowsTheWindowAndTheResets) {
    struct Case {
        DeviceState From;
        DeviceEvent Event;
        bool FullScreen;
        DeviceState To;
    };
    // No row leads from Lost or NeedsReset back to Ok, because an event alone never repairs the
    // device. A full-screen window that is hidden and shown again goes Ok, Lost, NeedsReset and
    // then waits for a reset.
    const Case cases[] = {
        {DeviceState::Ok, DeviceEvent::Hidden, true, DeviceState::Lost},
        {DeviceState::Ok, DeviceEvent::Hidden, false, DeviceState::Ok}, // a window is never lost
        {DeviceState::Lost, DeviceEvent::Hidden, true, DeviceState::Lost},
        {DeviceState::Lost, DeviceEvent::Shown, true, DeviceState::NeedsReset},
        {DeviceState::Ok, DeviceEvent::Shown, true, DeviceState::Ok},
        {DeviceState::NeedsReset, DeviceEvent::Shown, true, DeviceState::NeedsReset},
        {DeviceState::NeedsReset, DeviceEvent::Hidden, true, DeviceState::Lost},
        {DeviceState::Ok, DeviceEvent::DeviceReset, false, DeviceState::NeedsReset},
        {DeviceState::Ok, DeviceEvent::TargetsReset, true, DeviceState::NeedsReset},
        {DeviceState::Lost, DeviceEvent::DeviceReset, true, DeviceState::Lost}, // waits to be shown
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::NextDeviceState(c.From, c.Event, c.FullScreen), c.To)
            << int(c.From) << " + " << int(c.Event) << (c.FullScreen ? " full screen" : " window");
}

// The game's side of the check, writing down what was called in which order.
struct GameSide {
    // Each hook appends its name and a space, so one string comparison checks which hooks ran, how
    // often and in what order.
    std::string Calls;
    Point Window{120, 80};
    // The hooks capture this, so the GameSide has to outlive every copy of what is returned.
    plat::DeviceCheckHooks Hooks() {
        plat::DeviceCheckHooks h;
        h.PauseSound = [this] { Calls += "pause "; };
        h.ResumeSound = [this] { Calls += "resume "; };
        h.ResetDevice = [this] {
            Calls += "reset ";
            Window = {-1000, 5}; // a reset may move the window away
        };
        h.RebuildFonts = [this] { Calls += "fonts "; };
        h.ConfineCursor = [this] { Calls += "confine "; };
        h.RestartFrameClock = [this] { Calls += "clock "; };
        // Leaves no entry in Calls; whether it was read at the right moment shows only in where
        // the window ends up.
        h.WindowPosition = [this] { return Window; };
        h.MoveWindow = [this](Point p) {
            Calls += "move ";
            Window = p;
        };
        return h;
    }
};

TEST(CheckDevice, PausesOnceWhileLostAndRecoversAfterTheReset) {
    GameSide game;
    bool paused = false;
    plat::CheckDevice(DeviceState::Ok, paused, game.Hooks());
    EXPECT_EQ(game.Calls, "");
    plat::CheckDevice(DeviceState::Lost, paused, game.Hooks());
    // paused is the caller's memory between frames: the first check set it, and that is what holds
    // back a second pause.
    plat::CheckDevice(DeviceState::Lost, paused, game.Hooks()); // still lost: no second pause
    EXPECT_TRUE(paused);
    EXPECT_EQ(game.Calls, "pause ");

    plat::CheckDevice(DeviceState::NeedsReset, paused, game.Hooks());
    EXPECT_FALSE(paused);
    // The string still starts with the earlier pause. Sound resumes only after the device, fonts
    // and cursor are done, and the window is moved last.
    EXPECT_EQ(game.Calls, "pause reset fonts confine resume clock move ");
    // The reset put the window at (-1000, 5), so ending at (120, 80) proves the position was read
    // before the reset.
    EXPECT_EQ(game.Window, (Point{120, 80}));
}

TEST(CheckDevice, ResetWithoutLossStillResumesAndUnsetHooksAreSkipped) {
    GameSide game;
    bool paused = false;
    plat::CheckDevice(DeviceState::NeedsReset, paused, game.Hooks());
    // Resume is called although nothing was paused, so the resume hook must tolerate sound that is
    // already running.
    EXPECT_EQ(game.Calls, "reset fonts confine resume clock move ");
    bool pausedToo = true;
    // With no hooks set at all the check still has to clear the flag.
    plat::CheckDevice(DeviceState::NeedsReset, pausedToo, {});
    EXPECT_FALSE(pausedToo);
}

TEST(CheckDevice, DrivesARendererThroughLossAndReset) {
    plat::RecordingRenderer renderer;
    GameSide game;
    auto hooks = game.Hooks();
    // Replaces the recording hook, so "reset" is missing from Calls below and the renderer's own
    // lines show the reset instead.
    hooks.ResetDevice = [&] { renderer.Reset(); };
    bool paused = false;
    renderer.SetState(DeviceState::Lost);
    for (int frame = 0; frame < 3; ++frame)
        plat::CheckDevice(renderer.State(), paused, hooks);
    EXPECT_FALSE(renderer.Reset()); // cannot be reset while lost
    // Drops the lines recorded so far, so that the comparison below counts only resets made after
    // the loss.
    renderer.ClearLines();
    renderer.SetState(DeviceState::NeedsReset);
    plat::CheckDevice(renderer.State(), paused, hooks);
    // The first check brought the state back to Ok, so this one must do nothing; a second reset
    // would add another line.
    plat::CheckDevice(renderer.State(), paused, hooks);
    EXPECT_EQ(renderer.State(), DeviceState::Ok);
    EXPECT_EQ(renderer.Lines(), std::vector<std::string>{"Reset"});
    EXPECT_EQ(game.Calls, "pause fonts confine resume clock move ");
}

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class SdlDevice : public gfxtest::DummyVideo {};

TEST_F(SdlDevice, DeviceResetRemakesTheTextures) {
    ASSERT_NO_FATAL_FAILURE(Open());
    plat::Texture* texture = renderer->CreateTexture(gfxtest::Solid(4, 4, plat::Rgb(10, 200, 30)));
    ASSERT_NE(texture, nullptr);
    PushEvent(SDL_RENDER_DEVICE_RESET);
    EXPECT_EQ(renderer->State(), DeviceState::NeedsReset);
    // The texture pointer from before the reset stays in use afterwards, so Reset has to restore
    // the contents behind the same handle.
    EXPECT_TRUE(renderer->Reset());
    EXPECT_EQ(renderer->State(), DeviceState::Ok);
    renderer->BeginFrame();
    renderer->DrawTexture(texture, {0, 0, 4, 4}, {0, 0, 4, 4}, 256);
    // RgbAt strips the alpha, so the expected colour is masked the same way before comparing.
    EXPECT_EQ(gfxtest::RgbAt(renderer->Capture(), 2, 2), plat::Rgb(10, 200, 30) & 0xFFFFFFu);
}

// Textures of one shared picture share the device's copy: each draws it until it is freed
// itself, also after a device reset, and the picture is uploaded afresh after the last one went.
TEST_F(SdlDevice, TexturesOfOneSharedPictureOutliveEachOther) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // Both green textures are made from this one shared pointer, which is what lets the renderer
    // recognise them as the same picture.
    const auto green = std::make_shared<const plat::Image>(gfxtest::Solid(4, 4, plat::Rgb(10, 200, 30)));
    const auto red = std::make_shared<const plat::Image>(gfxtest::Solid(4, 4, plat::Rgb(220, 20, 10)));
    plat::Texture* first = renderer->CreateTexture(green, plat::PixelOrder::Bgra);
    plat::Texture* second = renderer->CreateTexture(green, plat::PixelOrder::Bgra);
    plat::Texture* other = renderer->CreateTexture(red, plat::PixelOrder::Bgra);
    ASSERT_TRUE(first && second && other);
    EXPECT_NE(first, second);
    // Draws the texture in a fresh frame and reads a pixel inside its 4 x 4 area, so each check
    // shows what that texture holds now.
    const auto shown = [&](plat::Texture* texture) {
        renderer->BeginFrame();
        renderer->DrawTexture(texture, {0, 0, 4, 4}, {0, 0, 4, 4}, 256);
        return gfxtest::RgbAt(renderer->Capture(), 2, 2);
    };
    renderer->DestroyTexture(first);
    EXPECT_EQ(shown(second), plat::Rgb(10, 200, 30) & 0xFFFFFFu);
    PushEvent(SDL_RENDER_DEVICE_RESET);
    EXPECT_TRUE(renderer->Reset());
    EXPECT_EQ(shown(second), plat::Rgb(10, 200, 30) & 0xFFFFFFu);
    // The red texture guards against a reset that restores every texture from the same picture.
    EXPECT_EQ(shown(other), plat::Rgb(220, 20, 10) & 0xFFFFFFu);
    renderer->DestroyTexture(second);
    // Both green textures are gone by now while the picture itself is still alive, so a leftover
    // entry for it must not be handed out again.
    plat::Texture* again = renderer->CreateTexture(green, plat::PixelOrder::Bgra);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(shown(again), plat::Rgb(10, 200, 30) & 0xFFFFFFu);
}

TEST_F(SdlDevice, FullScreenIsLostWhileMinimised) {
    ASSERT_NO_FATAL_FAILURE(Open({}, {.Title = "Zorvandel test", .FullScreen = true}));
    // Open returns no SDL window, so it is looked up by title; the title has to match the one
    // passed above.
    SDL_Window* sdl = SdlWindowTitled("Zorvandel test");
    ASSERT_NE(sdl, nullptr);
    PushWindowEvent(sdl, SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_EQ(renderer->State(), DeviceState::Lost);
    EXPECT_FALSE(renderer->Reset());
    // A reset event during the loss must not move the state to NeedsReset, as the window is still
    // minimised.
    PushEvent(SDL_RENDER_TARGETS_RESET);
    EXPECT_EQ(renderer->State(), DeviceState::Lost);
    PushWindowEvent(sdl, SDL_WINDOWEVENT_RESTORED);
    EXPECT_EQ(renderer->State(), DeviceState::NeedsReset);
    EXPECT_TRUE(renderer->Reset());
    EXPECT_EQ(renderer->State(), DeviceState::Ok);
}

TEST_F(SdlDevice, AWindowIsNotLostByMinimising) {
    ASSERT_NO_FATAL_FAILURE(Open());
    SDL_Window* sdl = SdlWindowTitled("Zorvandel test");
    ASSERT_NE(sdl, nullptr);
    PushWindowEvent(sdl, SDL_WINDOWEVENT_MINIMIZED);
    // The same event that loses a full-screen device leaves a windowed one at Ok, so no reset is
    // needed.
    EXPECT_EQ(renderer->State(), DeviceState::Ok);
}

} // namespace
