// ImGui windows beside the game on SDL's dummy video driver: their events reach their own ImGui
// context and never the game's message source, activation and the close button are reported
// once, and a program of UI windows alone pumps its events to them.
#include "plat/events.h"
#include "plat/ui.h"

#include "DummyVideo.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

namespace {

// Each test opens a tool window on the dummy driver, empties SDL's queue and pushes hand-made
// events stamped with a window id: the tool window's own, that id plus one for another window, or
// 0 for none. The first test drains the queue through the game's event source, the second through
// PumpEvents, and both then ask the tool window what it received. The Take calls clear what they
// report, so a second call checks that nothing is told twice.
class UiWindow : public ::testing::Test {
protected:
    void SetUp() override {
        gfxtest::UseDummyVideo();
        std::string error;
        tool = plat::ui::Window::Open({.Title = "Werkzeug", .Width = 200, .Height = 120, .ToolWindow = true},
                                      &error);
        ASSERT_TRUE(tool) << error;
        SDL_Window* sdl = gfxtest::WindowTitled("Werkzeug");
        ASSERT_NE(sdl, nullptr);
        toolId = SDL_GetWindowID(sdl);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); // the window's own shown and exposed events
    }

    static void PushWindowEvent(Uint32 windowId, SDL_WindowEventID what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId;
        e.window.event = Uint8(what);
        SDL_PushEvent(&e);
    }
    static void PushButton(Uint32 windowId) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = windowId;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.clicks = 1;
        SDL_PushEvent(&e);
    }
    static void PushKey(Uint32 windowId, SDL_Keycode sym, SDL_Scancode code) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = windowId;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = code;
        SDL_PushEvent(&e);
    }

    std::unique_ptr<plat::ui::Window> tool;
    Uint32 toolId = 0;
};

TEST_F(UiWindow, ItsEventsGoToItsImGuiAndNotToTheGame) {
    std::string error;
    auto source = plat::OpenSdlEventSource(&error);
    ASSERT_TRUE(source) << error;
    PushButton(toolId);
    PushKey(toolId, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    PushWindowEvent(toolId, SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(toolId, SDL_WINDOWEVENT_CLOSE);
    PushKey(toolId + 1, SDLK_F5, SDL_SCANCODE_F5); // the game window's
    PushButton(0);                                 // no window named: the game's too

    std::vector<plat::InputEvent> game;
    for (plat::InputEvent e; source->Poll(e);)
        game.push_back(e);
    // Two of the six pushed events are left for the game, in the order they were pushed: F5, then
    // the press without a window.
    ASSERT_EQ(game.size(), 2u) << "the tool window's press, Escape, focus or close reached the game";
    EXPECT_EQ(game[0].Type, plat::InputEvent::Kind::KeyDown);
    EXPECT_EQ(game[0].KeyCode, plat::Key::F5);
    EXPECT_EQ(game[1].Type, plat::InputEvent::Kind::MouseDown);

    EXPECT_TRUE(tool->TakeActivated());
    EXPECT_FALSE(tool->TakeActivated());
    EXPECT_TRUE(tool->TakeCloseRequest());
    EXPECT_FALSE(tool->TakeCloseRequest());
    // ImGui::GetIO reads the current context, so the input checks stand between BeginFrame and
    // EndFrame of this window.
    tool->BeginFrame();
    EXPECT_TRUE(ImGui::GetIO().MouseDown[0]);
    // KeysDown is indexed by scancode here, not by the key symbol, which is why PushKey fills in
    // both.
    EXPECT_TRUE(ImGui::GetIO().KeysDown[SDL_SCANCODE_ESCAPE]);
    EXPECT_FALSE(ImGui::GetIO().KeysDown[SDL_SCANCODE_F5]);
    tool->EndFrame(0x202020);
}

TEST_F(UiWindow, PumpEventsHandsEachEventToItsWindowAndTellsOfQuit) {
    bool quit = false;
    // Nothing has been pushed yet, so a count of 0 depends on SetUp having flushed the events of
    // opening the window.
    EXPECT_EQ(plat::ui::PumpEvents(0, quit), 0);
    EXPECT_FALSE(quit);
    PushWindowEvent(toolId, SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(toolId + 1, SDL_WINDOWEVENT_CLOSE);
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    // The count takes in the focus event, the close for an id that is not the tool window's, and
    // the quit itself.
    EXPECT_EQ(plat::ui::PumpEvents(50, quit), 3);
    EXPECT_TRUE(quit);
    EXPECT_TRUE(tool->TakeActivated());
    EXPECT_FALSE(tool->TakeCloseRequest()) << "another window's close";
}

} // namespace
