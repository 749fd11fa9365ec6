// config.ini as the setup reads and writes it: the defaults, the value words with their two
// spellings, SOUND SYSTEM read the setup's own way, the exact lines written, and every line the
// setup does not own left as it was.
#include "SetupFixture.h"

#include "plat/ini.h"

namespace setup {
// Shown when a comparison fails.
void PrintTo(const TCONFIG& c, std::ostream* os) {
    *os << "{full=" << c.FullScreen << " 32=" << c.Color32Bit << " vsync=" << c.VSync
        << " right=" << c.OrientationRight << " scheme=" << c.Scheme << " hw=" << c.HardwareMixing
        << " voices=" << c.Voices << " music=" << c.Music << " sfx=" << c.Sfx << " help=" << c.HelpExits
        << c.HelpHotspots << c.HelpCombinations << "}";
}
} // namespace setup

namespace {

using setup::SetupConfig;
using setup::TCONFIG;
using setuptest::SetupTest;

// The settings of a missing file.
TCONFIG Defaults() {
    // HardwareMixing and HelpCombinations keep the values of a fresh TCONFIG, which are false. The
    // numbers are word choices: Scheme 1 is SIMPLE, Voices 1 is CENTER, Music 0 is ALL and Sfx 3
    // is FRONT WITHOUT CENTER.
    TCONFIG c;
    c.FullScreen = c.Color32Bit = c.VSync = c.OrientationRight = true;
    c.Scheme = 1;
    c.Voices = 1;
    c.Music = 0;
    c.Sfx = 3;
    c.HelpExits = c.HelpHotspots = true;
    return c;
}

struct ReadCase {
    const char* what;
    const char* text; // nullptr: no file
    // Applied to a copy of the defaults, so each row states just what its text changes. A plain
    // function pointer is enough because the lambdas capture nothing.
    void (*change)(TCONFIG&);
};

TEST_F(SetupTest, ReadConfigFileTable) {
    const ReadCase cases[] = {
        {"no file", nullptr, [](TCONFIG&) {}},
        {"empty file", "", [](TCONFIG&) {}},
        {"mixed case names and values",
         "[display]\nfullscreen=False\n32bit=true\nvsync=TrUe\n[Control]\norientation=left\nscheme=coin\n"
         "[Sound]\nsystem=Software\nvoices=front wihtout center\nmusic=Front Without Center\nsfx=back\n"
         "[help]\nexits=false\nhotspots=no\ncombinations=True\n",
         [](TCONFIG& c) {
             c.FullScreen = false;
             c.OrientationRight = false;
             c.Scheme = 2;
             c.Voices = 3;
             c.Music = 3;
             c.Sfx = 4;
             // "no" is not the word TRUE and therefore reads as false, although the default for a
             // missing HOTSPOTS is true.
             c.HelpExits = c.HelpHotspots = false;
             c.HelpCombinations = true;
         }},
        {"voices take only the WIHTOUT spelling for 3", "[SOUND]\nVOICES=FRONT WITHOUT CENTER\n",
         [](TCONFIG& c) { c.Voices = 1; }},
        {"music takes only the WITHOUT spelling for 3", "[SOUND]\nMUSIC=FRONT WIHTOUT CENTER\n",
         [](TCONFIG& c) { c.Music = 0; }},
        {"effects: the voices spelling is no word, which gives 3 too", "[SOUND]\nSFX=FRONT WIHTOUT CENTER\n",
         [](TCONFIG& c) { c.Sfx = 3; }},
        {"effects ALL", "[SOUND]\nSFX=all\n", [](TCONFIG& c) { c.Sfx = 0; }},
        {"hardware in lower case", "[SOUND]\nSYSTEM=hardware\n", [](TCONFIG& c) { c.HardwareMixing = true; }},
        {"any word but SOFTWARE is hardware", "[SOUND]\nSYSTEM=Direct\n",
         [](TCONFIG& c) { c.HardwareMixing = true; }},
        {"an empty SYSTEM is hardware too", "[SOUND]\nSYSTEM=\n",
         [](TCONFIG& c) { c.HardwareMixing = true; }},
        {"software in lower case", "[SOUND]\nSYSTEM=software\n", [](TCONFIG&) {}},
        {"unknown words give the presets",
         "[CONTROL]\nSCHEME=\nORIENTATION=\n[SOUND]\nVOICES=x\nMUSIC=x\nSFX=x\n[DISPLAY]\nVSYNC=1\n",
         [](TCONFIG& c) {
             // A key with an unknown word is not the same as a missing key. Without ORIENTATION
             // and VSYNC both settings are true, but an empty ORIENTATION means left and VSYNC=1
             // means off. The numbered choices do fall back to their defaults.
             c.OrientationRight = false;
             c.VSync = false;
         }},
        {"changing pointer", "[CONTROL]\nSCHEME=Change\n", [](TCONFIG& c) { c.Scheme = 3; }},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The file of the row before must be gone, or a row without text would read it.
        std::filesystem::remove(dir.Path() / "config.ini");
        if (c.text) dir.Write("config.ini", c.text);
        // SetupConfig is shared by the whole program. Clearing it keeps a value left by the row
        // before from hiding a setting that ReadConfigFile fails to set.
        SetupConfig = {};
        form->ReadConfigFile();
        TCONFIG expected = Defaults();
        c.change(expected);
        EXPECT_EQ(SetupConfig, expected);
    }
}

TEST_F(SetupTest, UnreadableConfigFileGivesTheDefaultsAndIsNotOverwritten) {
    // A directory of that name can be neither read nor written as a file, whatever rights the user
    // running the tests has.
    std::filesystem::create_directory(dir.Path() / "config.ini");
    testsupport::CapturedWarnings warnings;
    Activate();
    EXPECT_EQ(SetupConfig, Defaults());
    form->WriteConfigFile();
    // The capture spans both the reading and the writing, so a warning from either one satisfies
    // this.
    EXPECT_TRUE(warnings.Contains("config.ini"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "config.ini"));
}

// Binary garbage in config.ini: the defaults, one message naming the file, and the next write
// replaces the garbage with the settings.
TEST_F(SetupTest, ConfigFileThatIsNoTextGivesTheDefaultsAndOneMessage) {
    std::string garbage(2048, '\0');
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 7919 + 13) % 251);
    // The valid lines after the garbage ask for window mode. Since the defaults say full screen,
    // the check below fails if any part of such a file is still used.
    dir.Write("config.ini", garbage + "\r\n[DISPLAY]\r\nFULLSCREEN=FALSE\r\n");
    testsupport::CapturedWarnings warnings;
    Activate();
    EXPECT_EQ(SetupConfig, Defaults());
    ASSERT_EQ(form->Messages.size(), 1u);
    EXPECT_NE(form->Messages.front().find("config.ini"), std::string::npos);
    EXPECT_EQ(warnings.Lines().size(), 1u);
    EXPECT_TRUE(warnings.Contains("config.ini: not a text file"));
    form->WriteConfigFile();
    // rfind with start 0 tests for a prefix: the file must begin with the settings, with none of
    // the garbage left in front of them.
    EXPECT_EQ(dir.Read("config.ini").rfind("[DISPLAY]\r\nFULLSCREEN=TRUE\r\n", 0), 0u);
}

// The exact bytes of a new file: CRLF line ends, an empty line between sections and none after the
// last. The keys number 3 + 2 + 4 + 3 = 12.
const char* const FreshDefaults =
    "[DISPLAY]\r\nFULLSCREEN=TRUE\r\n32BIT=TRUE\r\nVSYNC=TRUE\r\n\r\n"
    "[CONTROL]\r\nORIENTATION=RIGHT\r\nSCHEME=SIMPLE\r\n\r\n"
    "[SOUND]\r\nSYSTEM=SOFTWARE\r\nVOICES=CENTER\r\nMUSIC=ALL\r\nSFX=FRONT WITHOUT CENTER\r\n\r\n"
    "[HELP]\r\nEXITS=TRUE\r\nHOTSPOTS=TRUE\r\nCOMBINATIONS=FALSE\r\n";

TEST_F(SetupTest, WriteConfigFileFreshFileHasTheTwelveKeysInOrder) {
    Activate();
    form->WriteConfigFile();
    EXPECT_EQ(ConfigText(), FreshDefaults);
}

TEST_F(SetupTest, WriteConfigFileKeepsForeignKeysCommentsAndSpelling) {
    // Sections and keys are found whatever their case, and their spelling is kept while the value
    // is rewritten: fullscreen=true becomes fullscreen=TRUE. Missing keys go behind the last line
    // of their section, ahead of the empty line, and missing sections go to the end of the file.
    // [SYSTEM] is a section of its own and must not be taken for the SYSTEM key under [sound].
    Activate("; Zorvandel "
             "settings\r\n[Display]\r\nDirectX=FALSE\r\nfullscreen=true\r\nLINEARFILTERING=FALSE\r\n\r\n"
             "[DEBUG]\r\nEDITOR=FALSE\r\nSOUNDMANAGEMENT=TRUE\r\n; keep me\r\n\r\n"
             "[sound]\r\nvoices=front wihtout center\r\nUNKNOWN=42\r\n\r\n[SYSTEM]\r\nFINAL=TRUE\r\n");
    form->WriteConfigFile();
    EXPECT_EQ(
        ConfigText(),
        "; Zorvandel settings\r\n[Display]\r\nDirectX=FALSE\r\nfullscreen=TRUE\r\nLINEARFILTERING=FALSE\r\n"
        "32BIT=TRUE\r\nVSYNC=TRUE\r\n\r\n"
        "[DEBUG]\r\nEDITOR=FALSE\r\nSOUNDMANAGEMENT=TRUE\r\n; keep me\r\n\r\n"
        "[sound]\r\nvoices=FRONT WIHTOUT CENTER\r\nUNKNOWN=42\r\nSYSTEM=SOFTWARE\r\nMUSIC=ALL\r\n"
        "SFX=FRONT WITHOUT CENTER\r\n\r\n"
        "[SYSTEM]\r\nFINAL=TRUE\r\n\r\n"
        "[CONTROL]\r\nORIENTATION=RIGHT\r\nSCHEME=SIMPLE\r\n\r\n"
        "[HELP]\r\nEXITS=TRUE\r\nHOTSPOTS=TRUE\r\nCOMBINATIONS=FALSE\r\n");
}

// Looks up one key, for tests that care about a single value and not the whole text. The odd
// default tells an absent key from an empty one.
std::string Value(const std::string& text, const char* section, const char* key) {
    plat::IniFile ini;
    ini.SetText(text);
    return ini.ReadString(section, key, "<missing>");
}

TEST_F(SetupTest, WindowModeWritesNeitherColourDepthNorVSync) {
    // Loaded from the file: the corrections clear what the file says.
    Activate("[DISPLAY]\nFULLSCREEN=FALSE\n32BIT=TRUE\nVSYNC=TRUE\n");
    form->WriteConfigFile();
    for (const char* key : {"FULLSCREEN", "32BIT", "VSYNC"})
        EXPECT_EQ(Value(ConfigText(), "DISPLAY", key), "FALSE");

    // Chosen by the user on the wizard page.
    form->RBVollbild2.UserClick();
    form->WriteConfigFile();
    EXPECT_EQ(Value(ConfigText(), "DISPLAY", "32BIT"), "TRUE");
    form->RBFenster2.UserClick();
    form->WriteConfigFile();
    for (const char* key : {"FULLSCREEN", "32BIT", "VSYNC"})
        EXPECT_EQ(Value(ConfigText(), "DISPLAY", key), "FALSE");
}

TEST_F(SetupTest, WriteConfigFileWordsForEachChoice) {
    // No file, so the window starts from the defaults and each click on a check box flips one:
    // VSync and the exits go off, the combinations go on.
    Activate();
    form->RB16.UserClick();
    form->CBVSync.UserClick();
    form->RBLinks.UserClick();
    form->RBWechselzeiger.UserClick();
    // The list positions are the numbers stored in TCONFIG. Position 3 is written as WIHTOUT for
    // the voices but as WITHOUT for the music, because the reader accepts just that one spelling
    // for each.
    form->CBStimmen.SetItemIndex(3);
    form->CBMusik.SetItemIndex(3);
    form->CBGeraeusche.SetItemIndex(4);
    form->CBSpielhilfeAusgaenge.UserClick();
    form->CBTutorialKombinationsmoeglichkeiten.UserClick();
    form->WriteConfigFile();
    EXPECT_EQ(ConfigText(), "[DISPLAY]\r\nFULLSCREEN=TRUE\r\n32BIT=FALSE\r\nVSYNC=FALSE\r\n\r\n"
                            "[CONTROL]\r\nORIENTATION=LEFT\r\nSCHEME=CHANGE\r\n\r\n"
                            "[SOUND]\r\nSYSTEM=SOFTWARE\r\nVOICES=FRONT WIHTOUT CENTER\r\n"
                            "MUSIC=FRONT WITHOUT CENTER\r\nSFX=BACK\r\n\r\n"
                            "[HELP]\r\nEXITS=FALSE\r\nHOTSPOTS=TRUE\r\nCOMBINATIONS=TRUE\r\n");

    // What was written reads back as the window showed it.
    form->ReadConfigFile();
    TCONFIG expected = Defaults();
    expected.Color32Bit = expected.VSync = expected.OrientationRight = expected.HelpExits = false;
    expected.HelpCombinations = true;
    expected.Scheme = 3;
    expected.Voices = expected.Music = 3;
    expected.Sfx = 4;
    EXPECT_EQ(SetupConfig, expected);

    // Choosing hardware mixing also resets the effects: BACK was selected before, yet ALL is
    // written afterwards.
    form->RBSoundHardware2.UserClick();
    form->RBCoinInterface.UserClick();
    form->WriteConfigFile();
    EXPECT_EQ(Value(ConfigText(), "SOUND", "SYSTEM"), "HARDWARE");
    EXPECT_EQ(Value(ConfigText(), "SOUND", "SFX"), "ALL");
    EXPECT_EQ(Value(ConfigText(), "CONTROL", "SCHEME"), "COIN");
}

TEST_F(SetupTest, NoSelectionWritesNothingForThatKey) {
    Activate("[CONTROL]\nSCHEME=COIN\n[SOUND]\nVOICES=FRONT\n");
    // Unchecking the one checked button leaves the scheme with no choice at all, and index -1 does
    // the same for the voices list. The writer must then leave the old line alone. The music list
    // still has a selection, so its missing key is added as ALL.
    form->RBCoinInterface.SetChecked(false);
    form->CBStimmen.SetItemIndex(-1);
    form->WriteConfigFile();
    EXPECT_EQ(Value(ConfigText(), "CONTROL", "SCHEME"), "COIN");
    EXPECT_EQ(Value(ConfigText(), "SOUND", "VOICES"), "FRONT");
    EXPECT_EQ(Value(ConfigText(), "SOUND", "MUSIC"), "ALL");
}

TEST_F(SetupTest, FeedbackMailKeepsBlanksAndUmlauts) {
    // The subject and body stand in the link as they are, with blanks and umlauts not turned into
    // percent codes.
    EXPECT_EQ(
        setup::FeedbackMailLink("a@b.example"),
        "mailto:a@b.example?subject=Zorvandel Feedback&Body=Meine persönlichen Eindrücke von Zorvandel:");
    EXPECT_EQ(form->LblGaestebuch.Hint, "Öffnet den Browser mit dem Gästebuch");
}

} // namespace
