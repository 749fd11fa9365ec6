// The window's rules: what each radio button and check box does on either face, how the twins
// follow, which mouse help the hand and scheme choose, how the controls come out of loading,
// and where the wizard's buttons lead.
#include "SetupFixture.h"

#include <functional>

namespace {

using setup::TMainForm;
using setuptest::SetupTest;

// The display, sound and hand controls as one line, "+" checked, "-" unchecked, "~" disabled.
std::string Display(const TMainForm& f) {
    // Each pair of twins prints the tab's button first and then the wizard's, so "full++" means
    // both are checked and "full+-" would show twins that disagree. A disabled button adds its
    // mark after its sign, as in "32-~".
    auto rb = [](const plat::RadioButton& b) {
        return std::string(b.Checked() ? "+" : "-") + (b.Enabled ? "" : "~");
    };
    auto cb = [](const plat::CheckBox& b) {
        return std::string(b.Checked() ? "+" : "-") + (b.Enabled ? "" : "~");
    };
    return "full" + rb(f.RBVollbild) + rb(f.RBVollbild2) + " window" + rb(f.RBFenster) + rb(f.RBFenster2) +
           " 32" + rb(f.RB32) + " 16" + rb(f.RB16) + " vsync" + cb(f.CBVSync);
}

// Here the radio buttons show only their checked state, while the lists show the selected index
// and whether they are disabled. "lists 0~,0~,0~" is voices, music and effects, all on entry 0 and
// disabled.
std::string Sound(const TMainForm& f) {
    auto rb = [](const plat::RadioButton& b) { return std::string(b.Checked() ? "+" : "-"); };
    auto list = [](const plat::DropDownList& l) {
        return std::to_string(l.ItemIndex()) + (l.Enabled ? "" : "~");
    };
    return "sw" + rb(f.RBSoundSoftware) + rb(f.RBSoundSoftware2) + " hw" + rb(f.RBSoundHardware) +
           rb(f.RBSoundHardware2) + " lists " + list(f.CBStimmen) + "," + list(f.CBMusik) + "," +
           list(f.CBGeraeusche);
}

// Both expected lines are compared in full after act has run, so a display rule that disturbs the
// sound controls, or the reverse, fails the case as well.
struct RuleCase {
    const char* what;
    std::function<void(TMainForm&)> act;
    std::string display, sound;
};

TEST_F(SetupTest, RadioRulesOnBothFaces) {
    const std::string fullDefault = "full++ window-- 32+ 16- vsync+";
    // Window mode unchecks both depth buttons and vsync as well as disabling them, so no depth is
    // selected while it lasts.
    const std::string windowed = "full-- window++ 32-~ 16-~ vsync-~";
    const std::string softDefault = "sw++ hw-- lists 1,0,3";
    const std::string hardware = "sw-- hw++ lists 0~,0~,0~";
    // Returning from hardware doesn't bring back the loaded 1,0,3. The hardware rule has set all
    // lists to 0, and the software rule then enables them and moves only the voices, to 2.
    const std::string software = "sw++ hw-- lists 2,0,0";
    const RuleCase cases[] = {
        {"loaded defaults", [](TMainForm&) {}, fullDefault, softDefault},
        {"window on the tab", [](TMainForm& f) { f.RBFenster.UserClick(); }, windowed, softDefault},
        {"window on the wizard", [](TMainForm& f) { f.RBFenster2.UserClick(); }, windowed, softDefault},
        {"16 bit, window, full screen again",
         [](TMainForm& f) {
             // The choices made before window mode are lost: 16 bit and vsync off come back as 32
             // bit and vsync on when full screen is chosen again. The click on CBVSync switches it
             // off, since it is loaded checked.
             f.RB16.UserClick();
             f.CBVSync.UserClick();
             f.RBFenster.UserClick();
             f.RBVollbild2.UserClick();
         },
         fullDefault, softDefault},
        {"16 bit without vsync stays in full screen",
         [](TMainForm& f) {
             f.RB16.UserClick();
             f.CBVSync.UserClick();
             f.RBVollbild.UserClick(); // already checked: no rule
         },
         "full++ window-- 32- 16+ vsync-", softDefault},
        {"disabled depth ignores clicks",
         [](TMainForm& f) {
             // With window mode active, a user click on a disabled control must neither check it
             // nor run its rule. The result is therefore the same as for the window click alone.
             f.RBFenster.UserClick();
             f.RB16.UserClick();
             f.CBVSync.UserClick();
         },
         windowed, softDefault},
        {"hardware on the tab", [](TMainForm& f) { f.RBSoundHardware.UserClick(); }, fullDefault, hardware},
        {"hardware on the wizard", [](TMainForm& f) { f.RBSoundHardware2.UserClick(); }, fullDefault,
         hardware},
        {"software again on the wizard",
         [](TMainForm& f) {
             // The two clicks are on different faces, so the second works only if the first also
             // reached the wizard's twin. The next case crosses over the other way.
             f.RBSoundHardware.UserClick();
             f.RBSoundSoftware2.UserClick();
         },
         fullDefault, software},
        {"software again on the tab",
         [](TMainForm& f) {
             f.RBSoundHardware2.UserClick();
             f.RBSoundSoftware.UserClick();
         },
         fullDefault, software},
        {"hardware by code runs the rule too", [](TMainForm& f) { f.RBSoundHardware2.SetChecked(true); },
         fullDefault, hardware},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own window without a file, because the clicks of the previous case
        // would otherwise still be in the controls and in SetupConfig.
        Fresh();
        Activate();
        c.act(*form);
        EXPECT_EQ(Display(*form), c.display);
        EXPECT_EQ(Sound(*form), c.sound);
    }
}

TEST_F(SetupTest, MouseHelpLabelsForEveryHandAndScheme) {
    struct Case {
        // Pointers to members let the table name the controls without a window, and each is
        // applied to *form at the moment of the click. The cases mix the tab's and the wizard's
        // hand buttons so that both twins are seen to drive the labels.
        plat::RadioButton TMainForm::*scheme;
        plat::RadioButton TMainForm::*hand;
        const char *button1, *button2;
    } cases[] = {
        {&TMainForm::RBeinfacheSteuerung, &TMainForm::RBRechts, "Linksklick: Ansehen",
         "Rechtsklick: Nehmen, Benutzen, Reden"},
        {&TMainForm::RBeinfacheSteuerung, &TMainForm::RBLinks2, "Linksklick: Nehmen, Benutzen, Reden",
         "Rechtsklick: Ansehen"},
        {&TMainForm::RBCoinInterface, &TMainForm::RBRechts2, "Linksklick: Coin aufrufen und auswählen",
         "Rechtsklick: -"},
        {&TMainForm::RBCoinInterface, &TMainForm::RBLinks, "Linksklick: -",
         "Rechtsklick: Coin aufrufen und auswählen"},
        {&TMainForm::RBWechselzeiger, &TMainForm::RBRechts, "Linksklick: Aktion auswählen",
         "Rechtsklick: Aktionen durchschalten"},
        {&TMainForm::RBWechselzeiger, &TMainForm::RBLinks2, "Linksklick: Aktionen durchschalten",
         "Rechtsklick: Aktion auswählen"},
    };
    // One window serves all twelve runs, six cases in two orders. This is why each run first puts
    // the scheme and hand into a known state.
    Activate();
    // Hand first, then scheme, and the other way round: the last click decides nothing alone.
    for (bool handFirst : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(((*form).*c.scheme).Name + " " + ((*form).*c.hand).Name);
            // These four clicks always end at the simple scheme and the right hand. The other
            // button of each group is clicked first because clicking a checked radio button runs
            // no rule; the second click is then a real change and the labels are set anew. In the
            // first case both later clicks hit checked buttons, so its labels come from this
            // reset.
            form->RBWechselzeiger.UserClick();
            form->RBeinfacheSteuerung.UserClick();
            form->RBLinks.UserClick();
            form->RBRechts2.UserClick();
            if (handFirst) ((*form).*c.hand).UserClick();
            ((*form).*c.scheme).UserClick();
            if (!handFirst) ((*form).*c.hand).UserClick();
            // Changing the hand swaps the two actions between the buttons. With the simple scheme,
            // "Ansehen" is on the left click for the right hand and on the right click for the
            // left hand.
            EXPECT_EQ(form->LblButton1.Caption, c.button1);
            EXPECT_EQ(form->LblButton2.Caption, c.button2);
            // The hand's twin follows.
            EXPECT_EQ(form->RBRechts.Checked(), form->RBRechts2.Checked());
            // The right-hand button of the tab is compared with the left-hand button of the
            // wizard, so this checks that the choices exclude each other across the faces too.
            EXPECT_NE(form->RBRechts.Checked(), form->RBLinks2.Checked());
        }
    }
}

TEST_F(SetupTest, HelpCheckBoxesFollowTheirTwins) {
    Activate();
    // Each row holds the tab's box first and the wizard's second. The loop relies on this order to
    // click the two sides in turn.
    plat::CheckBox TMainForm::*pairs[][2] = {
        {&TMainForm::CBSpielhilfeAusgaenge, &TMainForm::CBTutorialAusgaenge},
        {&TMainForm::CBSpielhilfeHotspots, &TMainForm::CBTutorialHotspots},
        {&TMainForm::CBSpielhilfeKombinationsmoeglichkeiten,
         &TMainForm::CBTutorialKombinationsmoeglichkeiten},
    };
    for (auto& p : pairs) {
        plat::CheckBox& tab = (*form).*p[0];
        plat::CheckBox& wizard = (*form).*p[1];
        SCOPED_TRACE(tab.Name);
        EXPECT_EQ(tab.Checked(), wizard.Checked());
        // The start value is read, not assumed, because the defaults differ: exits and hot spots
        // load checked, combinations unchecked. The pair is thus tested in both directions of
        // change.
        const bool before = tab.Checked();
        tab.UserClick();
        EXPECT_EQ(wizard.Checked(), !before);
        // The second click comes from the wizard and must bring the tab's box back to its first
        // state, which proves that the link works both ways.
        wizard.UserClick();
        EXPECT_EQ(tab.Checked(), before);
    }
}

// A null config means that no file is written. The display and sound strings use the notation of
// Display and Sound, so all those controls are checked in every case, even where the file sets
// only one section.
struct LoadCase {
    const char* what;
    const char* config;
    std::string display, sound;
    const char* button1;
    bool rightHanded;
    std::string help; // tab and wizard boxes: exits, hot spots, combinations
};

TEST_F(SetupTest, ControlsAfterLoading) {
    // Keys absent from the file keep their defaults, so a file with only [CONTROL] still gives
    // lists 1,0,3. Loading hardware differs from clicking it: the lists are disabled but keep the
    // stored routing, so VOICES=FRONT shows as 2~, where a click would have set 0~. Window mode
    // wins over 32BIT=TRUE and VSYNC=TRUE, and both stay unchecked.
    const LoadCase cases[] = {
        {"no file", nullptr, "full++ window-- 32+ 16- vsync+", "sw++ hw-- lists 1,0,3", "Linksklick: Ansehen",
         true, "110/110"},
        {"window mode overrides the stored depth and vsync",
         "[DISPLAY]\nFULLSCREEN=FALSE\n32BIT=TRUE\nVSYNC=TRUE\n", "full-- window++ 32-~ 16-~ vsync-~",
         "sw++ hw-- lists 1,0,3", "Linksklick: Ansehen", true, "110/110"},
        {"16 bit without vsync", "[DISPLAY]\n32BIT=FALSE\nVSYNC=FALSE\n", "full++ window-- 32- 16+ vsync-",
         "sw++ hw-- lists 1,0,3", "Linksklick: Ansehen", true, "110/110"},
        {"hardware: lists disabled, stored routing shown",
         "[SOUND]\nSYSTEM=HARDWARE\nVOICES=FRONT\nSFX=ALL\n", "full++ window-- 32+ 16- vsync+",
         "sw-- hw++ lists 2~,0~,0~", "Linksklick: Ansehen", true, "110/110"},
        {"left hand with the verb coin", "[CONTROL]\nORIENTATION=LEFT\nSCHEME=COIN\n",
         "full++ window-- 32+ 16- vsync+", "sw++ hw-- lists 1,0,3", "Linksklick: -", false, "110/110"},
        {"left hand with the simple scheme", "[CONTROL]\nORIENTATION=LEFT\n",
         "full++ window-- 32+ 16- vsync+", "sw++ hw-- lists 1,0,3", "Linksklick: Nehmen, Benutzen, Reden",
         false, "110/110"},
        {"help flags", "[HELP]\nEXITS=FALSE\nHOTSPOTS=FALSE\nCOMBINATIONS=TRUE\n",
         "full++ window-- 32+ 16- vsync+", "sw++ hw-- lists 1,0,3", "Linksklick: Ansehen", true, "001/001"},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Activate(c.config);
        EXPECT_EQ(Display(*form), c.display);
        EXPECT_EQ(Sound(*form), c.sound);
        EXPECT_EQ(form->LblButton1.Caption, c.button1);
        EXPECT_EQ(form->RBRechts.Checked(), c.rightHanded);
        EXPECT_EQ(form->RBRechts2.Checked(), c.rightHanded);
        EXPECT_EQ(form->RBLinks2.Checked(), !c.rightHanded);
        auto b = [](const plat::CheckBox& x) { return x.Checked() ? "1" : "0"; };
        const TMainForm& f = *form;
        // Three digits for the tab, a slash, and three for the wizard. With exits and hot spots
        // off and combinations on, both halves read 001.
        EXPECT_EQ(std::string(b(f.CBSpielhilfeAusgaenge)) + b(f.CBSpielhilfeHotspots) +
                      b(f.CBSpielhilfeKombinationsmoeglichkeiten) + "/" + b(f.CBTutorialAusgaenge) +
                      b(f.CBTutorialHotspots) + b(f.CBTutorialKombinationsmoeglichkeiten),
                  c.help);
    }
}

TEST_F(SetupTest, SecondActivationChangesNothing) {
    Activate();
    form->RBFenster.UserClick();
    // The file now contradicts the click. If the second activation read it again, full screen
    // would be checked and the user's unsaved choice lost.
    dir.Write("config.ini", "[DISPLAY]\nFULLSCREEN=TRUE\n");
    form->FormActivate();
    EXPECT_TRUE(form->RBFenster.Checked());
}

// The visible buttons of the wizard's bar, with the forward button's caption.
std::string Bar(const TMainForm& f) {
    std::string s;
    // The order of this list is the order of the captions in the result, and hidden buttons leave
    // no gap: the first page gives "Beenden|Weiter".
    for (const plat::Button* b : {&f.BtnWizardBeenden, &f.BtnWizardZurueck, &f.BtnWizardWeiter,
                                  &f.BtnWizardWeitereEinstellungen, &f.BtnWizardJetztSpielen})
        if (b->Visible) s += (s.empty() ? "" : "|") + b->Caption;
    return s;
}

TEST_F(SetupTest, FirstStartLeadsThroughTheWizard) {
    Activate();
    EXPECT_EQ(form->NotebookMain, TMainForm::PageTutorial);
    // Indexed by page number, one entry for each wizard page. The loop below runs to
    // TutorialPageCount, so a new page needs an entry here, or the test reads past the end of the
    // array.
    const char* const bars[] = {
        "Beenden|Weiter",
        "Beenden|Zurück|Weiter",
        "Beenden|Zurück|Weiter",
        "Beenden|Zurück|Weiter",
        "Beenden|Zurück|Weiter",
        "Beenden|Zurück|Akzeptieren",
        "Beenden|Zurück|Weitere Einstellungen|Jetzt Spielen!",
    };
    for (int page = 0; page < setup::TutorialPageCount; ++page) {
        SCOPED_TRACE(setup::TutorialPageNames[page]);
        EXPECT_EQ(form->NotebookTutorial, page);
        EXPECT_EQ(Bar(*form), bars[page]);
        // The page must advance by exactly one per click, since the next round compares it with
        // the loop counter. That is also how the last round shows that a hidden button does
        // nothing.
        form->BtnWizardWeiter.UserClick(); // hidden on the last page: nothing
    }
    EXPECT_EQ(form->NotebookTutorial, setup::PageEnde);
    form->BtnWizardZurueck.UserClick();
    EXPECT_EQ(form->NotebookTutorial, setup::PageLizenz);
    form->BtnWizardWeiter.UserClick();

    // Puts the tab away from TabGrafik first, so that the check below proves the button selected
    // it.
    form->PageControl1 = setup::TabTutorial;
    form->BtnWizardWeitereEinstellungen.UserClick();
    EXPECT_EQ(form->NotebookMain, TMainForm::PageNormal);
    EXPECT_EQ(form->PageControl1, setup::TabGrafik);

    // The wizard was left on its last page, so opening it again must also reset it to the first
    // page instead of resuming.
    form->BtnTutorialStarten.UserClick();
    EXPECT_EQ(form->NotebookMain, TMainForm::PageTutorial);
    EXPECT_EQ(form->NotebookTutorial, setup::PageWelcome);
    form->BtnWizardZurueck.UserClick(); // hidden on the first page
    EXPECT_EQ(form->NotebookTutorial, setup::PageWelcome);
    // Moving through the wizard and switching faces leaves the settings unsaved.
    EXPECT_FALSE(dir.Exists("config.ini"));
}

TEST_F(SetupTest, BeendenWritesAndClosesTheFrameOnlyCloses) {
    Activate();
    // Closing by the frame discards the settings. This also shows that activation alone creates no
    // file, so a file found in the loop below comes from the button.
    form->FormClose();
    EXPECT_FALSE(dir.Exists("config.ini"));

    for (plat::Button TMainForm::*button : {&TMainForm::BtnWizardBeenden, &TMainForm::BtnMainClose}) {
        // Without this, the file written by the first button would still be there and the second
        // would pass without writing anything.
        Fresh();
        Activate();
        ((*form).*button).UserClick();
        EXPECT_TRUE(form->CloseRequested);
        EXPECT_TRUE(dir.Exists("config.ini"));
    }
}

TEST_F(SetupTest, AfterTheWizardTheSettingsPageOpens) {
    Activate(""); // any config.ini, even an empty one, means the wizard ran
    EXPECT_EQ(form->NotebookMain, TMainForm::PageNormal);
    EXPECT_EQ(form->PageControl1, setup::TabGrafik);
}

} // namespace
