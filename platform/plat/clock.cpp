// The tick count and wall-clock time behind one switchable clock, so the engine's timing
// can be driven by a fake in tests. Dates use the day count from 1899-12-30 that the
// engine stores in its saves.
#include "plat/clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace plat {

namespace {

// Ticks start above zero so code that keeps 0 as "never" sees a real time from the start.
constexpr Tick kTickBase = 1000;

class RealClock : public Clock {
public:
    Tick TickCount() override {
        auto elapsed = std::chrono::steady_clock::now() - start_;
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
        return static_cast<Tick>(kTickBase + static_cast<std::uint64_t>(ms));
    }

    double Now() override {
        auto now = std::chrono::system_clock::now();
        std::time_t seconds = std::chrono::system_clock::to_time_t(now);
        auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
        std::tm local{};
        localtime_r(&seconds, &local);
        return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                              local.tm_min, local.tm_sec, static_cast<int>(ms));
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

Clock* current = nullptr;

constexpr double kMsPerDay = 86400000.0;

// Days from 1970-01-01 to the given civil date (proleptic Gregorian), after H. Hinnant.
long long DaysFromCivil(long long y, int m, int d) {
    y -= m <= 2;
    long long era = (y >= 0 ? y : y - 399) / 400;
    long long yoe = y - era * 400;
    long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(long long z, int& year, int& month, int& day) {
    z += 719468;
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

const long long kEpochDays = DaysFromCivil(1899, 12, 30);

} // namespace

Clock& SystemClock() {
    static RealClock clock;
    return clock;
}

void SetClock(Clock* clock) {
    current = clock;
}
Clock& CurrentClock() {
    return current ? *current : SystemClock();
}

Tick GetTickCount() {
    return CurrentClock().TickCount();
}
double Now() {
    return CurrentClock().Now();
}

double EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    double days = static_cast<double>(DaysFromCivil(year, month, day) - kEpochDays);
    double ms = ((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond;
    return days + ms / kMsPerDay;
}

DateTimeParts DecodeDateTime(double dateTime) {
    DateTimeParts parts{};
    if (!std::isfinite(dateTime) || std::fabs(dateTime) > 1e7) dateTime = 0; // garbage from a file
    double whole = std::floor(dateTime);
    long long days = static_cast<long long>(whole);
    long long ms = std::llround((dateTime - whole) * kMsPerDay);
    if (ms >= static_cast<long long>(kMsPerDay)) { // rounding reached midnight
        ++days;
        ms = 0;
    }
    CivilFromDays(days + kEpochDays, parts.Year, parts.Month, parts.Day);
    parts.Millisecond = static_cast<int>(ms % 1000);
    parts.Second = static_cast<int>(ms / 1000 % 60);
    parts.Minute = static_cast<int>(ms / 60000 % 60);
    parts.Hour = static_cast<int>(ms / 3600000);
    return parts;
}

} // namespace plat
