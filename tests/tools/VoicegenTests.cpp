// The voice generator: turns gathered from the speech table, hot-spot families, dialog rows and
// installed lines; bad input named by file and line; durations and the pronunciation list; and
// real espeak-ng runs on a small fixture: the time line of a turn, the cache that makes a
// second run speak nothing, lines that do not fit, and a missing espeak-ng.
#include "tools/voicegen/Generate.h"
#include "tools/voicegen/Sources.h"

#include "plat/audio_decode.h"
#include "plat/files.h"
#include "support/TestSupport.h"
#include "tools/speechlib/Speech.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace voicegen;

// Jasper speaks at 160, which the expected durations below depend on. The mix needs its three
// members in the table, and the group line lets a dialog row with group 1 find the receptionist.
const char* const CastText = "cast\tJasper\tde+m3\t45\t160\t100\t6000\n"
                             "cast\tRezeptionistin\tde+f3\t65\t175\t100\t7000\n"
                             "cast\tBento\tde+m4\t15\t150\t120\t8000\n"
                             "cast\tDamian\tde+m8\t65\t190\t100\t8000\n"
                             "cast\tElio\tde+m7\t58\t180\t100\t6000\n"
                             "cast\tTjark\tde+grandpa\t35\t135\t100\t4000\n"
                             "mix\tDie drei\tBento\tDamian\tElio\n"
                             "group\t1\tRezeptionistin\n";

speech::TCastTable TestCastTable() {
    std::vector<std::string> errors;
    speech::TCastTable table = speech::ParseCastTable(CastText, "cast.tsv", errors);
    // EXPECT is used because an ASSERT returns without a value and does not compile in a function
    // that returns one. The message is evaluated only on failure, so front() needs no guard.
    EXPECT_TRUE(errors.empty()) << errors.front();
    return table;
}

// Adds the person rules to the cast: a star in the scene field matches any scene, and a star after
// a name matches what begins with it, so "Jasper am Computer" is spoken by Jasper.
Casting TestCasting() {
    std::vector<std::string> errors;
    Casting c = MakeCasting(TestCastTable());
    ParsePersons("# comment\n*\tJasper*\tJasper\n*\tEmpfangsdame\tRezeptionistin\n", "persons.tsv", c,
                 errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    return c;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

// Both parts have to stand in the same message, so a file position from one error cannot pair with
// the reason of another. With b left out, only a decides.
bool Mentions(const std::vector<std::string>& messages, const std::string& a, const std::string& b = {}) {
    for (const std::string& m : messages)
        if (m.find(a) != std::string::npos && m.find(b) != std::string::npos) return true;
    return false;
}

// The result is empty for a usable name and otherwise holds the reason. Underscores separate the
// fields of hot-spot actions and semicolons those of dialog rows, so a voice name containing
// either would split its own entry.
TEST(VoiceNames, UnderscoreSemicolonBlankAndPathsAreRefused) {
    EXPECT_EQ(VoiceNameProblem("hs003k2.ogg"), "");
    EXPECT_EQ(VoiceNameProblem("hide-1-07.ogg"), "");
    for (const char* bad : {"item_ref1.ogg", "a;b.ogg", "a b.ogg", "../x.ogg", "sub/x.ogg", "x.wav", ""})
        EXPECT_NE(VoiceNameProblem(bad), "") << bad;
}

TEST(Pronunciation, WholeWordsCaseSensitivePrefixesAndPhonemesUntouched) {
    std::vector<std::string> errors;
    const Pronunciation p = ParsePronunciation("# comment\nLorena\t[[lo:r'e:na]]\nLorenas\t[[lo:r'e:nas]]\n"
                                               "Geysir\tGaisir\tprefix\nKeycard\tKiekahrd\n",
                                               "p.tsv", errors);
    EXPECT_TRUE(errors.empty());
    // "Lorenas" takes its own entry and is not built from "Lorena" plus an s; punctuation ends a
    // word without being lost.
    EXPECT_EQ(p.Apply("Lorenas Keycard, Lorena!"), "[[lo:r'e:nas]] Kiekahrd, [[lo:r'e:na]]!");
    // Only the entry marked prefix may match the start of a longer word. Keycard has no such mark,
    // so "Keycards" stays as it is in the next check.
    EXPECT_EQ(p.Apply("Geysirwasser am Geysir"), "Gaisirwasser am Gaisir");
    EXPECT_EQ(p.Apply("lorena Keycards"), "lorena Keycards") << "case and whole words count";
    // Text already in double brackets and markup in angle brackets must pass through unchanged, or
    // a hand-written phoneme string would be replaced a second time.
    EXPECT_EQ(p.Apply("[[Lorena]] <break time=\"400ms\"/>"), "[[Lorena]] <break time=\"400ms\"/>");
    ParsePronunciation("Wort\n", "p.tsv", errors);
    EXPECT_TRUE(Mentions(errors, "p.tsv:1"));
}

// Leaves the errors to the caller instead of checking them, because the same helper also feeds
// rows that are meant to fail.
std::vector<speech::TSpeechRow> Rows(const std::string& text, std::vector<std::string>& errors) {
    return speech::ParseSpeechTable(text, "speech.tsv", TestCastTable(), errors);
}

// A row with a voice opens a turn, and the NULL rows after it join that turn as long as they
// belong to the same sequence. Hence A.01 to A.03 are one turn, B.01 gets none and C.01 opens the
// second.
TEST(SpeechTable, TurnsRunFromAVoicedLineToTheNextWithPausesAndSpokenText) {
    std::vector<std::string> errors;
    Sources s;
    ReadSpeechTable(Rows("# header\n"
                         "A.01\tS+v\tJasper\ta-01.ogg\t\t\t\tHallo.\n"
                         "A.02\tPb\tRezeptionistin\tNULL\t900\t\t\t \t\n"
                         "A.03\tS\tJasper\tNULL\t2000\t\t300\tEins … acht.\tEins, acht.\n"
                         "B.01\tS\tJasper\tNULL\t\t\t\tOhne Stimme.\n"
                         "C.01\tP+v\tDie drei\tc-01.ogg\t\t\t\tHahaha!\tHa, ha, ha!\n",
                         errors),
                    "speech.tsv", s);
    EXPECT_TRUE(errors.empty()) << Joined(errors);
    ASSERT_EQ(s.Turns.size(), 2u);
    const Turn& a = s.Turns[0];
    EXPECT_EQ(a.Voice, "a-01.ogg");
    ASSERT_EQ(a.Lines.size(), 3u);
    // "Hallo." has six characters: 700 + 396 * 175 / 160 = 1133.1, which becomes 1200.
    EXPECT_EQ(a.Lines[0].Ms, 1200) << "an empty duration is D(text, speaker)";
    EXPECT_EQ(a.Lines[1].Spoken, "") << "a blank line without spoken text is silence";
    // The spoken column replaces the shown text for the voice; here it drops the ellipsis.
    EXPECT_EQ(a.Lines[2].Spoken, "Eins, acht.");
    EXPECT_EQ(a.Lines[2].Pause, 300);
    EXPECT_EQ(a.Lines[2].Where, "speech.tsv:4 (A.03)");
    EXPECT_EQ(s.Turns[1].Lines[0].Speaker, "Die drei");
    EXPECT_TRUE(Mentions(s.Warnings, "speech.tsv:5", "silent"))
        << "a NULL line of another sequence has no voice";

    // Broken rows stop the build with their file and line (the reader's own tests cover them all).
    Rows("X.01\tS+v\tJasper\tx_1.ogg\t\t\t\tText.\nY.01\tS+v\tNiemand\ty1.ogg\t\t\t\tText.\n", errors);
    // Both faults come from a single call, so the reader carries on after a broken row and reports
    // the next one too.
    EXPECT_TRUE(Mentions(errors, "speech.tsv:1", "\"_\"")) << Joined(errors);
    EXPECT_TRUE(Mentions(errors, "speech.tsv:2", "Niemand")) << Joined(errors);
}

TEST(Persons, BrokenLinesAreNamedAndSceneRulesComeFirst) {
    Casting c = MakeCasting(TestCastTable());
    std::vector<std::string> errors;
    ParsePersons("*\tFrau*\tJasper\n2\tFrau Meier\tRezeptionistin\n*\tNiemand\tGibtsNicht\nkaputt\n",
                 "persons.tsv", c, errors);
    EXPECT_TRUE(Mentions(errors, "persons.tsv:3"));
    EXPECT_TRUE(Mentions(errors, "persons.tsv:4"));
    // Both rules match here, and the one for the scene wins although it comes later in the list.
    // In scene 3 only the general rule is left.
    EXPECT_EQ(c.PersonCast(2, "Frau Meier"), "Rezeptionistin");
    EXPECT_EQ(c.PersonCast(3, "Frau Meier"), "Jasper");
    EXPECT_EQ(c.PersonCast(3, "Tjark"), "Tjark") << "a person named like a cast";
    // An empty result means that nobody is cast; the hot-spot reader reports such a person as an
    // unknown speaker.
    EXPECT_EQ(c.PersonCast(3, "Fremder"), "");
}

qpr::QprFile Project(const std::string& text) {
    return qpr::ParseQpr(text, "test.qpr");
}

// A spoken action holds its text, voice, duration and rate between underscores. QHOTSPOT2=5 shows
// that a hot spot's number is not its position in the scene's list. The last two actions belong to
// hot spot 7 but install lines on hot spot 5.
const char* const HotelProject =
    "[SCENE2]\nQHOTSPOTCOUNT=3\nQHOTSPOT1=1\nQHOTSPOT2=5\nQHOTSPOT3=7\n"
    "QPERSONCOUNT=2\nQPERSON1_NAME=Empfangsdame\nQPERSON2_NAME=Jasper am Computer\n"
    "[HOTSPOT5]\n"
    "ACTION_UNTERSUCHENCOUNT=3\n"
    "ACTION_UNTERSUCHEN1=TURNSPEAK_Die Empfangsdame._hs005u1.ogg_2000_6000\n"
    "ACTION_UNTERSUCHEN2=SETCOMMONDIALOGCOLOR_255_255_255\n"
    "ACTION_UNTERSUCHEN3=SPEAK_Sie hat viel zu tun._NULL_2000_6000\n"
    "ACTION_REDENCOUNT=4\n"
    "ACTION_REDEN1=PERSONSPEAK_Ja bitte?_hs005r1.ogg_1500_7000\n"
    "ACTION_REDEN2=SETACTUALPERSONNR_2\n"
    "ACTION_REDEN3=WALKTO_10_10\n"
    "ACTION_REDEN4=PERSONSPEAK_Ich tippe._hs005r4.ogg_1500_6000\n"
    "[HOTSPOT7]\n"
    "ACTIONCOUNT=3\n"
    "ACTION1=TURNSPEAK_Ein Computer._hs007k1.ogg_1500_6000\n"
    "ACTION2=SLEEP_500\n"
    "ACTION3=SPEAK_Verwaist._NULL_1500_6000\n"
    "ACTION_REDENCOUNT=2\n"
    "ACTION_REDEN1=SCRIPTADDHOTSPOTUNTERSUCHEN_5_TURNSPEAK_Neu._hs005u4.ogg_1200_6000\n"
    "ACTION_REDEN2=SCRIPTADDHOTSPOTUNTERSUCHEN_5_SPEAK_Auch neu._NULL_1200_6000\n";

TEST(HotSpotScripts, FamiliesFormTurnsPersonsAreCastAndInstalledLinesAreTheirOwn) {
    const Casting casting = TestCasting();
    const qpr::QprFile project = Project(HotelProject);
    const HotSpotHosts hosts = ReadHosts(project);
    Sources s;
    ReadHotSpots(project, hosts, casting, s);
    EXPECT_TRUE(s.Errors.empty()) << Joined(s.Errors);
    // The pointers refer to elements of s.Turns, so that vector must not change while the map is
    // in use.
    std::map<std::string, const Turn*> byVoice;
    for (const Turn& t : s.Turns)
        byVoice[t.Voice] = &t;
    ASSERT_EQ(byVoice.size(), 5u);
    EXPECT_EQ(byVoice["hs005u1.ogg"]->Lines.size(), 2u) << "a colour change keeps the turn together";
    EXPECT_EQ(byVoice["hs005r1.ogg"]->Lines[0].Speaker, "Rezeptionistin") << "person 1 is the receptionist";
    // SETACTUALPERSONNR_2 switches the person to "Jasper am Computer", whom the "Jasper*" rule
    // casts as Jasper.
    EXPECT_EQ(byVoice["hs005r4.ogg"]->Lines[0].Speaker, "Jasper")
        << "a stand-in speaks with the hero's voice";
    EXPECT_EQ(byVoice["hs007k1.ogg"]->Lines.size(), 1u) << "a sleep ends the turn";
    // The sleep has closed the turn, so the following SPEAK with NULL has no voice to join and is
    // reported as a warning.
    EXPECT_TRUE(Mentions(s.Warnings, "(hot spot 7, ACTION3)", "Verwaist"));
    // No second warning may appear: hs005u4.ogg is accepted because an installed line is named
    // after hot spot 5, where it will be spoken, and not after hot spot 7, which holds the action.
    EXPECT_EQ(s.Warnings.size(), 1u) << Joined(s.Warnings);
    ASSERT_EQ(byVoice["hs005u4.ogg"]->Lines.size(), 2u) << "installed lines form their own turn";
    EXPECT_EQ(byVoice["hs005u4.ogg"]->Lines[1].Text, "Auch neu.");
}

TEST(HotSpotScripts, BrokenLinesAndUnknownPersonsAreNamed) {
    const Casting casting = TestCasting();
    const qpr::QprFile project =
        Project("[SCENE2]\nQHOTSPOTCOUNT=1\nQHOTSPOT1=5\nQPERSONCOUNT=1\nQPERSON1_NAME=Fremder\n"
                "[HOTSPOT5]\nACTIONCOUNT=3\n"
                "ACTION1=TURNSPEAK_Zu_viele_Teile_x.ogg_1_2\n"
                "ACTION2=PERSONSPEAK_Hallo._p1.ogg_1500_6000\n"
                "ACTION3=TURNSPEAK_Hallo._hs_005.ogg_1500_6000\n");
    Sources s;
    ReadHotSpots(project, ReadHosts(project), casting, s);
    EXPECT_TRUE(Mentions(s.Errors, "test.qpr:", "Zu_viele")) << Joined(s.Errors);
    EXPECT_TRUE(Mentions(s.Errors, "test.qpr:9 (hot spot 5, ACTION2)", "unknown speaker"))
        << Joined(s.Errors);
    EXPECT_TRUE(Mentions(s.Errors, "test.qpr:10 (hot spot 5, ACTION3)", "\"_\"")) << Joined(s.Errors);
    // An unusual name is only a warning. The expected one is built from the hot spot in three
    // digits, a letter for the action family and the action's number: 5, k and 2 give hs005k2.ogg.
    EXPECT_TRUE(Mentions(s.Warnings, "ACTION2", "not named hs005k2.ogg")) << Joined(s.Warnings);
    EXPECT_TRUE(s.Turns.empty());
}

// Each row has 19 fields, the last six being voice, duration and rate for one side and then the
// other. The double section sign splits a side into pieces, and its durations and rates are split
// the same way.
TEST(DialogTable, BothSidesAreTurnsOfTheirPiecesAndTheGroupCastsThePerson) {
    const std::string good =
        "5;;;1;Können Sie?;;Das darf ich nicht.§§Vertraulich.;J;J;0;;;;dlg005h.ogg;3135;6000;"
        "dlg005p.ogg;2290§§3265;7000§§7000\n";
    const std::string silent = "6;;;1;Tschüss.;;;J;J;-1;;;;dlg006h.ogg;1500;6000;NULL;500;7000\n";
    Sources s;
    ReadDialogTable(good + silent, "QDialog.csv", {}, TestCasting(), s);
    EXPECT_TRUE(s.Errors.empty()) << Joined(s.Errors);
    EXPECT_TRUE(s.Warnings.empty()) << Joined(s.Warnings);
    // The first row gives two turns and the second only one, since its other side has no text and
    // a NULL voice. That is a normal row and brings no warning.
    ASSERT_EQ(s.Turns.size(), 3u);
    EXPECT_EQ(s.Turns[1].Voice, "dlg005p.ogg");
    EXPECT_EQ(s.Turns[1].Lines.size(), 2u);
    EXPECT_EQ(s.Turns[1].Lines[0].Speaker, "Rezeptionistin");
    // The second duration of "2290§§3265" belongs to the second piece of text.
    EXPECT_EQ(s.Turns[1].Lines[1].Ms, 3265);

    Sources bad;
    ReadDialogTable("\n7;;;99;Hallo.;;Hm.;J;J;0;;;;dlg007h.ogg;1500;6000;dlg007p.ogg;1500;6000\n"
                    "8;;;1;Hallo.;;Hm.;J;J;0;;;;dlg_8h.ogg;1500;6000;NULL;500;7000\n"
                    "9;;;1;A.§§B.;;Hm.;J;J;0;;;;dlg009h.ogg;1500;6000;NULL;500;7000\n"
                    "11;;;1;Hallo.;;Hm.;J;J;0;;;;dlg012h.ogg;1500;6000;NULL;500;7000\n"
                    "10;;;1;zu kurz\n",
                    "QDialog.csv", {}, TestCasting(), bad);
    EXPECT_TRUE(Mentions(bad.Errors, "QDialog.csv:2", "unknown speaker")) << Joined(bad.Errors);
    EXPECT_TRUE(Mentions(bad.Errors, "QDialog.csv:3", "\"_\""));
    EXPECT_TRUE(Mentions(bad.Errors, "QDialog.csv:4", "durations"));
    EXPECT_TRUE(Mentions(bad.Errors, "QDialog.csv:6", "19 fields"));
    EXPECT_TRUE(Mentions(bad.Warnings, "QDialog.csv:5", "not named dlg011h.ogg")) << Joined(bad.Warnings);
}

// ---- real synthesis on a small fixture --------------------------------------------------------

struct Decoded {
    int Channels = 0, Rate = 0;
    std::vector<float> Samples;
    // Counts one sample per moment, which is right for the single channel the generator writes. A
    // rate of 0 gives 0 instead of a division by zero.
    int Ms() const {
        return Rate ? static_cast<int>(Samples.size() * 1000 / static_cast<std::size_t>(Rate)) : 0;
    }
    // The loudest sample between two moments.
    float PeakBetween(int fromMs, int toMs) const {
        float peak = 0;
        // Multiplying before dividing keeps the index exact: 300 ms at 22050 Hz is sample 6615.
        // The end is excluded and cut to the samples present, so a window beyond the file yields
        // 0. Neither moment may be negative.
        for (std::size_t i = static_cast<std::size_t>(fromMs) * Rate / 1000;
             i < Samples.size() && i < static_cast<std::size_t>(toMs) * Rate / 1000; ++i)
            peak = std::max(peak, std::abs(Samples[i]));
        return peak;
    }
};

// A file that cannot be loaded fails the test with its path and reason, but the caller runs on
// with whatever was decoded.
Decoded Decode(const std::string& path) {
    plat::audio::PcmFormat format;
    Decoded d;
    std::string error;
    EXPECT_TRUE(plat::audio::LoadWhole(path, &format, &d.Samples, &error)) << path << ": " << error;
    d.Channels = format.Channels;
    d.Rate = format.Rate;
    return d;
}

// GoogleTest builds a new fixture for each test, so the cache is shared by the runs within one
// test but not between tests.
class VoiceGeneration : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    Casting casting = TestCasting();
    Pronunciation pronunciation;
    Options options;

    void SetUp() override {
        std::vector<std::string> errors;
        pronunciation = ParsePronunciation("Keycard\tKiekahrd\n", "p.tsv", errors);
        options.CacheDir = dir.Str() + "cache";
        options.ProjectDir = dir.Str() + "project";
        // Read from the source tree, while the cache and the project folder lie in the temporary
        // directory.
        options.SoundRecipes = std::string(ZORVANDEL_SOURCE_DIR) + "/content/data/sounds";
        // Left off so that runs make only the turns they are given; the last test switches it on.
        options.HeroCry = false;
    }
    Report Run(const std::vector<Turn>& turns) { return Generate(turns, casting, pronunciation, options); }
    std::string Voice(const std::string& name) const { return dir.Str() + "project/speech/" + name; }
};

// The values follow the order of Line's fields: position, speaker, shown text, spoken text,
// duration, pause. The position carries the text, so an error can be traced to its line. Tests
// that need other spoken words change Spoken afterwards.
Line Said(const std::string& text, int ms, const std::string& speaker = "Jasper", int pause = 0) {
    return {"test:" + text, speaker, text, text, ms, pause};
}

TEST_F(VoiceGeneration, ATurnIsLaidOutOnOneTimeLineAndASecondRunSpeaksNothing) {
    const std::vector<Turn> turns = {
        {"turn.ogg", {Said("Guten Tag.", 1800), Said("Wie geht es Ihnen?", 2200, "Rezeptionistin", 500)}},
        {"single.ogg", {Said("Ja.", 1200)}},
    };
    const Report first = Run(turns);
    ASSERT_TRUE(first.Errors.empty()) << Joined(first.Errors);
    EXPECT_EQ(first.Voices, 2);
    // Spoken counts lines while Voices and Written count files: two lines in the turn and one
    // alone make three.
    EXPECT_EQ(first.Spoken, 3);
    EXPECT_EQ(first.Written, 2);

    const Decoded d = Decode(Voice("turn.ogg"));
    EXPECT_EQ(d.Channels, 1);
    EXPECT_EQ(d.Rate, SampleRate);
    // The second line starts after the first line's duration and the pause, and its words fit
    // into its own duration less the margin; the file ends with its last word.
    const int second = 1800 + 500;
    EXPECT_GT(d.PeakBetween(0, 300), 0.05f) << "the words start at once";
    EXPECT_LT(d.PeakBetween(1800 - FitMarginMs, second), 0.02f) << "silence between the lines";
    EXPECT_GT(d.PeakBetween(second, second + 300), 0.05f) << "the second line starts on time";
    EXPECT_GT(d.Ms(), second + 500);
    // With the margin of 150 ms the limit is 2300 + 2200 - 150 + 30 = 4380 ms. The file is not
    // padded to the end of the last line's duration.
    EXPECT_LE(d.Ms(), second + 2200 - FitMarginMs + 30);
    EXPECT_LE(Decode(Voice("single.ogg")).Ms(), 1200 - FitMarginMs + 30);

    const Report second_run = Run(turns);
    EXPECT_TRUE(second_run.Errors.empty());
    EXPECT_EQ(second_run.Spoken, 0);
    // An unchanged voice file is not written again either.
    EXPECT_EQ(second_run.Written, 0);

    // A changed line is spoken again, and only that line; a voice no source names any more goes.
    const Report changed = Run({{"turn.ogg", {Said("Guten Abend.", 1800), turns[0].Lines[1]}}});
    EXPECT_TRUE(changed.Errors.empty());
    EXPECT_EQ(changed.Spoken, 1);
    // The turns passed in are taken as the complete set, so a voice file they no longer name is
    // deleted. A run with only part of the turns would therefore remove the others.
    EXPECT_EQ(changed.Removed, 1);
    EXPECT_FALSE(plat::FileExists(Voice("single.ogg")));
}

// The first line has to be about 1.07 times as fast, 1600 ms into 1500. The second has 1200 - 150
// = 1050 ms, which at 20 % faster holds roughly 1260 ms of normal speech.
TEST_F(VoiceGeneration, ALongLineIsSpokenFasterAndOneThatCannotFitStopsTheBuild) {
    // Jasper needs about 1.6 s for this; 1650 ms leave 1500 ms, within the 20 % speed-up.
    const Report faster = Run({{"faster.ogg", {Said("Das funktioniert so nicht.", 1650)}}});
    ASSERT_TRUE(faster.Errors.empty()) << Joined(faster.Errors);
    EXPECT_EQ(faster.Spoken, 2) << "spoken once at the cast's speed and once faster";
    EXPECT_LE(Decode(Voice("faster.ogg")).Ms(), 1650 - FitMarginMs + 30);

    const Report tooLong =
        Run({{"long.ogg", {Said("Dieser Satz ist viel zu lang für die kurze Zeit.", 1200)}}});
    ASSERT_EQ(tooLong.Errors.size(), 1u);
    EXPECT_NE(tooLong.Errors[0].find("test:Dieser Satz"), std::string::npos) << tooLong.Errors[0];
    EXPECT_NE(tooLong.Errors[0].find("20 %"), std::string::npos) << tooLong.Errors[0];
    // A line that does not fit must leave no voice file behind.
    EXPECT_FALSE(plat::FileExists(Voice("long.ogg")));
}

TEST_F(VoiceGeneration, CastsDifferThePronunciationListAppliesAndDieDreiAreMixed) {
    const Report r = Run({{"jasper.ogg", {Said("Die Keycard bitte.", 2500)}},
                          {"written.ogg", {Said("Die Kiekahrd bitte.", 2500)}},
                          {"reception.ogg", {Said("Die Keycard bitte.", 2500, "Rezeptionistin")}},
                          {"three.ogg", {Said("Ha, ha, ha!", 2500, "Die drei")}},
                          {"bento.ogg", {Said("Ha, ha, ha!", 2500, "Bento")}}});
    ASSERT_TRUE(r.Errors.empty()) << Joined(r.Errors);
    // Jasper and the receptionist make two, and the mix speaks Bento, Damian and Elio for three
    // more. written.ogg and bento.ogg add none, as their words in that voice are already there.
    EXPECT_EQ(r.Spoken, 5) << "Keycard is said as written in the list; the three casts are spoken each";
    EXPECT_EQ(Decode(Voice("jasper.ogg")).Samples, Decode(Voice("written.ogg")).Samples);
    EXPECT_NE(Decode(Voice("jasper.ogg")).Samples, Decode(Voice("reception.ogg")).Samples);
    EXPECT_NE(Decode(Voice("three.ogg")).Samples, Decode(Voice("bento.ogg")).Samples);
}

TEST_F(VoiceGeneration, AnEffectComesBeforeTheWords) {
    Line knock = Said("Hallo?", 3000);
    // Only the spoken text carries the effect in braces; the shown text stays the same.
    knock.Spoken = "{Klopfen} Hallo?";
    Line unknown = Said("Hallo?", 3000);
    unknown.Spoken = "{Gibtsnicht} Hallo?";
    const Report r = Run({{"knock.ogg", {knock}}, {"plain.ogg", {Said("Hallo?", 3000)}}});
    ASSERT_TRUE(r.Errors.empty()) << Joined(r.Errors);
    EXPECT_GE(Decode(Voice("knock.ogg")).Ms(), Decode(Voice("plain.ogg")).Ms() + 600);
    const Report bad = Run({{"bad.ogg", {unknown}}});
    EXPECT_TRUE(Mentions(bad.Errors, "test:Hallo?", "{Gibtsnicht}")) << Joined(bad.Errors);
}

TEST_F(VoiceGeneration, ANameForOtherWordsOrForSilenceStopsTheBuild) {
    // Names that differ only in case count as one, because on a file system that ignores case the
    // second file would replace the first.
    const Report clash = Run({{"same.ogg", {Said("Eins.", 1500)}}, {"SAME.ogg", {Said("Zwei.", 1500)}}});
    EXPECT_TRUE(Mentions(clash.Errors, "test:Zwei.", "SAME.ogg")) << Joined(clash.Errors);
    // The durations differ, 1500 and 1400, but sharing depends on the words.
    const Report shared = Run({{"same.ogg", {Said("Eins.", 1500)}}, {"same.ogg", {Said("Eins.", 1400)}}});
    EXPECT_TRUE(shared.Errors.empty()) << "the same words may share a file";
    Line blank = Said(" ", 900);
    // Without spoken text the line is silence, so the turn names a voice but has nothing to put
    // into it.
    blank.Spoken.clear();
    const Report silent = Run({{"silent.ogg", {blank}}});
    EXPECT_TRUE(Mentions(silent.Errors, "silent.ogg", "no line can produce")) << Joined(silent.Errors);
    const Report badName = Run({{"bad_name.ogg", {Said("Eins.", 1500)}}});
    EXPECT_TRUE(Mentions(badName.Errors, "test:Eins.", "\"_\"")) << Joined(badName.Errors);
}

TEST_F(VoiceGeneration, AMissingEspeakStopsWithAClearMessageAndTheHeroCryIsWritten) {
    options.Espeak = dir.Str() + "no-such-espeak-ng";
    // The cache is still empty in this test, so the line really has to be spoken and the program
    // is needed.
    const Report missing = Run({{"a.ogg", {Said("Hallo.", 1500)}}});
    EXPECT_TRUE(Mentions(missing.Errors, "espeak-ng was not found", "install")) << Joined(missing.Errors);
    EXPECT_FALSE(plat::FileExists(Voice("a.ogg")));

    options.Espeak = "espeak-ng";
    options.HeroCry = true;
    // The cry does not depend on any turn, so an empty list is enough.
    const Report cry = Run({});
    ASSERT_TRUE(cry.Errors.empty()) << Joined(cry.Errors);
    // The cry goes to the sounds folder and not to speech, so Voice() cannot build its path.
    EXPECT_GT(Decode(dir.Str() + "project/sounds/Jasper Schrei.ogg").Ms(), 200);
}

} // namespace
