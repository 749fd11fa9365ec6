// The sound layer against the capture device and a fake clock: the cross-fade rules of the
// pairs, the fade steps with their holds, the speaker routing tables, the hardware-mixing
// balance, the pause with and without a dialog, and the scene loop's rows.
#include "engine/QSound.h"
#include "engine/QCryptedFilenames.h"
#include "engine/global.h"
#include "engine/rm.h"
#include "plat/random.h"

#include "platform/audio/AudioTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

using audiotest::ExpectEveryFrame;
using audiotest::WriteConstant;

// Plays files of one constant sample value, so a rendered frame shows the gain of what sounds, and
// checks the fade and speaker arithmetic on plain values. A stream takes two calls: PlayMusic
// picks a record of the pair and leaves it paused at volume -1, then UpdateMusicFades, given the
// current tick, unpauses it and moves its volume towards the target. That function handles the
// first record before the second, so the first is judged by its partner's volume from the previous
// step. The SpeakerLevels tests need no sound system, but those that change the global GameConfig
// reset it themselves.
class SoundLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetClock(&clock_);
        plat::SetRandomSeed(7);
        global::GameConfig = TGameConfig{};
        global::GameConfig.SoftwareMixing = 1;
        rm::ProjectFolder = dir_.Str();
        rm::CurrentScene = 0;
        rm::Riddle11 = {};
        // An empty table replaces whatever an earlier test may have left in this global.
        QCryptedFilenames::UseCryptedFilenameTable(nullptr, 0);
        plat::audio::UseCaptureDevice(2, 48000);
        QSound::InitialiseSoundsystem(1);
    }
    void TearDown() override {
        QSound::CloseSoundsystem();
        plat::audio::UseSystemDevice();
        // The pause test installs its own answer here, which must not reach the next test's
        // ResumeAllSound.
        QSound::DialogRunning = [] { return false; };
        plat::SetClock(nullptr);
    }

    // A one-second mono file holding one value, so the mix shows each source's gain.
    std::string Constant(const std::string& relative, float value) {
        std::filesystem::create_directories(std::filesystem::path(dir_.Str() + relative).parent_path());
        return WriteConstant(dir_, relative, value);
    }
    // Takes 10 ms of files that last a second, so a test can mix a good many times before they run
    // out.
    static std::vector<float> Mix() { return plat::audio::RenderCapture(480); }

    testsupport::TempDir dir_;
    plat::FakeClock clock_{1000};
};

// ---- PlayMusic --------------------------------------------------------------------------------

// A record as "file volume target fade-start-volume" ("" for a free one).
TQMusic Record(const std::string& state) {
    // The record is active only if name, volume and target are all read, which makes an empty
    // string a free record. If the fourth value is missing, the last read fails at the end of the
    // text and leaves the fade start at the current volume, so "G 90 0" becomes "G 90 0 90". Names
    // must not contain blanks, since a blank ends the name.
    TQMusic r;
    std::istringstream in(state);
    r.Active = static_cast<bool>(in >> r.FileName >> r.Volume >> r.TargetVolume);
    r.FadeStartVolume = r.Volume;
    in >> r.FadeStartVolume;
    return r;
}

// Writes all four values in the order Record reads them, so a table row can be compared as text
// and a free record is again the empty string.
std::string State(const TQMusic& r) {
    if (!r.Active) return "";
    return r.FileName + " " + std::to_string(r.Volume) + " " + std::to_string(r.TargetVolume) + " " +
           std::to_string(r.FadeStartVolume);
}

// "F" is the file asked for; a record at volume -1 has just started it.
TEST_F(SoundLayerTest, PlayMusicFollowsTheCrossFadeRules) {
    const std::string f = Constant("music/F", 0.5f);
    // A started file shows as "F -1 target 0": not yet sounding, and fading up from 0. A record
    // that has to give way keeps its volume and gets target 0, with its fade starting from where
    // it is, as in "G 200 0 200". If F is already in the pair, its record is reused and fades from
    // its present volume, so "F 50 0" asked for at 180 becomes "F 50 180 50" and is not restarted.
    const struct {
        const char* Name;
        const char *A, *B;
        int Target;
        const char *ExpectA, *ExpectB;
    } cases[] = {
        {"same file and volume: nothing", "F 200 200", "", 200, "F 200 200 200", ""},
        {"same file in the second record", "G 90 0", "F 120 120", 120, "G 90 0 90", "F 120 120 120"},
        {"same file at another volume, partner free", "F 120 120", "", 200, "F 120 120 120", ""},
        {"both busy, the first quieter stops", "G 80 80", "H 150 150", 200, "F -1 200 0", "H 150 0 150"},
        {"both busy at equal volumes: the second stops", "G 100 100", "H 100 100", 200, "G 100 0 100",
         "F -1 200 0"},
        {"both busy, the first has the file", "F 50 0", "G 200 200", 180, "F 50 180 50", "G 200 0 200"},
        {"both busy, the second has the file", "G 200 200", "F 60 0", 180, "G 200 0 200", "F 60 180 60"},
        {"first busy: the file starts in the second", "G 200 200", "", 150, "G 200 0 200", "F -1 150 0"},
        {"second busy: the file starts in the first", "", "G 200 200", 150, "F -1 150 0", "G 200 0 200"},
        {"both free: the first", "", "", 150, "F -1 150 0", ""},
    };
    // The started file is named by its full path in the record.
    auto named = [&](std::string state) { return state.rfind("F ", 0) == 0 ? f + state.substr(1) : state; };
    for (const auto& c : cases) {
        // Fresh records for each row, so no case depends on the one before. G and H are only
        // names; F has to exist as a file because PlayMusic opens it.
        TQMusic a = Record(named(c.A)), b = Record(named(c.B));
        QSound::PlayMusic(f, a, b, c.Target, 0);
        EXPECT_EQ(State(a), named(c.ExpectA)) << c.Name;
        EXPECT_EQ(State(b), named(c.ExpectB)) << c.Name;
    }
}

TEST_F(SoundLayerTest, TheQuieterOfTwoBusyRecordsFallsSilentAtOnce) {
    using QSound::Music1, QSound::Music2;
    const std::string g = Constant("music/g.wav", 0.25f), h = Constant("music/h.wav", 0.125f);
    const std::string f = Constant("music/f.wav", 0.5f);
    QSound::PlayMusic(g, Music1, Music2, 255, 0);
    QSound::UpdateMusicFades(clock_.TickCount(), Music1, Music2, 255, 0);
    QSound::PlayMusic(h, Music1, Music2, 255, 0); // g fades out, held while h is silent
    QSound::UpdateMusicFades(clock_.TickCount(), Music1, Music2, 255, 0);
    // Even with a fade time of 0, g survives the second update: as the first record it is handled
    // while h is still at -1, so it is held, and only then does h jump to 255. One more update
    // here would end g and spoil the set-up.
    ASSERT_TRUE(Music1.Active && Music2.Active);
    // This changes the record but not the channel, so g is still heard at its full 0.25. It only
    // makes g the quieter of the two for the PlayMusic call below.
    Music1.Volume = 100; // g half gone
    ExpectEveryFrame(Mix(), {0.25f + 0.125f, 0.25f + 0.125f});

    QSound::PlayMusic(f, Music1, Music2, 255, 0);
    EXPECT_EQ(Music1.FileName, f);
    EXPECT_EQ(Music2.TargetVolume, 0);
    // g stopped; f waits for its first fade step; h still sounds.
    ExpectEveryFrame(Mix(), {0.125f, 0.125f});
}

// ---- UpdateMusicFades ---------------------------------------------------------------------------

TEST_F(SoundLayerTest, ANewStreamIsSilentUntilItsFirstFadeStep) {
    using QSound::Music1, QSound::Music2;
    QSound::PlayMusic(Constant("music/f.wav", 0.5f), Music1, Music2, 255, 0);
    EXPECT_EQ(Music1.Volume, -1);
    ExpectEveryFrame(Mix(), {0, 0});

    // At the fade's first instant it computes 0, which becomes 1 for a target above 0, and the
    // step that first sets a volume also unpauses the stream.
    QSound::UpdateMusicFades(clock_.TickCount(), Music1, Music2, 255, 1000);
    EXPECT_EQ(Music1.Volume, 1);
    ExpectEveryFrame(Mix(), {0.5f / 255, 0.5f / 255});

    clock_.Advance(500);
    QSound::UpdateMusicFades(clock_.TickCount(), Music1, Music2, 255, 1000);
    // Half of the fade time has passed: 255 x 500 / 1000 is 127.5, cut to 127.
    EXPECT_EQ(Music1.Volume, 127);
    ExpectEveryFrame(Mix(), {0.5f * 127 / 255, 0.5f * 127 / 255});
}

TEST_F(SoundLayerTest, AFadeStopsAtItsTargetAndTheMaximumHoldsItBelow) {
    TQMusic a = Record("a 100 200"), b = Record("");
    a.FadeStartTick = clock_.TickCount();
    // Without the stop at the target this step would reach 100 + 100 x 5000 / 1000 = 600.
    QSound::UpdateMusicFades(clock_.TickCount() + 5000, a, b, 255, 1000); // a very late frame
    EXPECT_EQ(a.Volume, 200);
    a = Record("a 100 200");
    a.FadeStartTick = clock_.TickCount();
    // The fade itself has come to 190 after 900 ms, and the fourth argument, the maximum, holds it
    // to 150.
    QSound::UpdateMusicFades(clock_.TickCount() + 900, a, b, 150, 1000);
    EXPECT_EQ(a.Volume, 150);
    a = Record("a 200 40"); // falling to a target above 0 never holds
    a.FadeStartTick = clock_.TickCount();
    QSound::UpdateMusicFades(clock_.TickCount() + 9000, a, b, 255, 1000);
    EXPECT_EQ(a.Volume, 40);
}

TEST_F(SoundLayerTest, AFadeTimeOfZeroOrLessReachesTheTargetAtOnce) {
    // The elapsed time cannot be divided by 0 or usefully by a negative number, so such a fade
    // counts as finished whatever the tick is.
    for (int fadeTime : {0, -250}) {
        TQMusic a = Record("a 10 200"), b = Record("b 200 0");
        a.FadeStartTick = b.FadeStartTick = clock_.TickCount();
        QSound::UpdateMusicFades(clock_.TickCount(), a, b, 255, fadeTime);
        EXPECT_EQ(a.Volume, 200) << fadeTime;
        EXPECT_FALSE(b.Active) << "b faded out in the same step, after a had passed it";
    }
}

TEST_F(SoundLayerTest, AFadingOutRecordHoldsUntilItsPartnerIsPastThreeQuarters) {
    const plat::Tick t0 = clock_.TickCount();
    TQMusic a = Record("old 200 0"), b = Record("new 100 200");
    a.FadeStartTick = b.FadeStartTick = t0;

    QSound::UpdateMusicFades(t0 + 500, a, b, 255, 1000);
    EXPECT_EQ(a.Volume, 200) << "held: the partner was at 100";
    // Each hold moves the start of the fade-out to the current tick. Without this, the volume
    // would drop by the whole waiting time in one jump as soon as the hold ends.
    EXPECT_EQ(a.FadeStartTick, t0 + 500);
    EXPECT_EQ(b.Volume, 150);

    QSound::UpdateMusicFades(t0 + 600, a, b, 255, 1000);
    EXPECT_EQ(a.Volume, 200) << "150 is not above Trunc(0.75 x 200)";
    EXPECT_EQ(b.Volume, 160);

    // From the frame of its last hold the fade-out takes the whole fade time.
    QSound::UpdateMusicFades(t0 + 700, a, b, 255, 1000);
    // The partner stood at 160 after the previous step, above 150, so the hold ends. The fade
    // counts from t0 + 600, the last held step: 200 - 200 x 100 / 1000 = 180.
    EXPECT_EQ(a.Volume, 180);
    // 999 ms after the last hold, one short of the fade time, the record is still in use. The next
    // step reaches 1000 ms and frees it, which also clears the file name.
    QSound::UpdateMusicFades(t0 + 1599, a, b, 255, 1000);
    EXPECT_TRUE(a.Active);
    QSound::UpdateMusicFades(t0 + 1600, a, b, 255, 1000);
    EXPECT_FALSE(a.Active);
    EXPECT_EQ(a.FileName, "");
    EXPECT_EQ(b.Volume, 200);
}

TEST_F(SoundLayerTest, APartnerLouderThanTheFadingRecordReleasesItsHold) {
    const plat::Tick t0 = clock_.TickCount();
    TQMusic a = Record("old 40 0"), b = Record("new 60 255");
    a.FadeStartTick = b.FadeStartTick = t0;
    // The partner's 60 is well under three quarters of its target 255, but it is louder than the
    // fading 40, which is enough. Half of the fade time then takes 40 down to 20.
    QSound::UpdateMusicFades(t0 + 500, a, b, 255, 1000);
    EXPECT_EQ(a.Volume, 20);
}

TEST_F(SoundLayerTest, BothRecordsFadingToSilenceHold) {
    const plat::Tick t0 = clock_.TickCount();
    TQMusic a = Record("a 120 0"), b = Record("b 80 0");
    a.FadeStartTick = b.FadeStartTick = t0;
    // With both targets at 0 neither record releases the other, however late the step comes: after
    // 60 s of a one-second fade both volumes are unchanged.
    QSound::UpdateMusicFades(t0 + 60000, a, b, 255, 1000);
    EXPECT_EQ(a.Volume, 120);
    EXPECT_EQ(b.Volume, 80);
}

TEST_F(SoundLayerTest, TheElapsedTimeSurvivesTheTickWrap) {
    TQMusic a = Record("a 0 200"), b = Record("");
    // This start lies 256 ms before the 32-bit tick wraps to 0, and 44 ms after it makes 300.
    // Unsigned subtraction gives that difference across the wrap, so the volume is 200 x 300 /
    // 1000 = 60.
    a.FadeStartTick = 0xFFFFFF00u;
    QSound::UpdateMusicFades(44, a, b, 255, 1000); // 300 ms after the start
    EXPECT_EQ(a.Volume, 60);
}

TEST_F(SoundLayerTest, SetPairTargetVolumeLeavesFadingOutAndFreeRecordsAlone) {
    TQMusic a = Record("a 90 0"), b = Record("b 150 200");
    // An active record with target 0 is on its way out, and a new target would bring it back, so a
    // keeps its 0. The other one starts a new fade from its present volume 150 at the current
    // tick.
    QSound::SetPairTargetVolume(a, b, 60);
    EXPECT_EQ(a.TargetVolume, 0);
    EXPECT_EQ(a.FadeStartVolume, 90);
    EXPECT_EQ(b.TargetVolume, 60);
    EXPECT_EQ(b.FadeStartVolume, 150);
    EXPECT_EQ(b.FadeStartTick, clock_.TickCount());
}

TEST_F(SoundLayerTest, AmbienceOfAMissingFileStartsAtZeroAndStaysSilent) {
    testsupport::CapturedWarnings warnings;
    // The record is taken and fades as usual although nothing could be opened, so the rules for
    // the pair work the same with a missing file; only the mix stays silent and a warning is
    // given.
    QSound::PlayMusic(dir_.Str() + "music/none.ogg", QSound::Ambience1, QSound::Ambience2, 150, 1);
    EXPECT_TRUE(QSound::Ambience1.Active);
    EXPECT_EQ(QSound::Ambience1.Length, 0);
    QSound::UpdateMusicFades(clock_.TickCount(), QSound::Ambience1, QSound::Ambience2, 150, 0);
    EXPECT_EQ(QSound::Ambience1.Volume, 150);
    ExpectEveryFrame(Mix(), {0, 0});
    EXPECT_TRUE(warnings.Contains("none.ogg"));
}

// ---- Speaker levels -----------------------------------------------------------------------------

TEST(SpeakerLevels, MaskFollowsTheRoutingOfEachClass) {
    using L = TSpeakerLevels;
    // Setting 1 splits the classes: voices go to the centre alone, music and effects everywhere
    // but the centre. Setting 4 sends music and effects to the back but leaves voices on all
    // speakers. The LFE level is cleared in just one row, voices on the centre. An unknown setting
    // or class changes nothing.
    const struct {
        int Class, Setting;
        L Expected; // FL FR C LFE BL BR SL SR, from all 1
    } cases[] = {
        {0, 0, {1, 1, 1, 1, 1, 1, 1, 1}}, {1, 0, {1, 1, 1, 1, 1, 1, 1, 1}}, {2, 0, {1, 1, 1, 1, 1, 1, 1, 1}},
        {0, 1, {1, 1, 0, 1, 1, 1, 1, 1}}, {1, 1, {1, 1, 0, 1, 1, 1, 1, 1}}, {2, 1, {0, 0, 1, 0, 0, 0, 0, 0}},
        {0, 2, {1, 1, 1, 1, 0, 0, 0, 0}}, {1, 2, {1, 1, 1, 1, 0, 0, 0, 0}}, {2, 2, {1, 1, 1, 1, 0, 0, 0, 0}},
        {0, 3, {1, 1, 0, 1, 0, 0, 0, 0}}, {1, 3, {1, 1, 0, 1, 0, 0, 0, 0}}, {2, 3, {1, 1, 0, 1, 0, 0, 0, 0}},
        {0, 4, {0, 0, 0, 1, 1, 1, 1, 1}}, {1, 4, {0, 0, 0, 1, 1, 1, 1, 1}}, {2, 4, {1, 1, 1, 1, 1, 1, 1, 1}},
        {0, 9, {1, 1, 1, 1, 1, 1, 1, 1}}, {3, 1, {1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        global::GameConfig.Music = global::GameConfig.Sfx = global::GameConfig.Voices = 0;
        int* setting[] = {&global::GameConfig.Music, &global::GameConfig.Sfx, &global::GameConfig.Voices};
        // Class 3 has no setting, and without this check the index would run past the end of the
        // three pointers.
        if (c.Class <= 2) *setting[c.Class] = c.Setting;
        L levels;
        levels.fill(1);
        QSound::MaskSpeakerLevels(c.Class, levels);
        EXPECT_EQ(levels, c.Expected) << "class " << c.Class << " setting " << c.Setting;
    }
    global::GameConfig = TGameConfig{};
}

// The words of config.ini's SOUND section, as the settings read them, reach the mask.
TEST(SpeakerLevels, RoutingWordsOfTheSettingsSelectTheSpeakers) {
    using L = TSpeakerLevels;
    // The VOICES row with the word WIHTOUT expects the front speakers without the centre, so that
    // spelling is one the settings have to accept. The lower-case "all" has to be read as well.
    const struct {
        const char* Key;
        const char* Word;
        int Class;
        L Expected;
    } cases[] = {
        {"VOICES", "CENTER", 2, {0, 0, 1, 0, 0, 0, 0, 0}},
        {"VOICES", "FRONT WIHTOUT CENTER", 2, {1, 1, 0, 1, 0, 0, 0, 0}},
        {"VOICES", "all", 2, {1, 1, 1, 1, 1, 1, 1, 1}},
        {"MUSIC", "BACK", 0, {0, 0, 0, 1, 1, 1, 1, 1}},
        {"MUSIC", "ALL WITHOUT CENTER", 0, {1, 1, 0, 1, 1, 1, 1, 1}},
        {"MUSIC", "FRONT", 0, {1, 1, 1, 1, 0, 0, 0, 0}},
        {"SFX", "FRONT WITHOUT CENTER", 1, {1, 1, 0, 1, 0, 0, 0, 0}},
        {"SFX", "ALL", 1, {1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        // The text sets one key, and only the class belonging to that key is checked, so values
        // left from earlier rows do not matter.
        global::ReadConfigText(std::string("[SOUND]\r\n") + c.Key + "=" + c.Word + "\r\n");
        L levels;
        levels.fill(1);
        QSound::MaskSpeakerLevels(c.Class, levels);
        EXPECT_EQ(levels, c.Expected) << c.Key << "=" << c.Word;
    }
    global::GameConfig = TGameConfig{};
}

TEST(SpeakerLevels, ComputeGivesEqualOrPannedLevelsWithinRange) {
    using L = TSpeakerLevels;
    const float v = 51 / 255.0f;
    // Mode 0 gives all eight speakers volume / 255 and ignores the pan. Mode 1 shares the level
    // between left and right, with pan 0 at full left and 256 at full right, keeps the centre at 0
    // and the LFE at 1 even when the volume is 0. 680 / 255 is about 2.7 and is held to 1.
    const struct {
        int Mode, Volume, Pan;
        L Expected;
    } cases[] = {
        {0, 51, 999, {v, v, v, v, v, v, v, v}},
        {1, 51, 0, {v, 0, 0, 1, v, 0, v, 0}},
        {1, 51, 256, {0, v, 0, 1, 0, v, 0, v}},
        {1, 0, 64, {0, 0, 0, 1, 0, 0, 0, 0}},
        {1, 680, 0, {1, 0, 0, 1, 1, 0, 1, 0}},   // a loud step is clamped to full level
        {1, 255, -40, {1, 0, 0, 1, 1, 0, 1, 0}}, // left of the screen: full left
        {1, 255, 300, {0, 1, 0, 1, 0, 1, 0, 1}},
        {0, -3, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {2, 255, 0, {.5f, .5f, .5f, .5f, .5f, .5f, .5f, .5f}}, // unknown mode: unchanged
    };
    for (const auto& c : cases) {
        L levels;
        // Starting from 0.5 shows which levels the call leaves alone; with an unknown mode that is
        // all of them.
        levels.fill(.5f);
        QSound::ComputeSpeakerLevels(c.Mode, c.Volume, c.Pan, levels);
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(levels[i], c.Expected[i], 1e-6)
                << "mode " << c.Mode << " volume " << c.Volume << " pan " << c.Pan << " speaker " << i;
    }
}

TEST(SpeakerLevels, StepLevelGrowsWithDepthAndIsSilentWithoutStepVolume) {
    // The level grows with the square of the depth, so twice the depth gives 680 instead of 170
    // and a depth of -100 counts like 100. It is proportional to the step volume: 170 x 150 / 255
    // = 100. Above 255 it is not limited here but later, in ComputeSpeakerLevels.
    const struct {
        int Depth, StepVolume, Expected;
    } cases[] = {{100, 255, 170}, {100, 150, 100}, {200, 255, 680}, {0, 255, 0},
                 {100, 0, 0},     {100, -5, 0},    {-100, 255, 170}};
    for (const auto& c : cases)
        EXPECT_EQ(QSound::StepSoundLevel(c.Depth, c.StepVolume), c.Expected)
            << c.Depth << " " << c.StepVolume;
}

// The slot's channel carries levels; the stereo mix of a constant 0.5 shows what is heard.
TEST_F(SoundLayerTest, HardwareMixingTurnsFrontLevelsIntoVolumeAndPan) {
    const std::string file = Constant("sounds/half.wav", 0.5f);
    // With hardware mixing the louder front level becomes the volume and the difference divided by
    // it the pan: (0.8 - 0.2) / 0.8 = 0.75. The other speakers' levels are dropped, which is why a
    // voice on the centre alone falls silent. With software mixing the centre is folded into both
    // sides at 0.7071.
    const struct {
        int Software;
        TSpeakerLevels Levels;
        float Left, Right;
    } cases[] = {
        {0, {.2f, .8f, 1, 1, 1, 1, 1, 1}, .1f, .4f}, // volume .8, pan .75
        {0, {.8f, .2f, 1, 1, 1, 1, 1, 1}, .4f, .1f}, // pan -.75
        {0, {.6f, .6f, 0, 0, 0, 0, 0, 0}, .3f, .3f}, // pan 0
        {0, {.5f, 0, 0, 0, 0, 0, 0, 0}, .25f, 0},    // pan -1
        {0, {0, .5f, 0, 0, 0, 0, 0, 0}, 0, .25f},    // pan 1
        {0, {0, 0, 1, 0, 0, 0, 0, 0}, 0, 0},         // a centre voice has no front level
        {1, {.2f, .8f, 0, 0, 0, 0, 0, 0}, .1f, .4f}, // software: the levels themselves
        {1, {0, 0, 1, 0, 0, 0, 0, 0}, .5f * 0.70710678f, .5f * 0.70710678f},
    };
    for (const auto& c : cases) {
        global::GameConfig.SoftwareMixing = c.Software;
        // Loading and playing again replaces the previous case's sound in the slot; if that went
        // on, the levels of the cases would add up.
        QSound::LoadSound(QSound::EffectSound, file);
        QSound::PlaySlot(QSound::EffectSound, c.Levels);
        ExpectEveryFrame(Mix(), {c.Left, c.Right});
    }
}

// ---- Single slots, pause and the scene loop ---------------------------------------------------

TEST_F(SoundLayerTest, IntroMusicIsHeardAtOnceAtFullVolume) {
    QSound::PlayMusic(Constant("music/title.wav", 0.5f), QSound::Music1, QSound::Music2, 200, 0);
    QSound::StartIntroMusic();
    EXPECT_EQ(QSound::Music1.Volume, 255);
    EXPECT_EQ(QSound::Music1.TargetVolume, 255);
    ExpectEveryFrame(Mix(), {0.5f, 0.5f});
    // A fade from 0 would stand at 255 x 100 / 2000 = 12 here, so an unchanged 255 shows that the
    // intro has no fade left to run.
    QSound::UpdateMusicFades(clock_.TickCount() + 100, QSound::Music1, QSound::Music2, 255, 2000);
    EXPECT_EQ(QSound::Music1.Volume, 255);
}

TEST_F(SoundLayerTest, EffectsPlayAtEightTenthsRoutedAsEffects) {
    Constant("sounds/knock.wav", 0.5f);
    global::GameConfig.Sfx = 4; // BACK: nothing on a stereo front
    QSound::PlayEffect("knock.wav");
    ExpectEveryFrame(Mix(), {0, 0});
    global::GameConfig.Sfx = 3;
    // The capitals in the name still have to find knock.wav. At 0.8 of full level the file's 0.5
    // is heard as 0.4.
    QSound::PlayEffect("KNOCK.wav");
    ExpectEveryFrame(Mix(), {0.4f, 0.4f});
}

TEST_F(SoundLayerTest, StepsArePannedOnTheStepChannel) {
    QSound::LoadSound(QSound::StepSound, Constant("sounds/step.wav", 0.5f));
    // The level comes to 680, which is held to full, so the left side carries the file's whole
    // 0.5.
    QSound::PlayStepSound(QSound::StepSoundLevel(200, 255), 0); // a loud step at the far left
    ExpectEveryFrame(Mix(), {0.5f, 0});
    // The first step would sound for almost a second more, so silence shows that a new step
    // replaces the running one even at level 0.
    QSound::PlayStepSound(QSound::StepSoundLevel(100, 0), 128); // step volume 0: silence
    ExpectEveryFrame(Mix(), {0, 0});
}

// Heard is the sample value of the file expected to play, or 0 for none; it also says whether the
// slot should be active.
struct SceneLoopCase {
    int Row;
    bool Fought;
    float Heard;
};

TEST_F(SoundLayerTest, TheSceneLoopPlaysInRowsFourAndTwelveUntilTheFight) {
    Constant("sounds/matias.ogg", 0.25f); // the decoder goes by content, not by name
    Constant("sounds/lorenawaste.ogg", 0.125f);
    // The two files hold different values, so the mix tells which one plays. Fought matters in row
    // 12 only; row 4 plays its loop either way.
    const SceneLoopCase cases[] = {{4, false, .25f}, {4, true, .25f}, {12, false, .125f},
                                   {12, true, 0},    {13, false, 0},  {0, false, 0}};
    for (const auto& c : cases) {
        // Ends the loop of the case before, which could otherwise still be heard in a row that
        // should be silent.
        QSound::StopSceneLoop();
        rm::CurrentScene = c.Row;
        rm::Riddle11.Fought = c.Fought;
        QSound::PlaySceneLoop();
        EXPECT_EQ(QSound::SceneLoopSound.Active, c.Heard > 0) << "row " << c.Row;
        ExpectEveryFrame(Mix(), {c.Heard, c.Heard});
    }
    rm::CurrentScene = 4;
    QSound::PlaySceneLoop();
    QSound::PlaySceneLoop(); // restarts, never doubles
    ExpectEveryFrame(Mix(), {.25f, .25f});
    QSound::StopSceneLoop();
    EXPECT_FALSE(QSound::SceneLoopSound.Active);
    ExpectEveryFrame(Mix(), {0, 0});
}

TEST_F(SoundLayerTest, PauseAndResumeKeepTheSceneLoopQuietDuringADialog) {
    using QSound::Music1, QSound::Music2;
    QSound::PlayMusic(Constant("music/m.wav", 0.5f), Music1, Music2, 255, 0);
    QSound::UpdateMusicFades(clock_.TickCount(), Music1, Music2, 255, 0);
    Constant("sounds/matias.ogg", 0.25f);
    rm::CurrentScene = 4;
    QSound::PlaySceneLoop();
    Constant("sounds/fx.wav", 0.125f);
    QSound::PlayEffect("fx.wav"); // 0.1 in the mix; the effect slot is never paused
    // 0.5 from the music, 0.25 from the scene loop and 0.1 from the effect.
    ExpectEveryFrame(Mix(), {.85f, .85f});

    // The second round pauses what the first one resumed, so the order matters: with the dialog
    // first, the loop would already be paused when the other round begins.
    for (bool dialog : {false, true}) {
        SCOPED_TRACE(dialog ? "dialog running" : "no dialog");
        QSound::PauseAllSound();
        EXPECT_TRUE(QSound::SceneLoopPaused);
        ExpectEveryFrame(Mix(), {.1f, .1f});
        // Set between pause and resume, because the resume is where the dialog decides whether the
        // scene loop comes back.
        QSound::DialogRunning = [dialog] { return dialog; };
        QSound::ResumeAllSound();
        // The flag stays set after the resume in both rounds, so it does not tell whether the loop
        // is sounding now; the mix below does.
        EXPECT_TRUE(QSound::SceneLoopPaused);
        const float heard = dialog ? .6f : .85f;
        ExpectEveryFrame(Mix(), {heard, heard});
    }
}

TEST_F(SoundLayerTest, ResumeStartsNoSceneLoopThatWasNotPlaying) {
    Constant("sounds/matias.ogg", 0.25f);
    rm::CurrentScene = 4;
    // Row 4 has a loop, so the silence at the end comes from its having been stopped before the
    // pause, not from the row.
    QSound::PlaySceneLoop();
    QSound::StopSceneLoop();
    QSound::PauseAllSound();
    EXPECT_FALSE(QSound::SceneLoopPaused);
    QSound::ResumeAllSound();
    ExpectEveryFrame(Mix(), {0, 0});
}

TEST_F(SoundLayerTest, InitialiseResetsSlotsAndVolumes) {
    // Leaves values that a new start has to overwrite. SetUp started the system with 1, so it is
    // closed and started again with 0, which selects hardware mixing.
    QSound::MusicVolume = 3;
    QSound::Music2.Active = true;
    QSound::CloseSoundsystem();
    QSound::InitialiseSoundsystem(0);
    EXPECT_EQ(QSound::SoundMixingMode, FMOD_HARDWARE);
    EXPECT_FALSE(QSound::Music2.Active);
    EXPECT_EQ(QSound::MusicVolume, 255);
    EXPECT_EQ(QSound::AmbienceVolume, 150);
    const int channels[] = {QSound::Music1.ChannelIndex,      QSound::Music2.ChannelIndex,
                            QSound::Ambience1.ChannelIndex,   QSound::Ambience2.ChannelIndex,
                            QSound::HoverSound.ChannelIndex,  QSound::StepSound.ChannelIndex,
                            QSound::EffectSound.ChannelIndex, QSound::SceneLoopSound.ChannelIndex,
                            QSound::OtherSound.ChannelIndex};
    // The nine slots have the fixed channels 1 to 9 in the order of the array, so no two of them
    // share one.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(channels[i], i + 1);
}

} // namespace
