/*
 * Exercises the engine's global helpers: configuration text parsed into one shared config, lookups
 * in a project table, a division that gives 0 where the quotient is not finite, and game time
 * worked out from the tick count. The config and the table in use are global state, so the tests
 * that need them set them before reading. The lookup and time tests also install local objects by
 * address, and take them out again with a null pointer before those objects go out of scope.
 */
#include "engine/global.h"
#include "engine/ProjectTableBuilder.h"

#include "plat/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// One row of the table below. Check is a plain function pointer, so its lambdas cannot capture
// anything and judge only the config handed to them.
struct ConfigCase {
    const char* Ini;
    bool (*Check)(const TGameConfig&);
    const char* What;
};

TEST(ReadConfig, DefaultsWithoutFile) {
    // Text without any section leaves each key missing, so what follows are the values the parser
    // itself fills in.
    global::ReadConfigText("");
    const TGameConfig& c = global::GameConfig;
    EXPECT_TRUE(c.DirectX && c.FullScreen && c.Color32Bit && c.VSync && c.LinearFiltering);
    EXPECT_FALSE(c.Editor || c.SoundManagement || c.HelpCombinations || c.Final);
    EXPECT_TRUE(c.HelpExits && c.HelpHotspots && c.OrientationRight);
    EXPECT_EQ(c.PrimaryButton, 0);
    EXPECT_EQ(c.SecondaryButton, 1);
    EXPECT_EQ(c.Scheme, 1);
    EXPECT_EQ(c.SoftwareMixing, 1);
    EXPECT_EQ(c.Voices, 1);
    EXPECT_EQ(c.Music, 0);
    EXPECT_EQ(c.Sfx, 3);
}

TEST(ReadConfig, ValuesAreUpperCasedAndMatchedExactly) {
    const ConfigCase cases[] = {
        {"[DISPLAY]\nDIRECTX=true\n", [](const TGameConfig& c) { return c.DirectX; }, "true sets a flag"},
        {"[display]\ndirectx=True\n", [](const TGameConfig& c) { return c.DirectX; }, "names in any case"},
        {"[DISPLAY]\nDIRECTX=YES\n", [](const TGameConfig& c) { return !c.DirectX; }, "YES clears a flag"},
        {"[DISPLAY]\nDIRECTX=\n", [](const TGameConfig& c) { return !c.DirectX; }, "empty value is not the default"},
        {"[DISPLAY]\nDIRECTX=TRUE\n", [](const TGameConfig& c) { return c.DirectX && c.DirectXGiven; },
         "a written back end is the player's choice"},
        {"[DISPLAY]\nDIRECTX=\n", [](const TGameConfig& c) { return c.DirectXGiven; }, "also when empty"},
        {"[DISPLAY]\nFULLSCREEN=TRUE\n", [](const TGameConfig& c) { return c.DirectX && !c.DirectXGiven; },
         "without the key the driver may decide"},
        {"[CONTROL]\nORIENTATION=left\n",
         [](const TGameConfig& c) { return !c.OrientationRight && c.PrimaryButton == 1 && c.SecondaryButton == 0; },
         "left hand swaps the buttons"},
        {"[CONTROL]\nORIENTATION=right\n",
         [](const TGameConfig& c) { return c.PrimaryButton == 0 && c.SecondaryButton == 1; }, "right hand"},
        {"[CONTROL]\nSCHEME=coin\n", [](const TGameConfig& c) { return c.Scheme == 2; }, "coin"},
        {"[CONTROL]\nSCHEME=CHANGE\n", [](const TGameConfig& c) { return c.Scheme == 3; }, "change"},
        {"[CONTROL]\nSCHEME=\n", [](const TGameConfig& c) { return c.Scheme == 1; }, "empty scheme"},
        {"[SOUND]\nVOICES=FRONT WITHOUT CENTER\n", [](const TGameConfig& c) { return c.Voices == 1; },
         "voices keep the preset for the other spelling"},
        {"[SOUND]\nVOICES=FRONT WIHTOUT CENTER\n", [](const TGameConfig& c) { return c.Voices == 3; },
         "voices' own spelling"},
        {"[SOUND]\nSFX=FRONT WIHTOUT CENTER\n", [](const TGameConfig& c) { return c.Sfx == 3; }, "sfx default text"},
        {"[SOUND]\nMUSIC=front without center\n", [](const TGameConfig& c) { return c.Music == 3; }, "music"},
        {"[SOUND]\nMUSIC=BACK\n", [](const TGameConfig& c) { return c.Music == 4; }, "music back"},
        {"[SOUND]\nSYSTEM=hardware\n", [](const TGameConfig& c) { return c.SoftwareMixing == 0; }, "hardware"},
        {"[SOUND]\nSYSTEM=\n", [](const TGameConfig& c) { return c.SoftwareMixing == 1; }, "empty system"},
        {"[SYSTEM]\nFINAL=TRUE\n", [](const TGameConfig& c) { return c.Final; }, "final"},
        {"[DEBUG]\nEDITOR=TRUE ;x\n", [](const TGameConfig& c) { return !c.Editor; }, "no inline comments"},
    };
    for (const auto& tc : cases) {
        // The cases share one GameConfig and nothing resets it between them, so parsing has to
        // restore the default of a key the text leaves out. The FULLSCREEN case depends on this:
        // the case before it sets DirectXGiven, and it expects the flag to be false again.
        global::ReadConfigText(tc.Ini);
        EXPECT_TRUE(tc.Check(global::GameConfig)) << tc.What;
    }
}

TEST(LookupProjectValue, FirstOccurrenceDefaultsAndBlockBounds) {
    // Block 2 has MUSIC_VOLUME twice with different values, STEP_VOLUME stands only in the block
    // right after it, and the numbers jump from 3 to 771, so that 5 falls into a gap.
    ProjectTableBuilder b;
    b.Add(1, "SCENECOUNT", "75")
        .Add(2, "NAME", "01_Hafen")
        .Add(2, "MUSIC_VOLUME", "120")
        .Add(2, "MUSIC_VOLUME", "200")
        .Add(3, "STEP_VOLUME", "90")
        .Add(771, "TEXT", "last")
        .Add(771, "ACTIVE", "TRUE");
    const TProjectTable& table = b.Build();
    global::UseProjectTable(&table);

    EXPECT_EQ(global::LookupProjectValue(2, "NAME", "x"), "01_Hafen");
    EXPECT_EQ(global::LookupProjectValue(2, "MUSIC_VOLUME", "x"), "120");
    EXPECT_EQ(global::LookupProjectValue(2, "name", "x"), "x") << "keys are case-sensitive";
    EXPECT_EQ(global::LookupProjectValue(2, "STEP_VOLUME", "dflt"), "dflt") << "next block's key is not seen";
    EXPECT_EQ(global::LookupProjectValue(5, "NAME", "empty"), "empty") << "a block without triples";
    EXPECT_EQ(global::LookupProjectValue(771, "ACTIVE", "x"), "TRUE") << "the last block reads to the end";
    // 0 and 772 lie just outside the lowest and highest block number and must end in the caller's
    // default.
    EXPECT_EQ(global::LookupProjectValue(0, "SCENECOUNT", "d"), "d");
    EXPECT_EQ(global::LookupProjectValue(772, "TEXT", "d"), "d");
    // The answer comes from block 1 and the key SCENECOUNT; neither the null pointer nor the text
    // "ignored" shows in it.
    EXPECT_EQ(global::ReadProjectString(nullptr, 1, "ignored", "SCENECOUNT", "0"), "75");

    // Detaches the table while it still exists. Without one, even a key found a moment ago gives
    // the default.
    global::UseProjectTable(nullptr);
    EXPECT_EQ(global::LookupProjectValue(2, "NAME", "none"), "none");
}

TEST(SafeDivide, ZeroAndNonFiniteGiveZero) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double N, D, Expected;
    } cases[] = {{1, 0, 0}, {0, 0, 0}, {6, 3, 2}, {-1, 4, -0.25}, {inf, 1, 0}, {1e308, 1e-308, 0},
                 {std::nan(""), 2, 0}};
    // 1e308 / 1e-308 would be 1e616, beyond the range of a double, so it overflows to infinity and
    // has to come out as 0. A NaN that slipped through would fail too, because NaN compares equal
    // to nothing.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(global::SafeDivide(c.N, c.D), c.Expected) << c.N << "/" << c.D;
}

TEST(GameTime, AddsTheTicksSinceStartAcrossTheWrap) {
    plat::FakeClock clock(0xFFFFFF00u, 38710.75);   // 24.12.2005 18:00
    plat::SetClock(&clock);
    // Both start values must be read from the fake clock before it advances, since they are the
    // base that GameTime adds to.
    global::StartTick = plat::GetTickCount();
    global::StartDateTime = plat::Now();
    clock.Advance(6 * 3600 * 1000 + 60000);   // past midnight, and past the tick wrap
    double dateTime = 0, timeOfDay = 0;
    global::GameTime(dateTime, timeOfDay);
    // 21660 s are about 0.2507 of a day. The tick starts 256 ms before the wrap and ends at
    // 21659744, so only an unsigned difference gives back the full 21660000 ms.
    const double elapsed = (6 * 3600 + 60) / 86400.0;
    EXPECT_NEAR(dateTime, 38710.75 + elapsed, 1e-9);
    EXPECT_NEAR(timeOfDay, 0.75 + elapsed, 1e-9);
    // 0.75 + 0.2507 is about 1.0007: the time of day runs on past 1 after midnight and is not
    // folded back to 0.
    EXPECT_GT(timeOfDay, 1.0);
    plat::SetClock(nullptr);
}

} // namespace
