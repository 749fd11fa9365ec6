// The message loop: window and input messages, one-shot timers and the idle handler, called
// whenever nothing else is pending. Everything the program does runs from here, on one thread.
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// The keys the game reacts to; no other key is delivered.
enum class Key { Escape, F5, F6, F10, Space };

enum class MouseButton { Left = 0, Right = 1 };

// RenderReset: the drawing device lost its render targets or was reset as a whole.
enum class WindowMessage { Close, FocusGained, FocusLost, Minimised, Restored, RenderReset };

struct InputEvent {
    enum class Kind { KeyDown, KeyUp, MouseDown, MouseUp, DoubleClick, MouseMove, Window, Quit };
    Kind Type = Kind::MouseMove;
    Key KeyCode = Key::Escape;                    // KeyDown, KeyUp
    MouseButton Button = MouseButton::Left;       // MouseDown, MouseUp, DoubleClick
    WindowMessage Message = WindowMessage::Close; // Window

    static InputEvent KeyDown(Key k) { return {Kind::KeyDown, k}; }
    static InputEvent KeyUp(Key k) { return {Kind::KeyUp, k}; }
    static InputEvent MouseDown(MouseButton b) { return {Kind::MouseDown, Key::Escape, b}; }
    static InputEvent MouseUp(MouseButton b) { return {Kind::MouseUp, Key::Escape, b}; }
    static InputEvent DoubleClick(MouseButton b) { return {Kind::DoubleClick, Key::Escape, b}; }
    static InputEvent MouseMove() { return {Kind::MouseMove}; }
    static InputEvent Window(WindowMessage m) { return {Kind::Window, Key::Escape, MouseButton::Left, m}; }
    static InputEvent Quit() { return {Kind::Quit}; }
};

// What the program does with each message; unset entries ignore theirs. The pointer's
// position is not part of a message: handlers read it from the window when they run.
// The second press of a double click arrives as DoubleClick, not as MouseDown; its release
// is an ordinary MouseUp.
struct InputHandlers {
    std::function<void(Key)> KeyDown;
    std::function<void(Key)> KeyUp;
    std::function<void(MouseButton)> MouseDown;
    std::function<void(MouseButton)> MouseUp;
    std::function<void(MouseButton)> DoubleClick;
    std::function<void()> MouseMove;
    std::function<void(WindowMessage)> Window;
};

// Where the loop's messages come from.
class EventSource {
public:
    virtual ~EventSource() = default;
    // Takes the next pending message without waiting; false when none is pending.
    virtual bool Poll(InputEvent& event) = 0;
    // Waits up to ms for a message; false when none came.
    virtual bool Wait(InputEvent& event, unsigned ms) = 0;
};

// SDL's event queue (the game window's messages). Events of a window of plat/ui go to that
// window and are not delivered here. Null, with the reason in *error, when SDL's events cannot
// be started.
std::unique_ptr<EventSource> OpenSdlEventSource(std::string* error = nullptr);

class EventLoop {
public:
    using Handler = std::function<void()>;

    // Calls fn once, at least ms milliseconds from now (by the plat clock).
    void StartTimer(unsigned ms, Handler fn);
    // The handler called on every pass without a due timer; empty = none.
    void SetIdleHandler(Handler fn) { idle_ = std::move(fn); }
    const Handler& IdleHandler() const { return idle_; }

    void SetInputHandlers(InputHandlers handlers) { input_ = std::move(handlers); }
    // The source polled on every pass (not owned; nullptr = none).
    void SetEventSource(EventSource* source) { source_ = source; }
    // Queues a message as if it came from the source (ahead of the source's own).
    void Post(const InputEvent& event) { posted_.push_back(event); }

    // Runs one pass: every pending message (a Quit message quits), then the due timers, else
    // the idle handler. Pending mouse moves in a row count as one. False once Quit() was called.
    bool Step();
    // Steps until Quit(). Never waits while an idle handler is set; without one it waits for
    // the next message or timer. With no timer, no idle handler and no source it ends by itself.
    void Run();
    void Quit() { quit_ = true; }
    bool Quitting() const { return quit_; }
    // Handles the pending messages only (no timers, no idle handler): for the few loops that
    // let input in while they run.
    void ProcessMessages() { DispatchPending(); }

private:
    struct Timer {
        unsigned Due;
        Handler Fn;
    };
    unsigned MsUntilNextTimer() const; // until the earliest timer is due, 0 when one is
    void DispatchPending();
    void Dispatch(const InputEvent& event);
    bool RunDueTimers();

    std::vector<Timer> timers_;
    Handler idle_;
    InputHandlers input_;
    EventSource* source_ = nullptr;
    std::deque<InputEvent> posted_;
    bool quit_ = false;
};

} // namespace plat
