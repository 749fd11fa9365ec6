// The setup program's window as a model: the wizard and the tabbed settings page with their
// twin controls and click rules, the reading and writing of config.ini, the page navigation,
// the sound test and the game start. Views draw it; nothing here needs a screen.
#pragma once
#include "engine/global.h"
#include "plat/controls.h"
#include "plat/image.h"
#include "setup/soundtest.h"

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace setup {

class TSetupSound;

// What the last read of config.ini found.
struct TCONFIG {
    bool FullScreen = false;
    bool Color32Bit = false;
    bool VSync = false;
    bool OrientationRight = false;
    int Scheme = 0; // 1 simple, 2 verb coin, 3 changing verb
    bool HardwareMixing = false;
    int Voices = 0; // speaker routing: 0-3
    int Music = 0;  // 0-4
    int Sfx = 0;    // 0-4
    bool HelpExits = false;
    bool HelpHotspots = false;
    bool HelpCombinations = false;

    bool operator==(const TCONFIG&) const = default;
};

inline TCONFIG SetupConfig;

// The value words of the routing keys are the game's own.
using global::RoutingWords;
using global::VoicesWords;

// The wizard's pages in their order, and the tabs of the settings page.
enum TTutorialPage {
    PageWelcome,
    PageVollbild,
    PageSound,
    PageSteuerung,
    PageSpielhilfe,
    PageLizenz,
    PageEnde
};
inline constexpr int TutorialPageCount = 7;
inline constexpr std::array<const char*, TutorialPageCount> TutorialPageNames = {
    "PageWelcome", "PageVollbild", "PageSound", "PageSteuerung", "PageSpielhilfe", "PageLizenz", "PageEnde"};
enum TTab { TabGrafik, TabSound, TabSteuerung, TabSpielhilfe, TabLizenz, TabTutorial };
inline constexpr std::array<const char*, 6> TabCaptions = {
    "Grafik", "Sound", "Steuerung", "Spielhilfe", "Lizenz / Kontakt", "Tutorial"};

// The music track and voice line the sound test plays, besides the ambience the test always uses.
inline constexpr const char* SoundTestMusic = "music\\Nebeltal.ogg";
inline constexpr const char* SoundTestAmbience = "music\\leuchtturm windigmöwe.ogg";
inline constexpr const char* SoundTestVoice = "speech\\hs004u1.ogg";

// The wizard's pictures beside the program; shown only when present and loadable.
inline constexpr const char* TitlePictureFile = "SetupTitle.jpg";
inline constexpr const char* EndPictureFile = "SetupEnd.jpg";

// The makers' contact (placeholders until the project has addresses of its own).
inline constexpr const char* ContactMail = "zorvandel@example.org";
inline constexpr const char* GuestbookAddress = "https://example.org/zorvandel/gaestebuch";
extern const char* const TermsOfUse;

// The link the e-mail label opens: address, subject and body as they stand, not URL-encoded.
std::string FeedbackMailLink(const std::string& address);

// The two mouse-help lines for a scheme (1-3) and hand; empty texts for no scheme.
std::array<std::string, 2> MouseHelpTexts(int scheme, bool rightHanded);

class TMainForm {
public:
    static constexpr int ClientWidth = 424, ClientHeight = 409;
    std::string Caption = "Zorvandel Setup";

    // NotebookMain shows the settings page (0, "Normal") or the wizard (1, "Tutorial").
    enum TMainPage { PageNormal, PageTutorial };
    int NotebookMain = PageTutorial;
    int NotebookTutorial = PageWelcome;
    int PageControl1 = TabGrafik;

    // ---- Tab "Grafik"
    plat::RadioButton RBVollbild, RBFenster;
    plat::RadioButton RB32, RB16;
    plat::CheckBox CBVSync;
    // ---- Tab "Sound"
    plat::RadioButton RBSoundSoftware, RBSoundHardware;
    plat::Button BtnTesten;
    plat::DropDownList CBStimmen, CBMusik, CBGeraeusche;
    // ---- Tab "Steuerung"
    plat::RadioButton RBRechts, RBLinks;
    plat::RadioButton RBeinfacheSteuerung, RBCoinInterface, RBWechselzeiger;
    plat::Label LblButton1, LblButton2;
    // ---- Tab "Spielhilfe"
    plat::CheckBox CBSpielhilfeAusgaenge, CBSpielhilfeHotspots, CBSpielhilfeKombinationsmoeglichkeiten;
    // ---- Tab "Lizenz / Kontakt" (the wizard's terms page shows the same two links)
    plat::Label LbleMail, LblGaestebuch;
    // ---- Tab "Tutorial"
    plat::Button BtnTutorialStarten;
    // ---- Below the tabs
    plat::Button BtnMainClose, BtnMainJetztSpielen, BtnEditor;

    // ---- Wizard twins
    plat::RadioButton RBVollbild2, RBFenster2;
    plat::RadioButton RBSoundSoftware2, RBSoundHardware2;
    plat::Button BtnTesten2;
    plat::RadioButton RBRechts2, RBLinks2;
    plat::CheckBox CBTutorialAusgaenge, CBTutorialHotspots, CBTutorialKombinationsmoeglichkeiten;
    // The wizard's button bar; which of them a page shows is set with the page.
    plat::Button BtnWizardBeenden, BtnWizardZurueck, BtnWizardWeiter, BtnWizardWeitereEinstellungen,
        BtnWizardJetztSpielen;

    // The sound-test dialog, shown modally while a test waits for its answer.
    TSoundTestForm SoundTestForm;

    // Wizard pictures: the title picture serves every page but the last, which has its own.
    plat::Image PictureTitle, PictureEnde;
    // Loads a picture file; empty until the program installs an image loader. An empty result
    // means no picture is drawn.
    std::function<plat::Image(const std::string& path)> PictureLoader;

    // Messages waiting to be shown, oldest first; the view removes each one when it is closed.
    std::deque<std::string> Messages;
    // Set when the window is to close.
    bool CloseRequested = false;

    // The sound test's pause between starting the music and its first fade step.
    std::function<void(unsigned ms)> Wait;

    explicit TMainForm(TSetupSound& sound);
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    // On the first call: reads the settings, sets the start page and loads the controls.
    void FormActivate();
    // The window closes (also by its frame, which writes nothing): ends a running sound test.
    void FormClose();

    void ReadConfigFile();
    void WriteConfigFile();
    void MakeConfigCorrections();
    // Starts program with parameters in workingDirectory; false (and the reason) when it could not.
    bool ExecuteProgram(const std::string& program, const std::vector<std::string>& parameters,
                        const std::string& workingDirectory, std::string* error = nullptr);

    // The wizard is shown on a first start; afterwards the settings page.
    bool WizardCompleted() const;

    // ---- Click rules (each shared by a control and its twin)
    void RBFensterClick();
    void RBVollbildClick();
    void RBSoundHardwareClick();
    void RBSoundSoftwareClick();
    void RBRechtsClick();
    void RBLinksClick();
    void SchemeClick();
    void SetMouseHelpLabels();

    // ---- Buttons and links
    void BtnBeendenClick(); // "Beenden": write, close
    void BtnWeiterClick();  // next wizard page
    void BtnZurueckClick(); // previous wizard page
    void BtnWeitereEinstellungenClick();
    void BtnTutorialStartenClick();
    void BtnJetztSpielenClick();
    void BtnEditorClick();
    void LbleMailClick();
    void LblGaestebuchClick();

    // ---- Sound test: the question is asked between these two
    void BtnTestenClick();
    void SoundTestAnswered(int modalResult);

    void ShowMessage(std::string text) { Messages.push_back(std::move(text)); }
    void ShowTutorialPage(int page);

private:
    void InitControls();
    void StartGame();
    void CloseSound();

    TSetupSound& sound_;
    bool soundOpen_ = false;
    bool activated_ = false;
    plat::RadioGroup modeGroup_, depthGroup_, mixingGroup_, handGroup_, schemeGroup_;
    plat::RadioGroup modeGroup2_, mixingGroup2_, handGroup2_;
};

} // namespace setup
