// The tick count (32-bit milliseconds that wrap) and the wall-clock date-time
// (days since 1899-12-30, time of day as the fraction). Tests install a FakeClock.
#pragma once
#include <cstdint>

namespace plat {

using Tick = std::uint32_t;

class Clock {
public:
    virtual ~Clock() = default;
    virtual Tick TickCount() = 0;    // milliseconds, wraps at 2^32
    virtual double Now() = 0;        // local date-time as days since 1899-12-30
};

// The real clock: steady milliseconds since process start plus a fixed base, local time.
Clock& SystemClock();

// The clock every call below uses; nullptr restores the system clock.
void SetClock(Clock* clock);
Clock& CurrentClock();

Tick GetTickCount();
double Now();

class FakeClock : public Clock {
public:
    explicit FakeClock(Tick start = 0, double now = 45000.5) : ticks_(start), now_(now) {}
    Tick TickCount() override { return ticks_; }
    double Now() override { return now_; }
    void Advance(Tick ms) { ticks_ += ms; now_ += ms / 86400000.0; }
    void SetTicks(Tick t) { ticks_ = t; }
    void SetNow(double n) { now_ = n; }

private:
    Tick ticks_;
    double now_;
};

// Date-time arithmetic in the days-since-1899-12-30 form.
double EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                      int millisecond = 0);
struct DateTimeParts {
    int Year, Month, Day, Hour, Minute, Second, Millisecond;
};
DateTimeParts DecodeDateTime(double dateTime);

} // namespace plat
