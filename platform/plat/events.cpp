// The program's one loop: pending messages first, then timers, then the idle handler that
// runs a game frame. Tick values wrap after 49 days, so due times are compared by signed
// difference.
#include "plat/events.h"

#include "plat/clock.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <thread>

namespace plat {

namespace {
bool IsDue(unsigned due, Tick now) {
    return static_cast<std::int32_t>(now - due) >= 0;
}
bool IsMove(const InputEvent& e) {
    return e.Type == InputEvent::Kind::MouseMove;
}
} // namespace

void EventLoop::StartTimer(unsigned ms, Handler fn) {
    timers_.push_back({GetTickCount() + ms, std::move(fn)});
}

void EventLoop::Dispatch(const InputEvent& event) {
    using Kind = InputEvent::Kind;
    auto call = [](const auto& handler, auto... args) {
        if (handler) handler(args...);
    };
    switch (event.Type) {
    case Kind::KeyDown:
        call(input_.KeyDown, event.KeyCode);
        break;
    case Kind::KeyUp:
        call(input_.KeyUp, event.KeyCode);
        break;
    case Kind::MouseDown:
        call(input_.MouseDown, event.Button);
        break;
    case Kind::MouseUp:
        call(input_.MouseUp, event.Button);
        break;
    case Kind::DoubleClick:
        call(input_.DoubleClick, event.Button);
        break;
    case Kind::MouseMove:
        call(input_.MouseMove);
        break;
    case Kind::Window:
        call(input_.Window, event.Message);
        break;
    case Kind::Quit:
        Quit();
        break;
    }
}

void EventLoop::DispatchPending() {
    // Collect first: the handlers read the pointer as it is now, so a run of moves needs
    // one call only (as a window system delivers one move for many).
    std::vector<InputEvent> pending(posted_.begin(), posted_.end());
    posted_.clear();
    if (source_) {
        InputEvent e;
        while (source_->Poll(e))
            pending.push_back(e);
    }
    for (std::size_t i = 0; i < pending.size() && !quit_; ++i) {
        if (IsMove(pending[i]) && i + 1 < pending.size() && IsMove(pending[i + 1])) continue;
        Dispatch(pending[i]);
    }
}

bool EventLoop::RunDueTimers() {
    const Tick now = GetTickCount();
    // Take the due timers out first: their handlers may start new timers, which wait for
    // the next pass.
    auto firstDue = std::stable_partition(timers_.begin(), timers_.end(),
                                          [now](const Timer& t) { return !IsDue(t.Due, now); });
    std::vector<Timer> due(std::make_move_iterator(firstDue), std::make_move_iterator(timers_.end()));
    timers_.erase(firstDue, timers_.end());
    std::stable_sort(due.begin(), due.end(), [now](const Timer& a, const Timer& b) {
        return static_cast<std::int32_t>(a.Due - now) < static_cast<std::int32_t>(b.Due - now);
    });
    for (auto& timer : due)
        timer.Fn();
    return !due.empty();
}

bool EventLoop::Step() {
    if (quit_) return false;
    DispatchPending();
    if (quit_) return false;
    const bool ranTimers = RunDueTimers();
    if (!ranTimers && !quit_ && idle_) idle_();
    return !quit_;
}

unsigned EventLoop::MsUntilNextTimer() const {
    const Tick now = GetTickCount();
    unsigned wait = UINT32_MAX;
    for (const auto& timer : timers_)
        wait = std::min(wait, IsDue(timer.Due, now) ? 0u : timer.Due - now);
    return wait;
}

void EventLoop::Run() {
    while (!quit_ && (idle_ || !timers_.empty() || source_ || !posted_.empty())) {
        // Without an idle handler there is nothing to do until the next message or timer:
        // wait for it instead of spinning.
        if (!idle_ && posted_.empty()) {
            const unsigned wait = MsUntilNextTimer();
            InputEvent e;
            if (source_) {
                if (source_->Wait(e, wait)) posted_.push_back(e);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(wait));
            }
        }
        Step();
    }
}

} // namespace plat
