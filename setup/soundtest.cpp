// The sound test: music mixed with an ambience and a voice line, played with the mixing and
// routing the window shows, then the question. The dialog is modal but not a nested loop: the
// test starts the sound and shows the question, and the answer finishes the test.
#include "setup/soundtest.h"

#include "engine/QCryptedFilenames.h"
#include "setup/SetupSound.h"
#include "setup/main.h"

namespace setup {

TSoundTestForm::TSoundTestForm() {
    Label3.Name = "Label3";
    Label3.Caption = "Ermitteltes Sound-System:";
    LblSpeakertype.Name = "LblSpeakertype";
    Label1.Name = "Label1";
    Label1.Caption =
        "Auf einigen Rechnern kann es zu Problemen mit der Sound-Qualität kommen. In 95% aller Fälle "
        "gibt es keine Schwierigkeiten. Du hörst jetzt eine kurze Sprachaufnahme, eine Musik, gemixt "
        "mit Umgebungsgeräuschen.";
    Label2.Name = "Label2";
    Label2.Caption = "Ist die Sound-Wiedergabe ok?";
    BtnJa.Name = "BtnJa";
    BtnJa.Caption = "Ja";
    BtnNein.Name = "BtnNein";
    BtnNein.Caption = "Nein";
}

void TMainForm::BtnTestenClick() {
    if (SoundTestForm.Visible) return; // one test at a time
    // Through the file, so the routing the window shows is what the sound layer reads.
    WriteConfigFile();
    ReadConfigFile();
    sound_.InitialiseSoundsystem(RBSoundSoftware.Checked() ? 1 : 0, SetupConfig);
    soundOpen_ = true;
    SoundTestForm.LblSpeakertype.Caption = sound_.SpeakerModeName();

    constexpr int FadeTimeMs = 10;
    sound_.PlayMusic(QCryptedFilenames::MapFileName(SoundTestMusic), TMusicPair::Music, 200, 0);
    sound_.PlayMusic(QCryptedFilenames::MapFileName(SoundTestAmbience), TMusicPair::Ambience, 100, 1);
    // Ten fade times: the one fade step below brings both to their targets and unpauses them.
    // No further step runs while the question is shown.
    Wait(10 * FadeTimeMs);
    sound_.UpdateMusicFades(plat::GetTickCount(), TMusicPair::Music, 200, FadeTimeMs);
    sound_.UpdateMusicFades(plat::GetTickCount(), TMusicPair::Ambience, 200, FadeTimeMs);
    sound_.PlaySpeech(QCryptedFilenames::MapFileName(SoundTestVoice));
    SoundTestForm.Visible = true;
}

void TMainForm::SoundTestAnswered(int modalResult) {
    if (!SoundTestForm.Visible) return;
    CloseSound();
    if (modalResult != mrNo) return;
    if (RBSoundSoftware.Checked()) {
        // Shown on both faces; config.ini gets it with the next write.
        RBSoundHardware.SetChecked(true);
        RBSoundHardware2.SetChecked(true);
        ShowMessage("Der Soundtreiber wurde auf Hardware umgestellt.\n\rBitte 'Testen' drücken, um die "
                    "Einstellung zu überprüfen.");
    } else {
        ShowMessage(
            "Der Sound wird nicht korrekt wiedergegeben.\n\rBitte überprüfe Deine Soundkarte und Deine "
            "Soundtreiber!");
    }
}

} // namespace setup
