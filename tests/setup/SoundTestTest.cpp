// The sound test against a recording sound layer: the calls in their order with their
// arguments, the routing taken from the written file, and the three ways the question ends.
#include "SetupFixture.h"

#include "plat/ini.h"

namespace {

using setup::TMainForm;
using setuptest::SetupTest;

// As the setup writes it after hardware mixing was chosen.
const char* const HardwareConfig = "[SOUND]\nSYSTEM=HARDWARE\nVOICES=ALL\nMUSIC=ALL\nSFX=ALL\n";

// The left names are the ones looked up, the right ones the files that take their place:
// MUSIC\NEBELTAL.OGG appears in the recorded calls as Res/000001.mvx.
const TCryptedFilename Names[] = {
    {"MUSIC\\NEBELTAL.OGG", "000001.mvx"},
    {"MUSIC\\LEUCHTTURM WINDIGMÖWE.OGG", "000002.mvx"},
    {"SPEECH\\HS004U1.OGG", "000003.mvx"},
};

class SoundTest : public SetupTest {
protected:
    // The base class empties the table, so it has to run before this one is installed. The count
    // must match the number of rows in Names.
    void SetUp() override {
        SetupTest::SetUp();
        QCryptedFilenames::UseCryptedFilenameTable(Names, 3);
    }
    std::string Res(const char* name) const { return dir.Str() + "Res/" + name; }
};

TEST_F(SoundTest, PlaysMusicAmbienceAndVoiceInOrderThenAsks) {
    Activate();
    // Going to hardware and back moves the lists from the loaded 1,0,3 to 2,0,0. With music then
    // set to 4, the first recorded call must show voices=2 music=4 sfx=0, three values that all
    // differ.
    form->RBSoundHardware.UserClick();
    form->RBSoundSoftware2.UserClick(); // lists: voices "Vorne", music and effects "Alle"
    form->CBMusik.SetItemIndex(4);
    form->BtnTesten.UserClick();

    // The whole list is compared, so an extra, missing or misplaced call fails. The fades carry
    // the time 1100 because the wait of 100 moved the fake clock on from 1000.
    EXPECT_EQ(sound.Calls, (std::vector<std::string>{
                               "Initialise 1 voices=2 music=4 sfx=0",
                               "SpeakerModeName",
                               "PlayMusic " + Res("000001.mvx") + " Music 200 0",
                               "PlayMusic " + Res("000002.mvx") + " Ambience 100 1",
                               "Wait 100",
                               "UpdateMusicFades 1100 Music 200 10",
                               "UpdateMusicFades 1100 Ambience 200 10",
                               "PlaySpeech " + Res("000003.mvx"),
                           }));
    EXPECT_TRUE(form->SoundTestForm.Visible);
    EXPECT_EQ(form->SoundTestForm.LblSpeakertype.Caption, "5.1");
    // The routing reached the sound layer through config.ini.
    plat::IniFile ini(dir.Str() + "config.ini");
    EXPECT_EQ(ini.ReadString("SOUND", "MUSIC", ""), "BACK");

    form->BtnTesten2.UserClick(); // the question is open: no second test
    // Still the eight calls listed above, so the second button added none.
    EXPECT_EQ(sound.Calls.size(), 8u);
}

TEST_F(SoundTest, HardwareMixingIsPassedAsZero) {
    Activate(HardwareConfig);
    form->BtnTesten2.UserClick();
    ASSERT_FALSE(sound.Calls.empty());
    // The first number is 1 for software mixing and 0 for hardware. The zeros after it come from
    // ALL in the file, which is entry 0 of each list.
    EXPECT_EQ(sound.Calls.front(), "Initialise 0 voices=0 music=0 sfx=0");
}

// The state after the answer is listed separately because only "Nein" during software mixing
// changes it; the other answers leave the mixing as it was.
struct AnswerCase {
    const char* what;
    bool hardware; // mixing chosen before the test
    int answer;
    bool hardwareAfter;
    std::string message; // "" none
};

TEST_F(SoundTest, Answers) {
    const std::string switched =
        "Der Soundtreiber wurde auf Hardware umgestellt.\n\rBitte 'Testen' drücken, um die "
        "Einstellung zu überprüfen.";
    const std::string broken =
        "Der Sound wird nicht korrekt wiedergegeben.\n\rBitte überprüfe Deine Soundkarte und "
        "Deine Soundtreiber!";
    const AnswerCase cases[] = {
        {"Ja with software", false, setup::mrYes, false, ""},
        {"Ja with hardware", true, setup::mrYes, true, ""},
        {"Nein with software switches to hardware", false, setup::mrNo, true, switched},
        {"Nein with hardware only tells", true, setup::mrNo, true, broken},
        {"closed by the frame", false, setup::mrCancel, false, ""},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        // The empty file gives the software defaults and HardwareConfig the other start. Either
        // way a file exists before the test begins.
        Activate(c.hardware ? HardwareConfig : "");
        form->BtnTesten.UserClick();
        // Taken after the button has written the settings and before the answer. "Nein" may change
        // the controls to hardware, yet the file must still hold this text.
        const std::string written = ConfigText();
        // Closing by the frame has no button to click, so its answer goes straight to the handler.
        if (c.answer == setup::mrYes)
            form->SoundTestForm.BtnJa.UserClick();
        else if (c.answer == setup::mrNo)
            form->SoundTestForm.BtnNein.UserClick();
        else
            form->SoundTestAnswered(c.answer);

        EXPECT_EQ(sound.Calls.back(), "CloseSoundsystem");
        EXPECT_FALSE(form->SoundTestForm.Visible);
        for (const plat::RadioButton* rb : {&form->RBSoundHardware, &form->RBSoundHardware2})
            EXPECT_EQ(rb->Checked(), c.hardwareAfter);
        EXPECT_EQ(form->CBStimmen.Enabled, !c.hardwareAfter);
        // The software defaults load the effects list at 3, so 0 after the switch shows that the
        // full hardware rule ran and not only the radio button changed.
        if (c.hardwareAfter) {
            EXPECT_EQ(form->CBGeraeusche.ItemIndex(), 0);
        }
        if (c.message.empty())
            EXPECT_TRUE(form->Messages.empty());
        else
            EXPECT_EQ(form->Messages, std::deque<std::string>{c.message});
        EXPECT_EQ(ConfigText(), written) << "the answer writes nothing";

        // The first answer ended the test, so a late "Nein" must not close the sound system a
        // second time.
        form->SoundTestAnswered(setup::mrNo); // no test running: ignored
        EXPECT_EQ(std::count(sound.Calls.begin(), sound.Calls.end(), "CloseSoundsystem"), 1);
    }
}

TEST_F(SoundTest, EachTestStartsTheSoundAnew) {
    Activate();
    form->BtnTesten.UserClick();
    form->SoundTestForm.BtnJa.UserClick();
    // The calls of both runs collect in one list, so the old size is the index of the second run's
    // first call. The size check before the access keeps that index within the list.
    const auto first = sound.Calls.size();
    form->BtnTesten2.UserClick();
    ASSERT_GT(sound.Calls.size(), first);
    EXPECT_EQ(sound.Calls[first], "Initialise 1 voices=1 music=0 sfx=3");
    // Closing the window has to end the running test as an answer would: the sound system is
    // closed and the question hidden.
    form->FormClose(); // the window closes during the question
    EXPECT_EQ(sound.Calls.back(), "CloseSoundsystem");
    EXPECT_FALSE(form->SoundTestForm.Visible);
}

} // namespace
