// Time: the wrapping tick count as the event loop sees it, the date-time form of the
// saves, and the seeded random source.
#include "plat/clock.h"
#include "plat/events.h"
#include "plat/random.h"

#include <algorithm>
#include <ctime>
#include <gtest/gtest.h>

namespace {

// The fixture puts a hand-driven clock under the event loop tests. It starts 16 ticks below the
// 32-bit wrap, so each of them passes zero on its way, and time moves only when a test or a
// handler calls Advance. The tests after it do without the fake: they read the system clock, turn
// dates into day numbers and back, and seed the random source before drawing from it.
class FakeTime : public testing::Test {
protected:
    void SetUp() override { plat::SetClock(&clock); }
    // The clock is a member of the fixture, so the pointer has to be withdrawn before the fixture
    // is destroyed; later tests would otherwise read a dead object.
    void TearDown() override { plat::SetClock(nullptr); }
    plat::FakeClock clock{0xFFFFFFF0u};
};

TEST_F(FakeTime, TimersFireOnceAcrossTheWrap) {
    plat::EventLoop loop;
    int fired = 0, idle = 0;
    loop.SetIdleHandler([&] { ++idle; });
    loop.StartTimer(100, [&] { ++fired; }); // due at 0x54, after the wrap
    EXPECT_TRUE(loop.Step());
    // Now at 0x53, one tick short of the due time. Comparing the raw values would have called the
    // timer due at 0xFFFFFFF0 already, since 0x54 is smaller.
    clock.Advance(99);
    EXPECT_TRUE(loop.Step());
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(idle, 2);
    clock.Advance(1);
    loop.Step();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(idle, 2); // a pass with a due timer does not run the idle handler
    // A timer that has fired is gone, however far time moves on.
    clock.Advance(1000);
    loop.Step();
    EXPECT_EQ(fired, 1);
}

TEST_F(FakeTime, DueTimersRunInDueOrderAndNewOnesWait) {
    plat::EventLoop loop;
    std::string order;
    loop.StartTimer(30, [&] { order += 'b'; });
    loop.StartTimer(10, [&] {
        order += 'a';
        // Due immediately, but it still waits for the next pass. If it ran in this one, a handler
        // that keeps starting such timers would never let the pass end.
        loop.StartTimer(0, [&] { order += 'c'; });
    });
    // Both timers are overdue in the same pass, so the order can only come from the due times, 10
    // before 30, and not from the order they were started in.
    clock.Advance(40);
    loop.Step();
    EXPECT_EQ(order, "ab");
    loop.Step();
    EXPECT_EQ(order, "abc");
}

TEST_F(FakeTime, RunEndsOnQuitOrWhenNothingIsLeft) {
    plat::EventLoop loop;
    int frames = 0;
    loop.SetIdleHandler([&] {
        ++frames;
        // Time stands still unless the idle handler moves it; without this line Run would never
        // reach the timer. Six frames give only 96, so a seventh is needed.
        clock.Advance(16);
    });
    loop.StartTimer(100, [&] { loop.Quit(); });
    loop.Run();
    EXPECT_EQ(frames, 7); // 7 * 16 = 112 >= 100
    EXPECT_FALSE(loop.Step());

    plat::EventLoop empty;
    empty.Run(); // returns at once

    plat::EventLoop timersOnly;
    int fired = 0;
    timersOnly.StartTimer(0, [&] { ++fired; });
    timersOnly.Run();
    EXPECT_EQ(fired, 1);
}

TEST(Clock, SystemClock) {
    plat::Tick a = plat::GetTickCount();
    plat::Tick b = plat::GetTickCount();
    // The signed difference stays right if the count wraps between the two calls: 0xFFFFFFFF - 0
    // is -1, while a plain a <= b would fail.
    EXPECT_LE(static_cast<std::int32_t>(a - b), 0);

    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    double expected = plat::EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                           local.tm_hour, local.tm_min, local.tm_sec);
    // The value counts days, so this allows five seconds between the two readings.
    EXPECT_NEAR(plat::Now(), expected, 5.0 / 86400);
}

TEST(Clock, DateTimeEncoding) {
    struct Case {
        plat::DateTimeParts parts;
        double encoded;
    };
    // Whole days count from 30 December 1899 and the fraction is the time of day: 18:00 on 1
    // January 1900 is 2 + 18/24 = 2.75.
    const Case cases[] = {
        {{1899, 12, 30, 0, 0, 0, 0}, 0.0},
        {{1899, 12, 29, 0, 0, 0, 0}, -1.0},
        {{1900, 1, 1, 0, 0, 0, 0}, 2.0},
        {{1900, 1, 1, 18, 0, 0, 0}, 2.75},
        {{2000, 2, 29, 12, 0, 0, 0}, 36585.5},
        {{2005, 12, 24, 9, 5, 0, 0}, 38710 + (9 * 60 + 5) / 1440.0},
        {{2005, 12, 24, 23, 59, 59, 999}, 38710 + 86399999 / 86400000.0},
        {{2100, 3, 1, 0, 0, 1, 500}, 73110 + 1.5 / 86400},
    };
    for (const auto& [p, encoded] : cases) {
        SCOPED_TRACE(testing::Message() << p.Year << "-" << p.Month << "-" << p.Day);
        double value =
            plat::EncodeDateTime(p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, p.Millisecond);
        EXPECT_DOUBLE_EQ(value, encoded);
        plat::DateTimeParts back = plat::DecodeDateTime(value);
        EXPECT_EQ(
            std::tie(back.Year, back.Month, back.Day, back.Hour, back.Minute, back.Second, back.Millisecond),
            std::tie(p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, p.Millisecond));
    }
}

TEST(Random, RangeAndRepeatableSequences) {
    plat::SetRandomSeed(1);
    EXPECT_EQ(plat::Random(0), 0);
    EXPECT_EQ(plat::Random(-3), 0);
    EXPECT_EQ(plat::Random(1), 0);
    std::vector<int> seen(7);
    for (int i = 0; i < 7000; ++i) {
        int r = plat::Random(7);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 7);
        ++seen[static_cast<std::size_t>(r)];
    }
    // An even spread gives about 1000 of each value. The seed is fixed, so the outcome does not
    // vary from run to run.
    EXPECT_GT(*std::min_element(seen.begin(), seen.end()), 800);
    double f = plat::RandomFloat();
    EXPECT_GE(f, 0.0);
    EXPECT_LT(f, 1.0);

    // The same on every build: plain arithmetic on the standard generator's output.
    auto draw = [] {
        std::vector<int> values;
        for (int i = 0; i < 8; ++i)
            values.push_back(plat::Random(100));
        return values;
    };
    plat::SetRandomSeed(42);
    std::vector<int> first = draw();
    plat::SetRandomSeed(42);
    EXPECT_EQ(draw(), first);
    // Two equal runs show only that the seed repeats; the literal values also catch a change in
    // how a draw is computed.
    EXPECT_EQ(first, (std::vector<int>{37, 79, 95, 18, 73, 77, 59, 59}));
}

} // namespace
