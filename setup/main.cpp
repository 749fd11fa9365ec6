// The setup window's logic. Both faces share one set of rules: a control and its twin run the
// same handler, and every handler changes controls only through SetChecked, so the twins follow
// each other and the chain stops at the first control that already shows the value.
#include "setup/main.h"

#include "engine/global.h"
#include "plat/files.h"
#include "plat/ini.h"
#include "plat/log.h"
#include "plat/paths.h"
#include "plat/process.h"
#include "plat/strings.h"
#include "setup/SetupSound.h"

#include <chrono>
#include <thread>

namespace setup {

// Carries the settings from config.ini into the controls and back, and turns clicks into page
// changes, a sound test or a started game. FormActivate reads the file through the ConfigKeys
// table into SetupConfig and then loads the controls; from then on WriteConfigFile takes its
// values from the controls, not from SetupConfig. InitControls has to wire groups and handlers
// before that loading, because checking a radio button runs its rule. Before a game start the
// settings are written and the sound device is given up.
const char* const TermsOfUse =
    "Zorvandel - Die Spur im Nebeltal\n"
    "\n"
    "Nutzungsbedingungen\n"
    "\n"
    "Das Spiel wird so bereitgestellt, wie es ist, ohne jede Gewährleistung. Die Nutzung "
    "geschieht auf eigene Verantwortung.\n"
    "\n"
    "Für den eigenen Code und die eigenen Inhalte des Spiels haben die Autoren noch keine Lizenz "
    "gewählt. Welche Schriften das Spiel mitbringt, welche Bibliotheken es nutzt und unter welchen "
    "Lizenzen diese stehen, steht im Abschnitt \"Licences\" der Datei README.md im Quellbaum.\n"
    "\n"
    "Die Kontaktadressen unten sind Platzhalter, bis das Projekt eigene Adressen hat.";

namespace {

using global::IsTrue;
using global::WordIndex;

// The word of a routing number; nothing for a list without a selection.
const std::string* WordOf(const std::vector<std::string>& words, int index) {
    // An index of -1, or one past the end, gives null, which WriteConfigFile takes as "leave this
    // key alone". The pointer refers into words and holds only as long as that vector does.
    return index >= 0 && index < static_cast<int>(words.size()) ? &words[index] : nullptr;
}

// One settings key, in the order the setup reads them. SYSTEM is taken differently from the
// game: any word but SOFTWARE means hardware mixing here. A missing SFX key matches no word.
struct ConfigKey {
    const char* Section;
    const char* Key;
    // Used for a key the file lacks; it goes through the same upper-casing and Apply step as a
    // value read from the file.
    const char* Default;
    // A plain function pointer; the lambdas in the table convert to it because they capture
    // nothing. The value arrives in upper case, so they compare it with upper-case words.
    void (*Apply)(TCONFIG&, const std::string&);
};

// Each row sets one field of its own, so the order does not change the result. A new setting needs
// a row here, a field in TCONFIG and a write in WriteConfigFile, which does not use this table.
const ConfigKey ConfigKeys[] = {
    {"DISPLAY", "FULLSCREEN", "TRUE", [](TCONFIG& c, const std::string& v) { c.FullScreen = IsTrue(v); }},
    {"DISPLAY", "32BIT", "TRUE", [](TCONFIG& c, const std::string& v) { c.Color32Bit = IsTrue(v); }},
    {"DISPLAY", "VSYNC", "TRUE", [](TCONFIG& c, const std::string& v) { c.VSync = IsTrue(v); }},
    {"SOUND", "SYSTEM", "SOFTWARE",
     [](TCONFIG& c, const std::string& v) { c.HardwareMixing = v != "SOFTWARE"; }},
    {"SOUND", "VOICES", "CENTER",
     [](TCONFIG& c, const std::string& v) { c.Voices = WordIndex(VoicesWords, v, 1); }},
    {"SOUND", "MUSIC", "ALL",
     [](TCONFIG& c, const std::string& v) { c.Music = WordIndex(RoutingWords, v, 0); }},
    {"SOUND", "SFX", "", [](TCONFIG& c, const std::string& v) { c.Sfx = WordIndex(RoutingWords, v, 3); }},
    {"CONTROL", "ORIENTATION", "RIGHT",
     [](TCONFIG& c, const std::string& v) { c.OrientationRight = v == "RIGHT"; }},
    {"CONTROL", "SCHEME", "SIMPLE",
     [](TCONFIG& c, const std::string& v) {
         // The word list counts from 0 but TCONFIG::Scheme from 1, with 0 kept for no scheme:
         // index 0 gives scheme 1, index 2 gives scheme 3.
         c.Scheme = 1 + WordIndex(global::SchemeWords, v, 0);
     }},
    {"HELP", "EXITS", "TRUE", [](TCONFIG& c, const std::string& v) { c.HelpExits = IsTrue(v); }},
    {"HELP", "HOTSPOTS", "TRUE", [](TCONFIG& c, const std::string& v) { c.HelpHotspots = IsTrue(v); }},
    {"HELP", "COMBINATIONS", "FALSE",
     [](TCONFIG& c, const std::string& v) { c.HelpCombinations = IsTrue(v); }},
};

const char* Flag(bool b) {
    return b ? "TRUE" : "FALSE";
}

} // namespace

std::string FeedbackMailLink(const std::string& address) {
    // The chain works because address is a std::string and the additions run from the left. For an
    // address X the link begins "mailto:X?subject=Zorvandel Feedback&Body=".
    return "mailto:" + address + "?subject=" + "Zorvandel Feedback" +
           "&Body=" + "Meine persönlichen Eindrücke von Zorvandel:";
}

std::array<std::string, 2> MouseHelpTexts(int scheme, bool rightHanded) {
    // By scheme: the primary button's action, then the other button's.
    static const char* const Actions[3][2] = {
        {"Ansehen", "Nehmen, Benutzen, Reden"},
        {"Coin aufrufen und auswählen", "-"},
        {"Aktion auswählen", "Aktionen durchschalten"},
    };
    // Must come before the table lookup, since scheme - 1 would otherwise index outside the three
    // rows. The empty braces give two empty strings.
    if (scheme < 1 || scheme > 3) return {};
    const char* const* a = Actions[scheme - 1];
    // The table is ordered by primary button, and the hand decides which side that is. Scheme 1
    // with rightHanded false gives "Linksklick: Nehmen, Benutzen, Reden" and "Rechtsklick:
    // Ansehen".
    const char* left = rightHanded ? a[0] : a[1];
    const char* right = rightHanded ? a[1] : a[0];
    return {std::string("Linksklick: ") + left, std::string("Rechtsklick: ") + right};
}

// Keeps a reference to sound, so the caller's object must outlive the form. The controls are wired
// once the constructor returns, but show no values from the file until FormActivate.
TMainForm::TMainForm(TSetupSound& sound) : sound_(sound) {
    // Blocks the calling thread for the given time; another function can be assigned to change how
    // the pause is spent.
    Wait = [](unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    InitControls();
}

// The handlers set here capture this or pointers to member controls, so the form has to stay at
// one address; its deleted copy operations ensure that.
void TMainForm::InitControls() {
    auto name = [](plat::Control& c, const char* n, const char* caption) {
        // The view uses Name as the widget's identity, so twins with equal captions need different
        // names.
        c.Name = n;
        c.Caption = caption;
    };
    name(RBVollbild, "RBVollbild", "Vollbild");
    name(RBFenster, "RBFenster", "Fenster");
    name(RB32, "RB32", "32bit Farbtiefe");
    name(RB16, "RB16", "16bit Farbtiefe");
    name(CBVSync, "CBVSync", "VSync");
    name(RBSoundSoftware, "RBSoundSoftware", "Software");
    name(RBSoundHardware, "RBSoundHardware", "Hardware (nur Stereo)");
    name(BtnTesten, "BtnTesten", "Testen...");
    name(CBStimmen, "CBStimmen", "Stimmen:");
    name(CBMusik, "CBMusik", "Musik:");
    name(CBGeraeusche, "CBGeraeusche", "Geräusche:");
    name(RBRechts, "RBRechts", "Rechtshänder");
    name(RBLinks, "RBLinks", "Linkshänder");
    name(RBeinfacheSteuerung, "RBeinfacheSteuerung", "Einfache Steuerung");
    name(RBCoinInterface, "RBCoinInterface", "Coin-Interface");
    name(RBWechselzeiger, "RBWechselzeiger", "Wechselzeiger");
    // Both labels stay empty until SetMouseHelpLabels finds a selected scheme.
    name(LblButton1, "LblButton1", "");
    name(LblButton2, "LblButton2", "");
    name(CBSpielhilfeAusgaenge, "CBSpielhilfeAusgaenge", "Ausgänge");
    name(CBSpielhilfeHotspots, "CBSpielhilfeHotspots", "Hotspots");
    name(CBSpielhilfeKombinationsmoeglichkeiten, "CBSpielhilfeKombinationsmoeglichkeiten",
         "Kombinationsmöglichkeiten");
    // For both links the caption is also the target their click handlers open, so a changed
    // caption changes where the click leads.
    name(LbleMail, "LbleMail", ContactMail);
    name(LblGaestebuch, "LblGaestebuch", GuestbookAddress);
    LblGaestebuch.Hint = "Öffnet den Browser mit dem Gästebuch";
    name(BtnTutorialStarten, "BtnTutorialStarten", "Starten...");
    name(BtnMainClose, "BtnMainClose", "Beenden");
    name(BtnMainJetztSpielen, "BtnMainJetztSpielen", "Jetzt Spielen!");
    name(BtnEditor, "BtnEditor", "Editor");
    BtnEditor.Visible = false;

    name(RBVollbild2, "RBVollbild2", "Vollbild");
    name(RBFenster2, "RBFenster2", "Fenster");
    name(RBSoundSoftware2, "RBSoundSoftware2", "Software");
    name(RBSoundHardware2, "RBSoundHardware2", "Hardware (nur Stereo)");
    name(BtnTesten2, "BtnTesten2", "Testen...");
    name(RBRechts2, "RBRechts2", "Rechtshänder");
    name(RBLinks2, "RBLinks2", "Linkshänder");
    name(CBTutorialAusgaenge, "CBTutorialAusgaenge", "Ausgänge");
    name(CBTutorialHotspots, "CBTutorialHotspots", "Hotspots");
    name(CBTutorialKombinationsmoeglichkeiten, "CBTutorialKombinationsmoeglichkeiten",
         "Kombinationsmöglichkeiten");
    name(BtnWizardBeenden, "BtnWizardBeenden", "Beenden");
    name(BtnWizardZurueck, "BtnWizardZurueck", "Zurück");
    name(BtnWizardWeiter, "BtnWizardWeiter", "Weiter");
    name(BtnWizardWeitereEinstellungen, "BtnWizardWeitereEinstellungen", "Weitere Einstellungen");
    name(BtnWizardJetztSpielen, "BtnWizardJetztSpielen", "Jetzt Spielen!");

    // The position of an entry is what gets saved: WriteConfigFile uses it as an index into
    // VoicesWords, and for the other two lists into RoutingWords. Entries inserted or reordered
    // here need the same change in those word lists.
    CBStimmen.Items = {"Alle", "Center", "Vorne", "Vorne ohne Center"};
    CBMusik.Items = {"Alle", "Alle ohne Center", "Vorne", "Vorne ohne Center", "Hinten"};
    CBGeraeusche.Items = CBMusik.Items;
    // These starting choices, 1, 0 and 3, equal the last argument ConfigKeys passes to WordIndex
    // for the same keys.
    CBStimmen.SetItemIndex(1);
    CBMusik.SetItemIndex(0);
    CBGeraeusche.SetItemIndex(3);

    // The two faces have separate groups, since a group lets one button be checked while a twin
    // pair needs both checked together. Colour depth and scheme have one group each because the
    // wizard has no twins for them.
    for (auto [group, buttons] : {
             std::pair{&modeGroup_, std::vector{&RBVollbild, &RBFenster}},
             std::pair{&depthGroup_, std::vector{&RB32, &RB16}},
             std::pair{&mixingGroup_, std::vector{&RBSoundSoftware, &RBSoundHardware}},
             std::pair{&handGroup_, std::vector{&RBRechts, &RBLinks}},
             std::pair{&schemeGroup_, std::vector{&RBeinfacheSteuerung, &RBCoinInterface, &RBWechselzeiger}},
             std::pair{&modeGroup2_, std::vector{&RBVollbild2, &RBFenster2}},
             std::pair{&mixingGroup2_, std::vector{&RBSoundSoftware2, &RBSoundHardware2}},
             std::pair{&handGroup2_, std::vector{&RBRechts2, &RBLinks2}},
         })
        for (plat::RadioButton* b : buttons)
            group->Add(*b);

    // Suppose RBFenster2 is clicked: the rule checks RBFenster, whose change runs the rule a
    // second time, and that run finds both buttons checked and ends.
    RBFenster.OnClick = RBFenster2.OnClick = [this] { RBFensterClick(); };
    RBVollbild.OnClick = RBVollbild2.OnClick = [this] { RBVollbildClick(); };
    RBSoundHardware.OnClick = RBSoundHardware2.OnClick = [this] { RBSoundHardwareClick(); };
    RBSoundSoftware.OnClick = RBSoundSoftware2.OnClick = [this] { RBSoundSoftwareClick(); };
    RBRechts.OnClick = RBRechts2.OnClick = [this] { RBRechtsClick(); };
    RBLinks.OnClick = RBLinks2.OnClick = [this] { RBLinksClick(); };
    // These three have no twins to follow; their group handles the exclusive choice, and the rule
    // just renews the mouse help.
    RBeinfacheSteuerung.OnClick = RBCoinInterface.OnClick =
        RBWechselzeiger.OnClick = [this] { SchemeClick(); };
    for (const auto& pair :
         {std::pair{&CBSpielhilfeAusgaenge, &CBTutorialAusgaenge},
          std::pair{&CBSpielhilfeHotspots, &CBTutorialHotspots},
          std::pair{&CBSpielhilfeKombinationsmoeglichkeiten, &CBTutorialKombinationsmoeglichkeiten}}) {
        // Plain variables, not structured bindings: clang before 16 cannot capture those.
        auto* const tab = pair.first;
        auto* const wizard = pair.second;
        // Ticking the tab's box sets the wizard's box, whose handler sets the tab's box to the
        // value it already has, and the exchange ends.
        tab->OnClick = [tab, wizard] { wizard->SetChecked(tab->Checked()); };
        wizard->OnClick = [tab, wizard] { tab->SetChecked(wizard->Checked()); };
    }

    BtnTesten.OnClick = BtnTesten2.OnClick = [this] { BtnTestenClick(); };
    BtnTutorialStarten.OnClick = [this] { BtnTutorialStartenClick(); };
    BtnMainClose.OnClick = BtnWizardBeenden.OnClick = [this] { BtnBeendenClick(); };
    BtnMainJetztSpielen.OnClick = BtnWizardJetztSpielen.OnClick = [this] { BtnJetztSpielenClick(); };
    BtnEditor.OnClick = [this] { BtnEditorClick(); };
    BtnWizardWeiter.OnClick = [this] { BtnWeiterClick(); };
    BtnWizardZurueck.OnClick = [this] { BtnZurueckClick(); };
    BtnWizardWeitereEinstellungen.OnClick = [this] { BtnWeitereEinstellungenClick(); };
    LbleMail.OnClick = [this] { LbleMailClick(); };
    LblGaestebuch.OnClick = [this] { LblGaestebuchClick(); };
    SoundTestForm.BtnJa.OnClick = [this] { SoundTestAnswered(mrYes); };
    SoundTestForm.BtnNein.OnClick = [this] { SoundTestAnswered(mrNo); };

    // Brings the wizard's button bar into line with the first page; FormActivate may still switch
    // to the settings page.
    ShowTutorialPage(PageWelcome);
}

// ---- Start and settings file ----------------------------------------------------------------

// config.ini is written by every way out of the setup except the window frame, the wizard's
// first "Beenden" included; so a file that exists tells that the wizard has been seen.
bool TMainForm::WizardCompleted() const {
    return plat::FileExists(global::ConfigFilePath());
}

void TMainForm::FormActivate() {
    // Later activations must not load the file again, because that would overwrite choices the
    // user has made but not yet saved.
    if (activated_) return;
    activated_ = true;
    const bool wizardCompleted = WizardCompleted();
    // A settings write cut short (the setup program or the game killed) left its temporary file.
    global::RemoveLeftoverTemporaries();
    ReadConfigFile();
    // Binary garbage reads as an empty file: every setting shows its default, and the next
    // write replaces it.
    if (plat::IniFile(global::ConfigFilePath()).NotText()) {
        plat::Warning(global::ConfigFilePath() + ": not a text file; using the default settings");
        ShowMessage(global::ConfigNotTextNotice);
    }

    // Hook for the wizard's pictures: PictureLoader is installed by the program once an image
    // loader exists; until then, and for a missing file, no picture is drawn.
    if (PictureLoader) {
        const std::string folder = plat::ProgramFolder();
        if (plat::FileExists(plat::Resolve(folder + TitlePictureFile)))
            PictureTitle = PictureLoader(plat::Resolve(folder + TitlePictureFile));
        if (plat::FileExists(plat::Resolve(folder + EndPictureFile)))
            PictureEnde = PictureLoader(plat::Resolve(folder + EndPictureFile));
    }

    if (wizardCompleted) {
        NotebookMain = PageNormal;
        PageControl1 = TabGrafik;
    } else {
        ShowTutorialPage(PageWelcome);
    }

    // Each radio that becomes checked runs its rule, so later values override what an earlier
    // rule set (a window-mode rule clears the colour depth that is loaded after it).
    const TCONFIG c = SetupConfig;
    // If FullScreen is true this runs RBVollbildClick, which checks RB32, CBVSync and the twin.
    // The loads of depth and VSync therefore have to come later: with FULLSCREEN=TRUE and
    // 32BIT=FALSE the rule first checks RB32, and the load then clears it in favour of RB16.
    RBVollbild.SetChecked(c.FullScreen);
    RBVollbild2.SetChecked(c.FullScreen);
    RBFenster.SetChecked(!c.FullScreen);
    RBFenster2.SetChecked(!c.FullScreen);
    RB32.SetChecked(c.Color32Bit);
    RB16.SetChecked(!c.Color32Bit);
    CBVSync.SetChecked(c.VSync);
    RBSoundSoftware.SetChecked(!c.HardwareMixing);
    RBSoundHardware.SetChecked(c.HardwareMixing);
    RBSoundSoftware2.SetChecked(!c.HardwareMixing);
    RBSoundHardware2.SetChecked(c.HardwareMixing);
    // Must follow the mixing buttons, whose rules put the three lists at 2, 0, 0 for software and
    // at 0, 0, 0 for hardware. A loaded voice index of 1 would otherwise end as 2 in software
    // mode.
    CBStimmen.SetItemIndex(c.Voices);
    CBMusik.SetItemIndex(c.Music);
    CBGeraeusche.SetItemIndex(c.Sfx);
    RBRechts.SetChecked(c.OrientationRight);
    RBRechts2.SetChecked(c.OrientationRight);
    RBLinks.SetChecked(!c.OrientationRight);
    RBLinks2.SetChecked(!c.OrientationRight);
    plat::RadioButton* schemes[] = {&RBeinfacheSteuerung, &RBCoinInterface, &RBWechselzeiger};
    // The check guards the array index; with a value outside 1 to 3 no scheme is selected.
    if (c.Scheme >= 1 && c.Scheme <= 3) schemes[c.Scheme - 1]->SetChecked(true);
    CBSpielhilfeAusgaenge.SetChecked(c.HelpExits);
    CBSpielhilfeHotspots.SetChecked(c.HelpHotspots);
    CBSpielhilfeKombinationsmoeglichkeiten.SetChecked(c.HelpCombinations);
    // The click handlers have already mirrored each box that changed, so these three calls merely
    // confirm the pairing.
    CBTutorialAusgaenge.SetChecked(CBSpielhilfeAusgaenge.Checked());
    CBTutorialHotspots.SetChecked(CBSpielhilfeHotspots.Checked());
    CBTutorialKombinationsmoeglichkeiten.SetChecked(CBSpielhilfeKombinationsmoeglichkeiten.Checked());
    // The labels depend on two groups; set them once more from the final state of both.
    SetMouseHelpLabels();

    // Has to come last: with FULLSCREEN=FALSE and 32BIT=TRUE the window rule clears RB32, the
    // later load checks it again, and this call clears it once more.
    MakeConfigCorrections();
}

void TMainForm::FormClose() {
    CloseSound();
}

void TMainForm::CloseSound() {
    SoundTestForm.Visible = false;
    // Lets the function run twice: after StartGame has closed the device, FormClose finds
    // soundOpen_ false and leaves the sound layer alone.
    if (!soundOpen_) return;
    sound_.CloseSoundsystem();
    soundOpen_ = false;
}

// Fills SetupConfig and leaves the controls untouched. The upper-casing makes the words
// independent of case, so "true" and "TRUE" read alike.
void TMainForm::ReadConfigFile() {
    plat::IniFile ini(global::ConfigFilePath());
    for (const ConfigKey& k : ConfigKeys)
        k.Apply(SetupConfig, plat::UpperCase(ini.ReadString(k.Section, k.Key, k.Default)));
}

// Asks the controls of the tabbed page alone, as the rules keep the wizard's twins equal to them.
// SetupConfig is not updated.
void TMainForm::WriteConfigFile() {
    plat::IniFile ini(global::ConfigFilePath());
    // A null value counts as success without a write, so the chain below goes on and the key keeps
    // what the file holds.
    auto write = [&](const char* section, const char* key, const std::string* value) {
        return value == nullptr || ini.WriteString(section, key, *value);
    };
    // In window mode depth and VSync are cleared, so FULLSCREEN, 32BIT and VSYNC are all written
    // as FALSE. RB16 is not asked, since an unchecked RB32 is enough for FALSE.
    const std::string fullScreen = Flag(RBVollbild.Checked()), color32 = Flag(RB32.Checked()),
                      vsync = Flag(CBVSync.Checked()), orientation = RBRechts.Checked() ? "RIGHT" : "LEFT",
                      system = RBSoundHardware.Checked() ? "HARDWARE" : "SOFTWARE",
                      exits = Flag(CBSpielhilfeAusgaenge.Checked()),
                      hotspots = Flag(CBSpielhilfeHotspots.Checked()),
                      combinations = Flag(CBSpielhilfeKombinationsmoeglichkeiten.Checked());
    // The order must match the numbers 0 to 2 picked below, each one less than the scheme number
    // in TCONFIG.
    static const std::vector<std::string> SchemeWords = {"SIMPLE", "COIN", "CHANGE"};
    // With no button checked the result is -1, WordOf gives null and SCHEME is left unwritten.
    const int scheme = RBeinfacheSteuerung.Checked() ? 0
                       : RBCoinInterface.Checked()   ? 1
                       : RBWechselzeiger.Checked()   ? 2
                                                     : -1;
    // A failed write has been reported by the INI file; the remaining keys are not tried.
    write("DISPLAY", "FULLSCREEN", &fullScreen) && write("DISPLAY", "32BIT", &color32) &&
        write("DISPLAY", "VSYNC", &vsync) && write("CONTROL", "ORIENTATION", &orientation) &&
        write("CONTROL", "SCHEME", WordOf(SchemeWords, scheme)) && write("SOUND", "SYSTEM", &system) &&
        write("SOUND", "VOICES", WordOf(VoicesWords, CBStimmen.ItemIndex())) &&
        write("SOUND", "MUSIC", WordOf(RoutingWords, CBMusik.ItemIndex())) &&
        write("SOUND", "SFX", WordOf(RoutingWords, CBGeraeusche.ItemIndex())) &&
        write("HELP", "EXITS", &exits) && write("HELP", "HOTSPOTS", &hotspots) &&
        write("HELP", "COMBINATIONS", &combinations);
}

namespace {
// Window mode has neither a colour depth nor a vertical sync of its own.
void ClearDisplayDepth(plat::RadioButton& rb32, plat::RadioButton& rb16, plat::CheckBox& vsync) {
    rb32.SetChecked(false);
    rb16.SetChecked(false);
    // The user cannot click disabled controls, so depth and VSync stay off until RBVollbildClick
    // enables them. The former choices are not remembered.
    rb32.Enabled = rb16.Enabled = false;
    vsync.SetChecked(false);
    vsync.Enabled = false;
}
} // namespace

void TMainForm::MakeConfigCorrections() {
    if (RBFenster.Checked()) ClearDisplayDepth(RB32, RB16, CBVSync);
}

bool TMainForm::ExecuteProgram(const std::string& program, const std::vector<std::string>& parameters,
                               const std::string& workingDirectory, std::string* error) {
    return plat::StartProcess(program, parameters, workingDirectory, error);
}

// ---- Click rules ------------------------------------------------------------------------------

void TMainForm::RBFensterClick() {
    ClearDisplayDepth(RB32, RB16, CBVSync);
    // These changes can run the rule again through the handlers, so its steps must give the same
    // result when repeated.
    RBFenster.SetChecked(true);
    RBFenster2.SetChecked(true);
}

void TMainForm::RBVollbildClick() {
    RB32.Enabled = RB16.Enabled = CBVSync.Enabled = true;
    // Full screen begins with fixed choices, 32 bit and VSync, whatever was selected before a
    // switch to window mode.
    RB32.SetChecked(true);
    RB16.SetChecked(false);
    CBVSync.SetChecked(true);
    RBVollbild.SetChecked(true);
    RBVollbild2.SetChecked(true);
}

void TMainForm::RBSoundHardwareClick() {
    RBSoundHardware.SetChecked(true);
    RBSoundHardware2.SetChecked(true);
    // Index 0 is "Alle" in all three lists. They stay locked until software mixing is chosen, but
    // WriteConfigFile still saves their indices.
    for (plat::DropDownList* list : {&CBStimmen, &CBMusik, &CBGeraeusche}) {
        list->SetItemIndex(0);
        list->Enabled = false;
    }
}

void TMainForm::RBSoundSoftwareClick() {
    RBSoundSoftware.SetChecked(true);
    RBSoundSoftware2.SetChecked(true);
    // Software mixing starts with "Vorne" for the voices and "Alle" for music and effects. Choices
    // made before a detour through hardware mixing are replaced, not restored.
    CBStimmen.SetItemIndex(2);
    CBMusik.SetItemIndex(0);
    CBGeraeusche.SetItemIndex(0);
    CBStimmen.Enabled = CBMusik.Enabled = CBGeraeusche.Enabled = true;
}

void TMainForm::RBRechtsClick() {
    RBRechts.SetChecked(true);
    RBRechts2.SetChecked(true);
    SetMouseHelpLabels();
}

void TMainForm::RBLinksClick() {
    RBLinks.SetChecked(true);
    RBLinks2.SetChecked(true);
    // By now checking RBLinks has made its group uncheck RBRechts, the button SetMouseHelpLabels
    // asks about the hand.
    SetMouseHelpLabels();
}

void TMainForm::SchemeClick() {
    SetMouseHelpLabels();
}

void TMainForm::SetMouseHelpLabels() {
    const int scheme = RBeinfacheSteuerung.Checked() ? 1
                       : RBCoinInterface.Checked()   ? 2
                       : RBWechselzeiger.Checked()   ? 3
                                                     : 0;
    // Without a scheme the labels keep their present text. FormActivate can reach this case
    // because it loads the hand before the scheme.
    if (scheme == 0) return;
    const auto texts = MouseHelpTexts(scheme, RBRechts.Checked());
    LblButton1.Caption = texts[0];
    LblButton2.Caption = texts[1];
}

// ---- Navigation, game start, links ------------------------------------------------------------

void TMainForm::ShowTutorialPage(int page) {
    // Also switches the window to the wizard, so BtnTutorialStartenClick needs no more than this
    // call.
    NotebookMain = PageTutorial;
    NotebookTutorial = page;
    BtnWizardZurueck.Visible = page != PageWelcome;
    BtnWizardWeiter.Visible = page != PageEnde;
    // Only the caption differs on the licence page: "Akzeptieren" runs BtnWeiterClick like
    // "Weiter" and records nothing.
    BtnWizardWeiter.Caption = page == PageLizenz ? "Akzeptieren" : "Weiter";
    BtnWizardWeitereEinstellungen.Visible = BtnWizardJetztSpielen.Visible = page == PageEnde;
}

void TMainForm::BtnWeiterClick() {
    // Stops at PageEnde, 6, the last valid index of the arrays with the page names and texts.
    if (NotebookTutorial < PageEnde) ShowTutorialPage(NotebookTutorial + 1);
}

void TMainForm::BtnZurueckClick() {
    if (NotebookTutorial > PageWelcome) ShowTutorialPage(NotebookTutorial - 1);
}

void TMainForm::BtnWeitereEinstellungenClick() {
    // Needs no transfer of settings, because the twins have already carried the wizard's choices
    // over to the tabs. Nothing is written yet.
    NotebookMain = PageNormal;
    PageControl1 = TabGrafik;
}

void TMainForm::BtnTutorialStartenClick() {
    ShowTutorialPage(PageWelcome);
}

void TMainForm::BtnBeendenClick() {
    WriteConfigFile();
    CloseRequested = true;
}

void TMainForm::BtnJetztSpielenClick() {
    // The file has to be up to date before the game starts and reads it.
    WriteConfigFile();
    StartGame();
}

void TMainForm::BtnEditorClick() {
    WriteConfigFile();
    plat::IniFile ini(global::ConfigFilePath());
    // WriteConfigFile handles neither of these keys, so they are added after it and before the
    // start. The second is tried only if the first was written.
    ini.WriteString("DEBUG", "EDITOR", "TRUE") && ini.WriteString("DISPLAY", "DIRECTX", "FALSE");
    StartGame();
}

// The game runs on its own: our sound device is given up first, and the window closes once the
// game runs. When it cannot start, the window stays open and says why.
void TMainForm::StartGame() {
    CloseSound();
    const std::string folder = plat::ProgramFolder();
    // Folder and name are joined without a separator, so the folder's path has to end with one.
    const std::string program = folder + "zorvandel";
    std::string error;
    if (ExecuteProgram(program, {}, folder, &error))
        CloseRequested = true;
    else
        ShowMessage("Das Spiel konnte nicht gestartet werden:\n" + program + "\n(" + error + ")");
}

void TMainForm::LbleMailClick() {
    plat::OpenLink(FeedbackMailLink(LbleMail.Caption));
}

void TMainForm::LblGaestebuchClick() {
    plat::OpenLink(LblGaestebuch.Caption);
}

} // namespace setup
