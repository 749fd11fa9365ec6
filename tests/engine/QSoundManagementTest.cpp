// The sound-management window's model on a small project folder, with the capture device and
// a fake clock: the file lists and their refill by the folder watch, the volume scroll bars,
// meters and position bars, the voice slot, and the save into zorvandel.qpr and the scene row.
#include "engine/QSoundManagement.h"
#include "engine/QSound.h"
#include "engine/global.h"
#include "engine/qgame2.h"
#include "engine/rm.h"
#include "engine/storage.h"
#include "plat/ini.h"

#include "platform/audio/AudioTestSupport.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using audiotest::ExpectEveryFrame;
using audiotest::WriteConstant;

// Drives the window's model without a window: tests pick in the form's lists or move its bars,
// call the handler a click would run, and compare the form, the QSound globals and the rendered
// mix. The sound files hold one constant sample value, so a rendered frame shows the gain
// directly. SetUp selects the capture device before it starts the sound system on it. The save
// tests extend the same fixture with a project file and a scene grid. QSound, GameConfig,
// StorageForm and QGame2Form are globals, so changes made there must be reset between tests.
class SoundManagementTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetClock(&clock_);
        global::GameConfig = TGameConfig{};
        global::GameConfig.SoftwareMixing = 1;
        global::GameConfig.SoundManagement = true;
        rm::ProjectFolder = dir_.Str();
        // Scene rows count from 0, so the save tests find this scene as section SCENE2 and as grid
        // row 1.
        rm::CurrentScene = 1;
        // Three seconds at 48000 frames each, which is where the position bar's maximum of 3 comes
        // from.
        for (const char* f : {"music/Theme.wav", "music/atmo.wav", "music/Beach.wav"})
            File(f, .5f, 3 * 48000);
        for (const char* f : {"sounds/step.wav", "sounds/Voice.wav"})
            File(f, .5f);
        fs::create_directories(dir_.Path() / "sounds/folder.wav"); // a folder is no file
        plat::audio::UseCaptureDevice(2, 48000);
        QSound::InitialiseSoundsystem(1);
    }
    // The sound system closes before the device is switched back, and the clock pointer is cleared
    // because clock_ dies with the fixture.
    void TearDown() override {
        QSound::CloseSoundsystem();
        plat::audio::UseSystemDevice();
        plat::SetClock(nullptr);
    }

    std::string File(const std::string& relative, float value, long frames = 48000) {
        fs::create_directories(fs::path(dir_.Str() + relative).parent_path());
        return WriteConstant(dir_, relative, value, frames);
    }
    // Selects by name without calling the list's change handler; a test that wants the choice to
    // act calls the handler itself. A name that is not in the list fails the assertion, but ASSERT
    // leaves only this helper, so the test goes on.
    static void Choose(plat::ComboBox& list, const std::string& name) {
        for (int i = 0; i < list.Count(); ++i)
            if (list.Item(i) == name) list.Select(i);
        ASSERT_EQ(list.Text, name);
    }
    // 480 frames are 10 ms at 48000 Hz, and rendering them moves playback on by that much.
    static std::vector<float> Mix(int frames = 480) { return plat::audio::RenderCapture(frames); }
    // Idle passes of 16 ms for ms milliseconds.
    void Idle(TQSoundManagementForm& form, unsigned ms) {
        // The pass runs before the clock moves, so 48 ms makes three passes, at 0, 16 and 32 ms,
        // while 300 ms makes 19 passes and leaves the clock 304 ms further on.
        for (unsigned t = 0; t < ms; t += 16) {
            form.DoSoundManagement();
            clock_.Advance(16);
        }
    }

    testsupport::TempDir dir_;
    plat::FakeClock clock_{1000};
    TQSoundManagementForm form_;
};

TEST_F(SoundManagementTest, ListsHoldTheFolderFilesSortedAndKeepTheirChoice) {
    form_.FormActivate();
    // The order ignores case: by character codes Beach.wav and Theme.wav would come before
    // atmo.wav.
    EXPECT_EQ(form_.CBMusic.Items, (std::vector<std::string>{"atmo.wav", "Beach.wav", "Theme.wav"}));
    EXPECT_EQ(form_.CBAmbience.Items, form_.CBMusic.Items);
    EXPECT_EQ(form_.CBSteps.Items, (std::vector<std::string>{"step.wav", "Voice.wav"}));
    EXPECT_EQ(form_.CBOther.Text, "step.wav") << "the first entry when nothing was shown";

    Choose(form_.CBMusic, "Theme.wav");
    // The pattern has the folder and the extension in capitals and a backslash between them, yet
    // it has to find the same three files and keep the shown choice.
    form_.FillComboBoxWithFiles(form_.CBMusic, dir_.Str() + "MUSIC\\*.WAV");
    EXPECT_EQ(form_.CBMusic.Text, "Theme.wav");
    form_.FillComboBoxWithFiles(form_.CBMusic, dir_.Str() + "music\\B*.*");
    EXPECT_EQ(form_.CBMusic.Items, std::vector<std::string>{"Beach.wav"});
    EXPECT_EQ(form_.CBMusic.Text, "Beach.wav");
    form_.FillComboBoxWithFiles(form_.CBMusic, dir_.Str() + "nothing\\*.*");
    EXPECT_EQ(form_.CBMusic.Count(), 0);
    EXPECT_EQ(form_.CBMusic.ItemIndex, -1);
    EXPECT_EQ(form_.CBMusic.Text, "");
}

TEST_F(SoundManagementTest, ListChoicesActOnlyAfterTheFirstActivation) {
    form_.FillComboBoxWithFiles(form_.CBMusic, dir_.Str() + "music\\*.*");
    Choose(form_.CBMusic, "Theme.wav");
    form_.CBMusicChange();
    EXPECT_FALSE(QSound::Music1.Active);

    form_.FormActivate();
    Choose(form_.CBMusic, "Theme.wav");
    form_.CBMusicChange();
    EXPECT_TRUE(QSound::Music1.Active);
    EXPECT_EQ(QSound::Music1.FileName, dir_.Str() + "music\\Theme.wav");
    Choose(form_.CBAmbience, "atmo.wav");
    form_.CBAmbienceChange();
    EXPECT_EQ(QSound::Ambience1.FileName, dir_.Str() + "music\\atmo.wav");
    EXPECT_EQ(QSound::Ambience1.TargetVolume, QSound::AmbienceVolume);
}

TEST_F(SoundManagementTest, AFileCreatedInSoundsRefillsTheListsOnceAndKeepsTheChoices) {
    form_.FormActivate();
    Choose(form_.CBSteps, "Voice.wav");
    Choose(form_.CBOther, "step.wav");
    Choose(form_.CBMusic, "Theme.wav");
    Idle(form_, 300);

    File("sounds/a new one.wav", .5f);
    File("sounds/another.wav", .5f);
    form_.CBOther.Add("marker"); // gone at the refill, and only then
    // The last of these passes is at 32 ms and the last of the next Idle at 336 ms, so the refill
    // has to fall between the two. A watch delay outside that span breaks one of the checks.
    Idle(form_, 48);
    EXPECT_EQ(form_.CBOther.Items.back(), "marker") << "no refill while the burst goes on";
    Idle(form_, 300);
    EXPECT_EQ(form_.CBSteps.Items,
              (std::vector<std::string>{"a new one.wav", "another.wav", "step.wav", "Voice.wav"}));
    EXPECT_EQ(form_.CBOther.Items, form_.CBSteps.Items);
    EXPECT_EQ(form_.CBSteps.Text, "Voice.wav");
    EXPECT_EQ(form_.CBOther.Text, "step.wav");
    EXPECT_EQ(form_.CBMusic.Text, "Theme.wav");

    form_.CBOther.Add("marker");
    Idle(form_, 500);
    EXPECT_EQ(form_.CBOther.Items.back(), "marker") << "one refill per burst";

    fs::remove(dir_.Path() / "sounds/Voice.wav");
    Idle(form_, 500);
    EXPECT_EQ(form_.CBSteps.Text, "a new one.wav") << "a vanished choice falls back to the first";
}

TEST_F(SoundManagementTest, ActivationsShareOneWatchThatLeaksNothing) {
    // Counts the open descriptors through Linux's /proc. The iterator that counts has one open
    // itself, but it does so on each call, so two counts still compare.
    auto openDescriptors = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{});
    };
    form_.FormActivate();
    // Taken after the first activation, so its watch is already counted; one leaked descriptor per
    // activation would add 20 in the loop below.
    const auto after = openDescriptors();
    for (int i = 0; i < 20; ++i)
        form_.FormActivate();
    EXPECT_EQ(openDescriptors(), after);
    {
        TQSoundManagementForm other;
        other.FormActivate();
    }
    EXPECT_EQ(openDescriptors(), after);
}

TEST_F(SoundManagementTest, ScrollBarsSetVolumesAsTwoFiftyFiveMinusThePosition) {
    QSound::Music1 = {};
    QSound::Music1.Active = true;
    QSound::Music1.Volume = QSound::Music1.TargetVolume = 200;
    QSound::Music2.Active = true;
    QSound::Music2.Volume = 120; // fading out
    const struct {
        int Position, Volume;
    } moves[] = {{55, 200}, {0, 255}, {-5, 255}, {300, 0}}; // -5 is 0 again: no change, no rule
    for (const auto& m : moves) {
        form_.SBMusic.SetPosition(m.Position);
        EXPECT_EQ(QSound::MusicVolume, m.Volume);
        EXPECT_EQ(form_.LblVolumeMusic, std::to_string(m.Volume));
        EXPECT_EQ(QSound::Music1.TargetVolume, m.Volume);
        EXPECT_EQ(QSound::Music2.TargetVolume, 0) << "a record fading out is left alone";
    }
    form_.SBAmb.SetPosition(105);
    EXPECT_EQ(QSound::AmbienceVolume, 150);
    EXPECT_EQ(form_.LblVolumeAmb, "150");
    form_.SBSteps.SetPosition(255);
    EXPECT_EQ(QSound::StepVolume, 0);
    EXPECT_EQ(form_.LblVolumeSteps, "0");

    global::GameConfig.SoundManagement = false;
    form_.SBOther.SetPosition(100);
    EXPECT_EQ(QSound::OtherVolume, 255) << "the other bar acts only with SoundManagement";
    global::GameConfig.SoundManagement = true;
    // The bar already stands at 100 from the move that had no effect, and setting the same
    // position again would run no rule, so this goes to 101: 255 - 101 = 154.
    form_.SBOther.SetPosition(101);
    EXPECT_EQ(QSound::OtherVolume, 154);
    EXPECT_EQ(form_.LblVolumeOther, "154");
}

TEST_F(SoundManagementTest, VoicesPlayAtEightTenthsAndTheListPreviewAtTheOtherVolume) {
    form_.FormActivate();
    form_.PlayOther(dir_.Str() + "sounds/Voice.wav");
    EXPECT_TRUE(QSound::OtherSound.Active);
    ExpectEveryFrame(Mix(), {.4f, .4f});
    form_.StopOther();
    EXPECT_FALSE(QSound::OtherSound.Active);
    ExpectEveryFrame(Mix(), {0, 0});

    form_.SBOther.SetPosition(204); // volume 51: a fifth
    Choose(form_.CBOther, "Voice.wav");
    form_.CBOtherChange();
    ExpectEveryFrame(Mix(), {.1f, .1f});
    form_.BtnPlayClick(); // the button plays the choice as a voice
    // Back at 0.4 although the bar still stands for volume 51, and not 0.5, which it would be if
    // the preview's 0.1 went on sounding beside the voice.
    ExpectEveryFrame(Mix(), {.4f, .4f});
}

TEST_F(SoundManagementTest, MetersAndPositionBarsFollowThePairs) {
    form_.FormActivate();
    using QSound::Music1, QSound::Music2;
    QSound::PlayMusic(dir_.Str() + "music/Theme.wav", Music1, Music2, 255, 0);
    QSound::UpdateMusicFades(clock_.TickCount(), Music1, Music2, 255, 0);
    form_.DoSoundManagement();
    EXPECT_EQ(form_.LMDProgressMusic.Position, 100);
    EXPECT_EQ(form_.LMDProgressMusic.BarColor, 0x00FF00u);
    EXPECT_EQ(form_.TBMusic1.Max, 3);
    EXPECT_EQ(form_.TBMusic2.Max, 10) << "a length of 0 is ignored";

    Music2.Active = true;
    Music2.Volume = 200;
    Music1.Volume = 100;
    form_.DoSoundManagement();
    // The louder record of the pair sets the meter: 200 x 100 / 255 is 78.4, cut to 78. The colour
    // tells which of the two that is.
    EXPECT_EQ(form_.LMDProgressMusic.Position, 78);
    EXPECT_EQ(form_.LMDProgressMusic.BarColor, 0xFF0000u);
    Music1.Volume = 200;
    form_.DoSoundManagement();
    EXPECT_EQ(form_.LMDProgressMusic.BarColor, 0x00FF00u) << "equal volumes are green";
    Music2.Active = false;

    Mix(72000); // 1.5 s
    form_.DoSoundManagement();
    EXPECT_EQ(form_.TBMusic1.Position, 1);
    form_.TrackBarMouseDown();
    form_.TBMusic1.Position = 2;
    Mix(48000);
    form_.DoSoundManagement();
    EXPECT_EQ(form_.TBMusic1.Position, 2) << "a held bar is not moved";
    form_.TrackBarMouseUp(form_.TBMusic1);
    EXPECT_FALSE(form_.TrackBarDragging);
    form_.DoSoundManagement();
    EXPECT_EQ(form_.TBMusic1.Position, 2);
    unsigned position = 0;
    // The two mixes had carried playback to 2.5 s, so 2000 ms shows that releasing the bar moved
    // the channel to the bar's 2 s.
    FMOD_Channel_GetPosition(Music1.Channel, &position, FMOD_TIMEUNIT_MS);
    EXPECT_EQ(position, 2000u);

    QSound::LoadSound(QSound::StepSound, dir_.Str() + "sounds/step.wav");
    QSound::PlayStepSound(255, 128);
    form_.DoSoundManagement();
    EXPECT_EQ(form_.LMDProgressSteps.Position, 0) << "an inactive slot shows nothing";
    // PlayStepSound leaves Active as it was, so the test sets it by hand to make the meter follow
    // the channel.
    QSound::StepSound.Active = true;
    form_.DoSoundManagement();
    EXPECT_EQ(form_.LMDProgressSteps.Position, 100);
}

TEST_F(SoundManagementTest, ChoosingASceneMovesTheGame) {
    form_.CBScenes.Items = {"one", "two", "three"};
    QGame2Form.CBScenes.Items = form_.CBScenes.Items;
    int changes = 0;
    form_.GameSceneChange = [&] { ++changes; };
    form_.CBScenes.Select(2);
    form_.CBScenesChange();
    EXPECT_EQ(QGame2Form.CBScenes.ItemIndex, 2);
    EXPECT_EQ(changes, 1);
    QGame2Form.CBScenes.Clear();
}

// ---- Save -------------------------------------------------------------------------------------

class SoundManagementSaveTest : public SoundManagementTest {
protected:
    void SetUp() override {
        SoundManagementTest::SetUp();
        // SCENE1 and HORIZON_HEIGHT show what the save must not touch, MUSIC_VOLUME=1 is a value
        // it must replace, and the other three volumes are keys it must add.
        project_ =
            dir_.Write("zorvandel.qpr", "[GENERAL]\r\nSCENECOUNT=2\r\n[SCENE1]\r\nMUSIC_FILENAME=Old.ogg\r\n"
                                        "[SCENE2]\r\nNAME=Hotel\r\nMUSIC_FILENAME=Theme.wav\r\n"
                                        "ATMO_FILENAME=atmo.wav\r\nSTEP_FILENAME=step.wav\r\n"
                                        "MUSIC_VOLUME=1\r\nHORIZON_HEIGHT=200\r\n");
        // Column 0 names the section in lower case while the file has capitals, so the lookup has
        // to ignore case. Columns 7, 8 and 11 hold the scene's music, ambience and step files.
        auto& grid = StorageForm.SGQScene;
        grid.SetRowCount(2);
        grid.SetCell(0, 0, "scene1");
        grid.SetCell(0, 1, "scene2");
        grid.SetCell(7, 1, "Theme.wav");
        grid.SetCell(8, 1, "atmo.wav");
        grid.SetCell(11, 1, "step.wav");
        form_.FormActivate();
        // No change handler runs for these three, so they do not count as choices made by hand.
        // The bars below give the volumes 200, 120, 180 and 250.
        Choose(form_.CBMusic, "Beach.wav");
        Choose(form_.CBAmbience, "atmo.wav");
        Choose(form_.CBSteps, "Voice.wav");
        form_.SBMusic.SetPosition(55);
        form_.SBAmb.SetPosition(135);
        form_.SBSteps.SetPosition(75);
        form_.SBOther.SetPosition(5);
    }
    void TearDown() override {
        StorageForm.SGQScene = TStringGrid(18, 1);
        SoundManagementTest::TearDown();
    }
    std::string Saved(const char* section, const char* key) {
        // A new IniFile for each read takes the answer from the file on disk, and the default
        // tells a missing key from an empty value.
        return plat::IniFile(project_).ReadString(section, key, "<none>");
    }

    std::string project_;
};

TEST_F(SoundManagementSaveTest, SaveWritesTheSevenKeysAndTheSceneRow) {
    form_.BtnSaveClick();
    const std::pair<const char*, std::string> keys[] = {
        {"MUSIC_FILENAME", "Beach.wav"}, {"ATMO_FILENAME", "atmo.wav"}, {"STEP_FILENAME", "Voice.wav"},
        {"MUSIC_VOLUME", "200"},         {"ATMO_VOLUME", "120"},        {"STEP_VOLUME", "180"},
        {"OTHER_VOLUME", "250"}};
    // Runs parallel to keys, so MUSIC_VOLUME at index 3 belongs to column 12. A new setting needs
    // an entry in both arrays and a higher loop bound.
    const int columns[] = {7, 8, 11, 12, 13, 14, 15};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Saved("scene2", keys[i].first), keys[i].second) << keys[i].first;
        EXPECT_EQ(StorageForm.SGQScene.Cell(columns[i], 1), keys[i].second) << keys[i].first;
    }
    EXPECT_EQ(Saved("SCENE1", "MUSIC_FILENAME"), "Old.ogg");
    EXPECT_EQ(Saved("SCENE2", "HORIZON_HEIGHT"), "200");
    EXPECT_EQ(Saved("SCENE2", "NAME"), "Hotel");
}

TEST_F(SoundManagementSaveTest, AMissingSceneFileKeepsItsNameUnlessAnotherWasChosenByHand) {
    // The grid says Gone.ogg while the project file says Theme.wav, so the checks can tell a key
    // left alone from one rewritten out of the grid or out of the list, which shows Beach.wav.
    StorageForm.SGQScene.SetCell(7, 1, "Gone.ogg"); // the scene's music is not in the folder
    StorageForm.SGQScene.SetCell(11, 1, "Gone step.ogg");
    form_.FillComboBoxWithFiles(form_.CBMusic, dir_.Str() + "music\\*.*"); // shows a fallback
    Choose(form_.CBSteps, "step.wav");
    form_.CBStepsChange(); // chosen by hand in this scene
    {
        testsupport::CapturedWarnings warnings;
        form_.BtnSaveClick();
        EXPECT_TRUE(warnings.Contains("Gone.ogg"));
        EXPECT_FALSE(warnings.Contains("Gone step.ogg"));
    }
    EXPECT_EQ(Saved("scene2", "MUSIC_FILENAME"), "Theme.wav") << "the file keeps what it had";
    EXPECT_EQ(StorageForm.SGQScene.Cell(7, 1), "Gone.ogg");
    EXPECT_EQ(Saved("scene2", "STEP_FILENAME"), "step.wav");
    EXPECT_EQ(Saved("scene2", "MUSIC_VOLUME"), "200") << "the volumes are saved all the same";
}

TEST_F(SoundManagementSaveTest, OnlyANameFromTheListsIsWritten) {
    // With the folder gone the refilled list is empty, so there is no step name to write: the save
    // warns, leaves the old key and still writes the music.
    fs::remove_all(dir_.Path() / "sounds");
    form_.FillComboBoxWithFiles(form_.CBSteps, dir_.Str() + "sounds\\*.*");
    testsupport::CapturedWarnings warnings;
    form_.BtnSaveClick();
    EXPECT_TRUE(warnings.Contains("STEP_FILENAME"));
    EXPECT_EQ(Saved("scene2", "STEP_FILENAME"), "step.wav");
    EXPECT_EQ(Saved("scene2", "MUSIC_FILENAME"), "Beach.wav");
}

} // namespace
