// The hero, speech and scene-change commands through the interpreter: speech timing and the
// mouth of the hero and of a person, the turn before a speech, the speech skip, the voice on
// its channel, and the flags, fades and colours the simpler commands set.
#include "ScriptFixture.h"

#include "engine/QDialog.h"
#include "engine/QHeroCommands.h"
#include "engine/QSoundManagement.h"

#include "platform/audio/AudioTestSupport.h"

#include <filesystem>

namespace {

using V = std::vector<std::string>;

// Resets the global speech, person and hero records around each test, as the commands work on
// those and not on objects of the fixture.
class HeroCommands : public ScriptFixture {
protected:
    void SetUp() override {
        // Must come first: the clock advanced next belongs to the base fixture. TearDown runs the
        // other way round and leaves the base to the end.
        ScriptFixture::SetUp();
        // Far from 0, so that a mouth last moved "at 0" is long ago.
        clock.Advance(10'000'000);
        rm::Speaking = TQSpeaking{};
        for (auto& person : rm::Persons)
            person = TQPerson{};
        QDialog::MyDialog.PersonNr = 0;
        // A speaking hero keeps direction 3, so tests that set no direction do not see him turn.
        rm::HeroDirection = 3;
        rm::HeroFrame = 0;
        // TURNSPEAK compares the click with this position; its tests click left of it at 100 and
        // exactly on it at 400.
        rm::HeroX = 400;
        rm::VerbCoin = TVerbCoin{};
    }
    void TearDown() override {
        rm::Speaking = TQSpeaking{};
        QDialog::MyDialog.PersonNr = 0;
        ScriptFixture::TearDown();
    }
    // Person 2 waits as object 4, speaks as object 6 and has its first in-between as object 5.
    static void PersonTwo() {
        rm::Persons[2] = TQPerson{"Lorena", 4, 5, 6, 7};
        // Object 6 is left out and gets a leftover open-mouth frame instead, so a test can tell
        // that the speech shows it and sets its frame back to 0.
        for (int i : {4, 5, 7})
            rm::SceneObjects[i].Visible = true;
        rm::SceneObjects[6].Frame = 3;
    }
    // Frames 0 and 1 count as closed and 2 to 5 as open; a frame outside 0 to 5 is neither and
    // fails both kinds of check.
    static bool Closed(int frame) { return frame == 0 || frame == 1; }
    static bool Open(int frame) { return frame >= 2 && frame <= 5; }
};

TEST_F(HeroCommands, SpeakTakesItsTimeAndRateWithDefaults) {
    // The fields after the text are voice, duration and rate. Missing, empty or non-numeric
    // numbers become 2000 and 6000, while -5 is a valid number and is kept.
    const struct {
        const char* Line;
        int Duration, Rate;
    } cases[] = {
        {"SPEAK_Hello", 2000, 6000},
        {"SPEAK_Hello_NULL_500_100", 500, 100},
        {"SPEAK_Hello__soon_fast", 2000, 6000},
        {"SPEAK_Hello_NULL_-5_", -5, 6000},
    };
    for (const auto& c : cases) {
        Queue({c.Line});
        Frame();
        // Read after the frame, because the clock then stands at the tick in which the line ran,
        // which is the start tick of the speech.
        const plat::Tick start = clock.TickCount();
        EXPECT_TRUE(rm::Speaking.Active) << c.Line;
        EXPECT_EQ(rm::Speaking.Text, "Hello");
        EXPECT_EQ(rm::Speaking.Duration, c.Duration) << c.Line;
        EXPECT_EQ(rm::Speaking.MouthRate, c.Rate) << c.Line;
        EXPECT_EQ(rm::Speaking.StartTick, start);
        // A negative duration stays in the record but counts as 0 for the end; cast to an unsigned
        // tick directly, -5 would put the end far in the future. That speech is still active after
        // a frame of 0 ms and gone 1 ms later.
        const plat::Tick end = start + static_cast<plat::Tick>(std::max(0, c.Duration));
        EXPECT_EQ(rm::Speaking.EndTick, end);
        EXPECT_EQ(rm::Speaking.MouthEndTick, end);
        // Still running at its end tick, gone in the first frame after it.
        Frame(end - clock.TickCount());
        EXPECT_FALSE(Idle()) << c.Line;
        // Puts the spoken text under the mouse again, so the check below sees the end of the
        // speech clear it.
        rm::MouseOverText = "Hello";
        Frame(1);
        EXPECT_TRUE(Idle()) << c.Line;
        EXPECT_FALSE(rm::Speaking.Active);
        EXPECT_EQ(rm::MouseOverText, "");
        EXPECT_EQ(rm::HeroFrame, 0);
    }
}

TEST_F(HeroCommands, MouthAlternatesAtItsRateAndClosesAtTheEnd) {
    Queue({"SPEAK_Hi_NULL_1500_6000"});
    Frame();
    // 0 stands for "no change seen yet"; the first change has no predecessor, so its interval is
    // not checked.
    plat::Tick last = 0;
    int changes = 0, previous = rm::HeroFrame;
    bool closedBefore = true;
    while (!Idle()) {
        Frame();
        // MouthTick moves only when the mouth does, so frames without a change are passed over
        // here.
        if (rm::Speaking.MouthTick == last) continue;
        const plat::Tick now = clock.TickCount();
        if (last != 0) {
            // Rate 6000 allows a change only after more than 166 ms. This fits an interval of
            // 1,000,000 / rate, as do the 10000 ms that the slow-mouth test expects at rate 100.
            EXPECT_GT(now - last, 166u);
        }
        last = now;
        ++changes;
        // In the frame that ends the speech HeroFrame is already back at 0, so the last mouth is
        // taken from the record.
        const int mouth = rm::Speaking.Active ? rm::HeroFrame : rm::Speaking.MouthFrame;
        // Until the mouth's end tick open and closed must take turns, beginning with open as
        // closedBefore starts out true; from that tick on a change may only close it.
        if (now < rm::Speaking.MouthEndTick)
            EXPECT_TRUE(closedBefore ? Open(mouth) : Closed(mouth)) << "at change " << changes;
        else
            EXPECT_TRUE(Closed(mouth));
        closedBefore = Closed(mouth);
        previous = mouth;
    }
    // 1500 ms at one change per 167-176 ms of 16 ms frames.
    EXPECT_GE(changes, 8);
    // At 16 ms a frame the eleventh, at 176 ms, is the first past the interval. Changes then fall
    // at about 16, 192 and so on up to 1424 ms, which makes nine; the bounds allow one either way.
    EXPECT_LE(changes, 10);
    EXPECT_EQ(rm::HeroFrame, 0) << "closed after the speech, last mouth " << previous;
}

TEST_F(HeroCommands, SlowMouthMovesOnlyWhenTheLastChangeIsLongPast) {
    PersonTwo();
    QDialog::MyDialog.PersonNr = 2;
    // A silent pause of the person: one change at most, in the first test.
    for (const bool longAgo : {false, true}) {
        // Starting a speech has to keep this tick. At rate 100 a change needs more than 10000 ms:
        // 5000 plus the 1800 of the speech stays below that, while 10001 is due in the first
        // frame, and the next change would come long after the speech is over.
        rm::Speaking.MouthTick = clock.TickCount() - (longAgo ? 10'001 : 5'000);
        Queue({"PERSONSPEAK__NULL_1800_100"});
        Frame();
        // The frame that starts the speech does not move the mouth; the one 16 ms later is the
        // first that can.
        const plat::Tick first = clock.TickCount() + 16;
        int changes = 0;
        while (!Idle()) {
            const plat::Tick before = rm::Speaking.MouthTick;
            Frame();
            if (rm::Speaking.MouthTick != before) {
                ++changes;
                EXPECT_EQ(clock.TickCount(), first);
            }
        }
        EXPECT_EQ(changes, longAgo ? 1 : 0);
    }
}

TEST_F(HeroCommands, SpeakingHeroFacesTheViewer) {
    // Only 1 and 3 are left while speaking: these two stay, 4 and 6 become 1, and 2, 5, 7 and 8
    // become 3. The old direction is not restored afterwards.
    const struct {
        int Before, During;
    } cases[] = {{7, 3}, {8, 3}, {5, 3}, {2, 3}, {4, 1}, {6, 1}, {1, 1}, {3, 3}};
    for (const auto& c : cases) {
        rm::HeroDirection = c.Before;
        Queue({"SPEAK_Hi_NULL_50"});
        Frame();
        EXPECT_EQ(rm::HeroDirection, c.During) << "facing " << c.Before;
        RunUntilIdle();
        EXPECT_EQ(rm::HeroDirection, c.During) << "after facing " << c.Before;
    }
}

TEST_F(HeroCommands, PersonSpeaksWithItsObjects) {
    PersonTwo();
    // Direction 7 would become 3 if the hero spoke himself, and frame 4 is an open mouth; both
    // have to survive the person's speech.
    rm::HeroDirection = 7;
    rm::HeroFrame = 4;
    Queue({"SETACTUALPERSONNR_2", "SETCOMMONDIALOGCOLOR_255_255_255", "PERSONSPEAK_Guten Tag_NULL_600_"});
    // The three lines are worked off over several frames, so person and colour are checked after
    // three and the speech after five.
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(QDialog::MyDialog.PersonNr, 2);
    EXPECT_EQ(rm::DialogColor, 0xFFFFFF);
    Frame();
    Frame();
    EXPECT_EQ(rm::Speaking.Text, "Guten Tag");
    EXPECT_TRUE(rm::Speaking.PersonSpeaks);
    EXPECT_EQ(rm::Speaking.MouthRate, 6000);
    EXPECT_FALSE(rm::SceneObjects[5].Visible) << "the in-between is hidden";
    bool opened = false;
    while (!Idle()) {
        EXPECT_TRUE(rm::SceneObjects[6].Visible);
        // The speaking object shows the mouth frame from the record in each frame, as HeroFrame
        // does for the hero.
        EXPECT_EQ(rm::SceneObjects[6].Frame, rm::Speaking.MouthFrame);
        opened = opened || Open(rm::SceneObjects[6].Frame);
        Frame();
    }
    EXPECT_TRUE(opened);
    EXPECT_EQ(rm::HeroDirection, 7) << "the hero is left alone";
    EXPECT_EQ(rm::HeroFrame, 4);
    EXPECT_FALSE(rm::Speaking.Active);
    EXPECT_FALSE(rm::Speaking.PersonSpeaks);
    // The end swaps the objects back: speaking object hidden and at frame 0, in-between visible.
    // Objects 4 and 7 stay visible throughout, as nothing here hides them.
    EXPECT_FALSE(rm::SceneObjects[6].Visible);
    EXPECT_EQ(rm::SceneObjects[6].Frame, 0);
    EXPECT_TRUE(rm::SceneObjects[5].Visible);
    EXPECT_TRUE(rm::SceneObjects[4].Visible);
    EXPECT_TRUE(rm::SceneObjects[7].Visible);
}

TEST_F(HeroCommands, PersonWithoutUsableObjectsStillSpeaksItsTime) {
    const struct {
        const char* Name;
        int Person;
        TQPerson Record;
        const char* Warning;
    } cases[] = {
        {"no person chosen", 0, {}, "no person 0"},
        {"speaking object 0", 3, {"A", 1, 2, 0, 3}, "names object 0"},
        {"in-between beyond the objects", 3, {"A", 1, 61, 2, 3}, "names object 61"},
    };
    for (const auto& c : cases) {
        // Clears what the case before may have left visible, since the last check looks at the
        // same few objects.
        for (auto& object : rm::SceneObjects)
            object = TObjectAnimation{};
        QDialog::MyDialog.PersonNr = c.Person;
        if (c.Person) rm::Persons[c.Person] = c.Record;
        testsupport::CapturedWarnings warnings;
        // Rate 0 gives no usable mouth interval, yet the speech must still end by its duration of
        // 300.
        Queue({"PERSONSPEAK_x_NULL_300_0"});
        Frame();
        EXPECT_TRUE(warnings.Contains(c.Warning)) << c.Name;
        Frame(300);
        EXPECT_FALSE(Idle()) << c.Name;
        Frame(1);
        EXPECT_TRUE(Idle()) << c.Name;
        // One warning for the whole speech: it comes as the line starts, and the later frames must
        // not repeat it.
        EXPECT_EQ(warnings.Lines().size(), 1u) << c.Name << ": the frames stay quiet";
        for (int i : {1, 2, 3})
            EXPECT_FALSE(rm::SceneObjects[i].Visible && i == c.Record.ObjectSpeaking) << c.Name;
    }
}

TEST_F(HeroCommands, PersonSpeechWithoutDurationWarnsAndTakesTheDefault) {
    PersonTwo();
    QDialog::MyDialog.PersonNr = 2;
    // Has to exist before the line runs, or the warning would be missed. The text looked for is
    // the whole script line.
    testsupport::CapturedWarnings warnings;
    Queue({"PERSONSPEAK_Hm_NULL"});
    Frame();
    EXPECT_TRUE(warnings.Contains("PERSONSPEAK_Hm_NULL"));
    EXPECT_EQ(rm::Speaking.Duration, 2000);
}

TEST_F(HeroCommands, TurnSpeakTurnsTowardsTheClickFirst) {
    // TURNSPEAK stays at the head of the queue while it runs and puts its two lines right behind
    // it, ahead of what was already waiting. A click left of the hero turns him SW, one exactly on
    // his x SE. Missing fields are passed on as empty ones, and a voice name with a path in it
    // becomes NULL.
    const struct {
        int ClickX;
        const char* Line;
        V Queued;
    } cases[] = {
        {100, "TURNSPEAK_Hi", {"TURNSPEAK_Hi", "TURNDIRECTION_SW", "SPEAK_Hi___", "POSITION_1_2"}},
        {400,
         "TURNSPEAK_Hi_v.ogg_900_50_x",
         {"TURNSPEAK_Hi_v.ogg_900_50_x", "TURNDIRECTION_SE", "SPEAK_Hi_v.ogg_900_50_x", "POSITION_1_2"}},
        {100,
         "TURNSPEAK_Hi_../x.ogg",
         {"TURNSPEAK_Hi_../x.ogg", "TURNDIRECTION_SW", "SPEAK_Hi_NULL__", "POSITION_1_2"}},
    };
    for (const auto& c : cases) {
        QGame2Form.LBActionScripts.Clear();
        // Belongs to the line just dropped with the queue; left set, it would be applied to the
        // first line of the next case.
        QGame2Form.LineRunning = false;
        rm::VerbCoin.X = c.ClickX;
        Queue({c.Line, "POSITION_1_2"});
        Frame();
        EXPECT_EQ(Queued(), c.Queued) << c.Line;
    }
    // The whole turn from east, then the speech facing south-west.
    QGame2Form.LBActionScripts.Clear();
    QGame2Form.LineRunning = false;
    // From 5 to SW takes three looks, SE, S and SW, with a sleep after each, all placed before the
    // speech.
    rm::HeroDirection = 5;
    rm::VerbCoin.X = 100;
    Queue({"TURNSPEAK_Hi_NULL_100"});
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(Queued(), (V{"TURNDIRECTION_SW", "LOOKDIRECTION_SE", "SLEEP_80", "LOOKDIRECTION_S", "SLEEP_80",
                           "LOOKDIRECTION_SW", "SLEEP_80", "SPEAK_Hi_NULL_100_"}));
    RunUntilIdle();
    // The turn ends at 1, a direction the speech keeps, so it is still 1 at the end.
    EXPECT_EQ(rm::HeroDirection, 1);
    EXPECT_FALSE(rm::Speaking.Active);
}

TEST_F(HeroCommands, SkipEndsTheSpeechAndDropsTheSpeechLinesBehindIt) {
    PersonTwo();
    QDialog::MyDialog.PersonNr = 2;
    // The skip drops speech lines only up to the first line of another kind: b and c go, while d
    // stays because POSITION stands before it.
    Queue({"PERSONSPEAK_a_NULL_5000", "SPEAK_b", "PERSONSPEAK_c_NULL_100", "POSITION_1_2", "SPEAK_d"});
    Frame();
    Frame(100);
    QHeroCommands::DoStopSpeaking();
    // The skipped line itself remains at the head. Its next test finds the speech inactive,
    // removes it and puts the person's objects back, which is why one more frame follows.
    EXPECT_EQ(Queued(), (V{"PERSONSPEAK_a_NULL_5000", "POSITION_1_2", "SPEAK_d"}));
    EXPECT_FALSE(rm::Speaking.Active);
    EXPECT_FALSE(rm::Speaking.PersonSpeaks);
    EXPECT_EQ(rm::Speaking.Text, "");
    EXPECT_EQ(rm::MouseOverText, "");
    EXPECT_TRUE(rm::SceneObjects[6].Visible) << "the person's objects wait for the next test";
    Frame();
    EXPECT_EQ(Queued(), (V{"POSITION_1_2", "SPEAK_d"}));
    EXPECT_FALSE(rm::SceneObjects[6].Visible);
    EXPECT_TRUE(rm::SceneObjects[5].Visible);

    // With nothing running it only clears the record.
    QGame2Form.LBActionScripts.Clear();
    QGame2Form.LineRunning = false;
    QHeroCommands::DoStopSpeaking();
    EXPECT_TRUE(Idle());
}

TEST_F(HeroCommands, FlagsFadesColoursAndTheScroll) {
    // Starting values that neither fade sets (0.2 and 0, or 2.0 and 255), so the unknown direction
    // DOWN can be seen to change nothing.
    rm::SceneFadeSpeed = 4.0;
    rm::SceneBrightnessTarget = 128;
    rm::TextScroll.StartY = 600;
    rm::TextScroll.Y = -300;
    rm::TextScroll.Position = -300.5;
    // The steps share state and depend on their order: "fast" is no number and must leave the 3.0
    // of the step before. Colours are packed with red in the lowest byte, so 1, 2, 3 becomes
    // 0x030201.
    const struct {
        const char* Line;
        std::function<bool()> Holds;
    } steps[] = {
        {"HIDEPLAYER_x", [] { return rm::HeroHidden; }},
        {"SHOWPLAYER_", [] { return !rm::HeroHidden; }},
        {"SHOWPLAYERPROBENGERAET_", [] { return rm::HeroAtDevice; }},
        {"HIDEPLAYERPROBENGERAET_", [] { return !rm::HeroAtDevice; }},
        {"SCENEFADE_DOWN", [] { return rm::SceneFadeSpeed == 4.0 && rm::SceneBrightnessTarget == 128; }},
        {"SCENEFADE_OUT", [] { return rm::SceneFadeSpeed == 0.2 && rm::SceneBrightnessTarget == 0; }},
        {"SCENEFADE_IN", [] { return rm::SceneFadeSpeed == 2.0 && rm::SceneBrightnessTarget == 255; }},
        {"SCENEBRIGHTNESS_40", [] { return rm::SceneBrightnessTarget == 40; }},
        {"SCENEBRIGHTNESSSPEED_3", [] { return rm::SceneFadeSpeed == 3.0; }},
        {"SCENEBRIGHTNESSSPEED_fast", [] { return rm::SceneFadeSpeed == 3.0; }},
        {"SETCOMMONDIALOGCOLOR_255_255_0", [] { return rm::DialogColor == 0x00FFFF; }},
        {"SETCOMMONDIALOGCOLOR_1_2_3", [] { return rm::DialogColor == 0x030201; }},
        {"RESTARTTEXTSCROLL_", [] { return rm::TextScroll.Y == 600 && rm::TextScroll.Position == 600.0; }},
        // A placed hero who does not walk is drawn at the depth and light of where he stands.
        {"POSITION_150_320",
         [] {
             // The sample point is the position clamped to the 800 by 600 picture: 900, 700 is
             // sampled at 799, 599, and a y of -1000 at 0, while HeroX and HeroY keep the values
             // given.
             return rm::HeroX == 150 && rm::HeroY == 320 && rm::HeroPosX == 150.0 && rm::HeroPosY == 320.0 &&
                    rm::HeroSampleX == 150 && rm::HeroSampleY == 320;
         }},
        {"POSITION_400_-1000", [] { return rm::HeroY == -1000 && rm::HeroSampleX == 400 && rm::HeroSampleY == 0; }},
        {"POSITION_900_700", [] { return rm::HeroX == 900 && rm::HeroSampleX == 799 && rm::HeroSampleY == 599; }},
    };
    for (const auto& s : steps) {
        Execute(s.Line);
        EXPECT_TRUE(s.Holds()) << s.Line;
    }
}

// The voice on its channel, heard on the capture device.
class Voices : public HeroCommands {
protected:
    // The order counts: the config and the capture device are chosen before the sound system
    // starts, so that it opens with them.
    void SetUp() override {
        HeroCommands::SetUp();
        global::GameConfig = TGameConfig{};
        global::GameConfig.SoftwareMixing = 1;
        rm::ProjectFolder = dir.Str();
        std::filesystem::create_directories(dir.Path() / "speech");
        audiotest::WriteConstant(dir, "speech/hallo.wav", .5f, 48000);
        plat::audio::UseCaptureDevice(2, 48000);
        QSound::InitialiseSoundsystem(1);
    }
    // Closes the sound system before the device it plays on is switched back.
    void TearDown() override {
        QSound::CloseSoundsystem();
        plat::audio::UseSystemDevice();
        global::GameConfig = TGameConfig{};
        rm::ProjectFolder.clear();
        HeroCommands::TearDown();
    }
    static std::vector<float> Mix() { return plat::audio::RenderCapture(480); }

    // Fixture members outlive TearDown, so the folder is still there while the sound system
    // closes.
    testsupport::TempDir dir;
};

TEST_F(Voices, VoicePlaysOnItsChannelAndTheSkipStopsIt) {
    Queue({"SPEAK_Hallo_hallo.wav_3000_"});
    Frame();
    EXPECT_TRUE(QSound::OtherSound.Active);
    // The wave is constant, so one number describes the whole mix: .5 is heard as .4 on both
    // channels, a factor of 0.8, and the .25 of the second voice as .2.
    audiotest::ExpectEveryFrame(Mix(), {.4f, .4f});
    // The next speech replaces the voice and the record.
    audiotest::WriteConstant(dir, "speech/zwei.wav", .25f, 48000);
    // Runs while the first speech still has most of its 3000 ms left. A mix of .2 and not .6 shows
    // that the first voice was stopped and not mixed in.
    Execute("SPEAK_Zwei_zwei.wav_3000_");
    audiotest::ExpectEveryFrame(Mix(), {.2f, .2f});
    EXPECT_EQ(rm::Speaking.Text, "Zwei");
    QHeroCommands::DoStopSpeaking();
    EXPECT_FALSE(QSound::OtherSound.Active);
    audiotest::ExpectEveryFrame(Mix(), {0, 0});
}

TEST_F(Voices, MissingOrNoVoiceLeavesTheSpeechItsTime) {
    for (const char* line :
         {"SPEAK_Hallo_fehlt.wav_700", "SPEAK_Hallo_NULL_700", "PERSONSPEAK_Hallo_NULL_700"}) {
        Queue({line});
        Frame();
        audiotest::ExpectEveryFrame(Mix(), {0, 0});
        // Reaches the end tick exactly, where a speech still counts as running; the extra
        // millisecond below ends it. PERSONSPEAK keeps its time here even though no person is
        // chosen.
        Frame(700);
        EXPECT_FALSE(Idle()) << line;
        Frame(1);
        EXPECT_TRUE(Idle()) << line;
    }
}

} // namespace
