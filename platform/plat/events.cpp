// The program's one loop: timers first, then the idle handler that runs a game frame.
// Tick values wrap after 49 days, so due times are compared by signed difference.
#include "plat/events.h"

#include "plat/clock.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

namespace plat {

namespace {
bool IsDue(unsigned due, Tick now) {
    return static_cast<std::int32_t>(now - due) >= 0;
}
} // namespace

void EventLoop::StartTimer(unsigned ms, Handler fn) {
    timers_.push_back({GetTickCount() + ms, std::move(fn)});
}

bool EventLoop::Step() {
    if (quit_) return false;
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
    if (due.empty() && idle_) idle_();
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
    while (!quit_ && (idle_ || !timers_.empty())) {
        // Without an idle handler there is nothing to do until the next timer: sleep instead of spinning.
        if (!idle_) std::this_thread::sleep_for(std::chrono::milliseconds(MsUntilNextTimer()));
        Step();
    }
}

} // namespace plat
