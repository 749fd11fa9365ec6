// The message loop: one-shot timers and the idle handler, called whenever nothing else is
// pending. Everything the program does runs from here, on one thread.
#pragma once
#include <functional>
#include <vector>

namespace plat {

class EventLoop {
public:
    using Handler = std::function<void()>;

    // Calls fn once, at least ms milliseconds from now (by the plat clock).
    void StartTimer(unsigned ms, Handler fn);
    // The handler called on every pass without a due timer; empty = none.
    void SetIdleHandler(Handler fn) { idle_ = std::move(fn); }
    const Handler& IdleHandler() const { return idle_; }

    // Runs one pass: due timers, else the idle handler. False once Quit() was called.
    bool Step();
    // Steps until Quit(). With no timer and no idle handler left it ends by itself.
    void Run();
    void Quit() { quit_ = true; }
    bool Quitting() const { return quit_; }

private:
    struct Timer {
        unsigned Due;
        Handler Fn;
    };
    unsigned MsUntilNextTimer() const;   // until the earliest timer is due, 0 when one is

    std::vector<Timer> timers_;
    Handler idle_;
    bool quit_ = false;
};

} // namespace plat
