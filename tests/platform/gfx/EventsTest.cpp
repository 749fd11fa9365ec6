// The message loop with input: SDL's events turned into the game's messages and handed to
// its handlers between frames, moves merged, the idle handler run when nothing is pending.
#include "plat/events.h"
#include "plat/clock.h"

#include "DummyVideo.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using plat::InputEvent;
using plat::Key;
using plat::MouseButton;
using plat::WindowMessage;

// Handlers that write down what they were called with.
struct Log {
    // One string takes every call, so it shows which handlers ran and also in what order. Keys,
    // buttons and window messages are written as their enum numbers, so F5 going down reads "down1
    // ".
    std::string Text;
    // The lambdas hold this Log's address, so it must stay where it is for as long as the loop may
    // call them. The handlers of a copied Log would still write to the first one.
    plat::InputHandlers Handlers() {
        plat::InputHandlers h;
        h.KeyDown = [this](Key k) { Text += "down" + std::to_string(int(k)) + " "; };
        h.KeyUp = [this](Key k) { Text += "up" + std::to_string(int(k)) + " "; };
        h.MouseDown = [this](MouseButton b) { Text += "press" + std::to_string(int(b)) + " "; };
        h.MouseUp = [this](MouseButton b) { Text += "release" + std::to_string(int(b)) + " "; };
        h.DoubleClick = [this](MouseButton b) { Text += "double" + std::to_string(int(b)) + " "; };
        h.MouseMove = [this] { Text += "move "; };
        h.Window = [this](WindowMessage m) { Text += "window" + std::to_string(int(m)) + " "; };
        return h;
    }
};

class SdlEvents : public ::testing::Test {
protected:
    void SetUp() override {
        gfxtest::UseDummyVideo();
        std::string error;
        source = plat::OpenSdlEventSource(&error);
        ASSERT_TRUE(source) << error;
        // SDL's queue belongs to the whole process, so events left by an earlier test or by the
        // start-up would otherwise show up in this test's log.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        loop.SetEventSource(source.get());
        loop.SetInputHandlers(log.Handlers());
        // The frame writes to the same log as the messages, so its place in the text proves that
        // the messages came first.
        loop.SetIdleHandler([this] { log.Text += "frame "; });
    }

    // The event is zeroed first, so fields not set here read as 0. SDL_PushEvent copies it into
    // the queue, so the local may go out of scope. A repeat other than 0 marks a press the
    // keyboard made by itself.
    static void PushKey(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    }
    static void PushButton(Uint32 type, Uint8 button, Uint8 clicks = 1) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.clicks = clicks;
        SDL_PushEvent(&e);
    }
    // For types other than SDL_WINDOWEVENT the default leaves the window byte at 0, and the type
    // alone carries the meaning.
    static void Push(Uint32 type, Uint8 windowEvent = 0) {
        SDL_Event e{};
        e.type = type;
        e.window.event = windowEvent;
        SDL_PushEvent(&e);
    }

    // Declared before the loop, so it is destroyed after it: the loop is given just the raw
    // pointer.
    std::unique_ptr<plat::EventSource> source;
    plat::EventLoop loop;
    Log log;
};

TEST_F(SdlEvents, KeysButtonsAndWindowMessagesReachTheHandlersBeforeTheFrame) {
    PushKey(SDL_KEYDOWN, SDLK_F5);
    PushKey(SDL_KEYDOWN, SDLK_a); // not one of the game's keys
    PushKey(SDL_KEYUP, SDLK_SPACE);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2); // the second press of a double click
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 2);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 3); // a third click presses again
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE);   // no use to the game
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MOVED); // no use to the game
    Push(SDL_RENDER_DEVICE_RESET);
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(loop.Step());
    // Thirteen events give ten words, because the A key, the middle button and the window move
    // leave none. The device reset arrives as window message 5. Closing the window is message 0
    // and does not end the loop, since Step still returned true.
    EXPECT_EQ(log.Text, "down1 up4 press0 release0 double0 release0 press1 window3 window5 window0 frame ");
    log.Text.clear();
    EXPECT_TRUE(loop.Step());
    EXPECT_EQ(log.Text, "frame ");
}

TEST_F(SdlEvents, AKeyHeldDownIsOnePress) {
    // The keys stand in the order of their enum numbers, 0 to 4, which is what the expected text
    // counts through.
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_F5, SDLK_F6, SDLK_F10, SDLK_SPACE}) {
        PushKey(SDL_KEYDOWN, key);
        PushKey(SDL_KEYDOWN, key, 1); // the keyboard's repeats while it stays down
        PushKey(SDL_KEYDOWN, key, 1);
        PushKey(SDL_KEYUP, key);
    }
    loop.Step();
    EXPECT_EQ(log.Text, "down0 up0 down1 up1 down2 up2 down3 up3 down4 up4 frame ");
}

TEST_F(SdlEvents, MovesInARowCountOnce) {
    for (int i = 0; i < 5; ++i)
        Push(SDL_MOUSEMOTION);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    // The press in between must end the first run of moves. Merging across it would lose where the
    // pointer moved relative to the press, so seven motions give two moves.
    Push(SDL_MOUSEMOTION);
    Push(SDL_MOUSEMOTION);
    loop.Step();
    EXPECT_EQ(log.Text, "move press1 move frame ");
}

TEST_F(SdlEvents, QuitEndsRunBeforeTheNextFrame) {
    int frames = 0;
    loop.SetIdleHandler([&] {
        // The quit is queued during the third frame and found on the next pass, before the idle
        // handler gets its turn. If the loop looked at messages after the frame, the count would
        // reach 4.
        if (++frames == 3) Push(SDL_QUIT);
    });
    loop.Run();
    EXPECT_EQ(frames, 3);
    EXPECT_TRUE(loop.Quitting());
}

TEST_F(SdlEvents, WithoutAnIdleHandlerRunWaitsForMessages) {
    loop.SetIdleHandler({});
    // The key is pushed from inside the running loop, so Run has to go back to the source after
    // the timer has fired.
    loop.StartTimer(0, [] { PushKey(SDL_KEYDOWN, SDLK_ESCAPE); });
    plat::InputHandlers handlers;
    handlers.KeyDown = [this](Key) {
        log.Text += "esc ";
        loop.Quit();
    };
    loop.SetInputHandlers(handlers);
    loop.Run(); // ends by the key, not because nothing is left
    EXPECT_EQ(log.Text, "esc ");
}

// Messages posted by a test come before the source's and need no SDL.
TEST(EventLoop, PostedMessagesAreHandledInOrder) {
    plat::FakeClock clock;
    // The clock is set for the whole process and this one is a local, so it has to be taken out
    // again before the test returns.
    plat::SetClock(&clock);
    plat::EventLoop loop;
    Log log;
    loop.SetInputHandlers(log.Handlers());
    int frames = 0;
    loop.SetIdleHandler([&] { ++frames; });
    loop.Post(InputEvent::KeyDown(Key::Escape));
    loop.Post(InputEvent::MouseMove());
    loop.Post(InputEvent::MouseDown(MouseButton::Right));
    loop.Post(InputEvent::Window(WindowMessage::FocusLost));
    loop.Post(InputEvent::Quit());
    loop.Post(InputEvent::KeyUp(Key::Escape)); // after the quit: not handled
    // The quit stops the handling at once: the key release behind it is dropped, and no frame is
    // run in that step.
    EXPECT_FALSE(loop.Step());
    EXPECT_EQ(log.Text, "down0 move press1 window2 ");
    EXPECT_EQ(frames, 0);
    plat::SetClock(nullptr);
}

TEST(EventLoop, DueTimersRunAfterMessagesAndInPlaceOfTheFrame) {
    plat::FakeClock clock;
    plat::SetClock(&clock);
    plat::EventLoop loop;
    std::string order;
    plat::InputHandlers handlers;
    handlers.KeyDown = [&](Key) { order += "key "; };
    loop.SetInputHandlers(handlers);
    loop.SetIdleHandler([&] { order += "frame "; });
    // A delay of 0 is due straight away, so the timer fires although the fake clock is never moved
    // on.
    loop.StartTimer(0, [&] { order += "timer "; });
    loop.Post(InputEvent::KeyDown(Key::Space));
    loop.Step();
    loop.Step();
    // The first step handles the key and then the timer, which uses up the frame's turn. The
    // second finds nothing pending and runs the frame; the timer does not fire again.
    EXPECT_EQ(order, "key timer frame ");
    plat::SetClock(nullptr);
}

} // namespace
