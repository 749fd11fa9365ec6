// Conversations driven frame by frame on a fake clock: the option lists a group offers, the
// speech lines a choice queues, the one-shot rule, group changes, the end and its closing
// script, and the dialog table's broken rows.
#include "ScriptFixture.h"

#include "engine/QDialog.h"
#include "engine/gfxWrapper.h"

#include "plat/textfile.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Runs conversations through script lines or direct QDialog calls, and reads the results from the
// global MyDialog, the dialog grid and the script queue. Texts, groups and flags come from the
// mini table on disk or from rows written in the test.
class Dialog : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        clock.Advance(4'000'000'000u); // far from 0, so no step can lean on a zero start
        QDialog::MyDialog = TMyDialog{};
        // The numbers are objects of the scene that a conversation swaps: opening hides 1 and
        // shows 2, closing replaces 2 by 4 and then 4 by 1.
        rm::Persons[1] = TQPerson{"Wirt", 1, 2, 3, 4};
        // Both volumes divide evenly by three, so the lowered values are exact: 255 becomes 85 and
        // 150 becomes 50.
        QSound::MusicVolume = 255;
        QSound::AmbienceVolume = 150;
    }
    // Conversation, person and table are global and would leak into the next test; the base
    // fixture is taken down last, in reverse of SetUp.
    void TearDown() override {
        QDialog::MyDialog = TMyDialog{};
        rm::Persons[1] = TQPerson{};
        TStorageForm::ClearStringGrid(StorageForm.SGDialog);
        ScriptFixture::TearDown();
    }

    void LoadMiniTable() {
        const std::string path = testsupport::FixturePath("mini/dialog/QDialog.csv");
        auto lines = plat::ReadLines(path);
        ASSERT_TRUE(lines.has_value());
        // The rows take the route of real data: ValidDialogRows drops or pads them before they
        // fill the 19 columns. Table() below skips that check and writes complete rows itself.
        TStorageForm::LinesIntoStringGrid(QDialog::ValidDialogRows(*lines, path), StorageForm.SGDialog, 19);
    }
    // A table from rows "id;group;text;answer;available;oneShot;next;script".
    static void Table(std::initializer_list<std::vector<std::string>> rows) {
        std::vector<std::string> lines;
        // The separators put each value in its column: id 0, group 3, text 4, answer 6, available
        // 7, one-shot 8, next group 9, script 10. Columns 13 to 18 hold voice, duration and rate,
        // first for the hero and then for the person. The script may be left out.
        for (const auto& r : rows)
            lines.push_back(r[0] + ";;;" + r[1] + ";" + r[2] + ";;" + r[3] + ";" + r[4] + ";" + r[5] + ";" +
                            r[6] + ";" + (r.size() > 7 ? r[7] : "") + ";;;NULL;500;6000;NULL;500;6000");
        TStorageForm::LinesIntoStringGrid(lines, StorageForm.SGDialog, 19);
    }

    // One frame of the game loop as far as a conversation is concerned.
    void Step() {
        // The frame runs before DoDialog, so lines that DoDialog queues are still complete in the
        // queue when a test looks at them after one step.
        Frame();
        QDialog::DoDialog();
    }
    // Frames until the options are shown or the conversation is over.
    void RunUntilChoiceOrEnd() {
        // The limit of 3000 frames turns a conversation that never gets on into a failed assertion
        // instead of an endless loop.
        for (int i = 0; i < 3000 && QDialog::MyDialog.Active && !QDialog::MyDialog.OptionsVisible; ++i)
            Step();
        ASSERT_TRUE(!QDialog::MyDialog.Active || QDialog::MyDialog.OptionsVisible)
            << "the conversation stalled";
    }
    static std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        // OptionCount bounds the loop, since entries past it are not part of the current list.
        for (int i = 0; i < QDialog::MyDialog.OptionCount; ++i)
            texts.push_back(QDialog::MyDialog.Options[i].Text);
        return texts;
    }
    // Clicks the option with that text, by the y of its band as the click handler does.
    static void Click(const std::string& text) {
        const auto& d = QDialog::MyDialog;
        // The scan covers more than the list, whose last band ends at y 549. Any x would do,
        // because the bands are found by y alone.
        for (int y = 400; y < 560; ++y) {
            const int i = QDialog::DialogOptionAt(790, y);
            if (i >= 0 && d.Options[i].Text == text) {
                // The next group comes from the listed option itself, so the click follows what
                // was on offer when the list was made.
                QDialog::ChooseDialogOption(d.Options[i].RowId, d.Options[i].GroupId, d.Options[i].NextGroup);
                return;
            }
        }
        ADD_FAILURE() << "no option \"" << text << "\" listed";
    }
    static std::string Available(const std::string& row) {
        int r = 0;
        // Finds the row by its id in column 0 and returns column 7: "J" is offered, "N" is not,
        // and an empty cell is an option used up by the one-shot rule.
        return TStorageForm::GetSGWert(StorageForm.SGDialog, 0, row, 7, r);
    }
};

TEST_F(Dialog, ConversationOnTheMiniTable) {
    LoadMiniTable();
    Execute("DIALOGNOINTROANIM_1_10");
    // A reference to the global state, so the checks below see every later change without fetching
    // it again.
    const auto& d = QDialog::MyDialog;
    EXPECT_TRUE(d.Active);
    EXPECT_TRUE(QSound::DialogRunning());
    EXPECT_EQ(QSound::MusicVolume, 85) << "the music fades to a third";
    EXPECT_EQ(d.PersonNr, 1);
    RunUntilChoiceOrEnd();
    EXPECT_THAT(Shown(), ElementsAre("Hallo.", "Wer sind Sie?...", "Tschüss."));

    Click("Wer sind Sie?...");
    EXPECT_FALSE(d.OptionsVisible);
    Step();
    // The text's parts become one SPEAK line each, and the recording goes with the first; the
    // others carry NULL. The closing SLEEP is the pause before the answer.
    EXPECT_THAT(Queued(), ElementsAre("SPEAK_Wer sind Sie?_wirt02h.ogg_1500_6000",
                                      "SPEAK_Und was machen Sie hier?_NULL_1800_7000", "SLEEP_300"));
    // State 1 is the hero's speech and 2 the person's. The change of state and the queuing of the
    // answer fall in different frames, hence the extra step after the loop.
    while (d.State == 1)
        Step();
    Step();
    EXPECT_THAT(Queued(), ElementsAre("PERSONSPEAK_Ich bin der Wirt._wirt02p.ogg_1400_6000",
                                      "PERSONSPEAK_Ich zapfe Bier._NULL_1600_6000", "SLEEP_300"));
    while (d.State == 2)
        Step();
    // The answer is over: the row's script lines come next, and group 20 is listed.
    EXPECT_THAT(Queued(), ElementsAre("SCRIPTHOTSPOTACTIVE_3_TRUE", "DIALOGVISUAL_4_TRUE"));
    EXPECT_EQ(d.CurrentGroup, "20");
    // Row 2 is marked one-shot, yet it is struck out only when its way leads nowhere new; here
    // group 20 still has something to offer.
    EXPECT_EQ(Available("2"), "J") << "a one-shot option whose next group has options stays";
    RunUntilChoiceOrEnd();
    EXPECT_EQ(Available("4"), "J") << "the script line offered row 4";
    EXPECT_THAT(Shown(), ElementsAre("Schönen Abend...")) << "the list was made before row 4 was offered";

    Click("Schönen Abend...");
    RunUntilChoiceOrEnd();
    EXPECT_FALSE(d.Active);
    EXPECT_FALSE(QSound::DialogRunning());
    EXPECT_EQ(QSound::MusicVolume, 255);
    EXPECT_EQ(QSound::AmbienceVolume, 150);
    // The opening was skipped by DIALOGNOINTROANIM, but the closing animation is queued all the
    // same.
    EXPECT_THAT(Queued(),
                ElementsAre("STARTBLOCK_", "OBJECTHIDE_2", "OBJECTSHOW_4", "ENDBLOCK_", "OBJECTWAIT_4",
                            "STARTBLOCK_", "OBJECTSHOW_1", "OBJECTHIDE_4", "ENDBLOCK_"));
}

TEST_F(Dialog, OneShotBackToTheSameGroupDisappears) {
    LoadMiniTable();
    // Row 4 is not offered in the file, so it has to be switched on before the group is opened and
    // its list made.
    Execute("DIALOGVISUAL_4_TRUE");
    Execute("DIALOG_1_20");
    EXPECT_THAT(Queued(),
                ElementsAre("STARTBLOCK_", "OBJECTHIDE_1", "OBJECTSHOW_2", "ENDBLOCK_", "OBJECTWAIT_2"));
    QGame2Form.LBActionScripts.Clear(); // the figures of this test have no frames to wait for
    RunUntilChoiceOrEnd();
    EXPECT_THAT(Shown(), ElementsAre("Noch eine Frage...", "Schönen Abend..."));
    Click("Noch eine Frage...");
    RunUntilChoiceOrEnd();
    // Row 4 leads back into its own group, so the one-shot rule empties its cell, and the next
    // list has just the other option.
    EXPECT_EQ(Available("4"), "");
    EXPECT_THAT(Shown(), ElementsAre("Schönen Abend..."));
}

TEST_F(Dialog, GroupsClimbBackAndSingleRowsPlayAtOnce) {
    // Next group "0" stays in the same group and "-1" ends the conversation. Row 5 is not offered
    // but still counts as a row of B, which is why B shows a list with one entry instead of
    // playing it at once.
    Table({{"1", "A", "Zu B", "Gut.", "J", "N", "B"},
           {"2", "A", "Ende", "Tschau.", "J", "N", "-1"},
           {"3", "B", "Nur einmal", "Ja.", "J", "J", "0"},
           {"5", "B", "Noch nicht", "Nein.", "N", "N", "0"},
           {"4", "C", "Allein", "So.", "J", "N", "0"}});
    Execute("DIALOGNOINTROANIM_1_A");
    const auto& d = QDialog::MyDialog;
    RunUntilChoiceOrEnd();
    Click("Zu B");
    RunUntilChoiceOrEnd();
    EXPECT_THAT(Shown(), ElementsAre("Nur einmal"));
    // B's last option leads back to B, which is then exhausted: the climb returns to A.
    Click("Nur einmal");
    RunUntilChoiceOrEnd();
    EXPECT_EQ(d.CurrentGroup, "A");
    // "Zu B" is still listed although B has nothing left, because row 1 is not one-shot.
    EXPECT_THAT(Shown(), ElementsAre("Zu B", "Ende"));

    // A group of one row plays it at once, without a list.
    QDialog::StartDialog("C");
    // The state is already 1 when StartDialog returns; no frame and no click is needed.
    EXPECT_EQ(d.State, 1);
    EXPECT_EQ(d.CurrentRow, "4");
    EXPECT_EQ(d.HeroText, "Allein");
}

TEST_F(Dialog, SceneFivePausesItsLoopSoundDuringTheConversation) {
    Table({{"1", "A", "a", "x", "J", "N", "-1"}, {"2", "A", "b", "x", "J", "N", "-1"}});
    // Scenes are counted from 0 here, so index 4 is scene five.
    rm::CurrentScene = 4;
    Execute("DIALOGNOINTROANIM_1_A");
    EXPECT_THAT(Queued(), ElementsAre("PAUSESAMPLE_"));
    QGame2Form.LBActionScripts.Clear();
    QDialog::OpenDialogGroup("-1", "-1");
    // The closing animation's lines are queued as well, so the check looks at the last line alone.
    EXPECT_EQ(Queued().back(), "PLAYSAMPLE_");
}

TEST_F(Dialog, GroupWithoutOptionsAndNoWayBackEnds) {
    Table({{"1", "A", "Weg", "Ja.", "N", "N", "0"}});
    testsupport::CapturedWarnings warnings;
    // The group's single row is not offered and no earlier group exists to climb to. The
    // conversation must end at once rather than stay active with an empty list.
    QDialog::StartDialog("A");
    EXPECT_FALSE(QDialog::MyDialog.Active);
    EXPECT_TRUE(warnings.Contains("\"A\""));
}

TEST_F(Dialog, APersonOutOfRangeIsReportedAndTheLineIgnored) {
    Table({{"1", "A", "a", "x", "J", "N", "-1"}, {"2", "A", "b", "x", "J", "N", "-1"}});
    // The cases are one below the range, one above it, a negative number and a word that is no
    // number.
    for (const char* line : {"DIALOG_0_A", "DIALOG_11_A", "DIALOGNOINTROANIM_-1_A", "DIALOG_Wirt_A"}) {
        SCOPED_TRACE(line);
        testsupport::CapturedWarnings warnings;
        Execute(line);
        EXPECT_FALSE(QDialog::MyDialog.Active);
        // Queue and volume are checked because the person must be rejected before the start has
        // any effect.
        EXPECT_TRUE(Queued().empty());
        EXPECT_EQ(QSound::MusicVolume, 255);
        ASSERT_EQ(warnings.Lines().size(), 1u);
        EXPECT_THAT(warnings.Lines()[0],
                    ::testing::AllOf(::testing::HasSubstr(line), ::testing::HasSubstr("a person 1-10")));
    }
    Execute("DIALOGNOINTROANIM_10_A");
    EXPECT_TRUE(QDialog::MyDialog.Active) << "the last person";
}

TEST_F(Dialog, ListedTextsAndSpeechParts) {
    // A text of several parts is listed by its first part with three dots: a full stop merges into
    // them, so "Gut." gives "Gut...", while a question mark stays in front. A single part is
    // listed unchanged.
    const struct {
        const char* Cell;
        const char* Shown;
    } cases[] = {{"Gut.\r\nWeiter", "Gut..."},
                 {"Na...\r\nWeiter", "Na..."},
                 {"Wer?\r\nDu", "Wer?..."},
                 {"Ganz.", "Ganz."}};
    for (const auto& c : cases) {
        // The second row is there to make the group show a list; a lone row would be played at
        // once.
        Table({{"1", "A", c.Cell, "x", "J", "N", "0"}, {"2", "A", "y", "x", "J", "N", "0"}});
        QDialog::StartDialog("A");
        EXPECT_EQ(QDialog::MyDialog.Options[0].Text, c.Shown) << c.Cell;
    }

    auto& d = QDialog::MyDialog;
    // Choosing fills the hero's fields from the table, so the test's own values have to be set
    // after this call and before DoDialog splits them.
    QDialog::ChooseDialogOption("1", "A", "0");
    d.HeroText = "a\r\nb\r\nc";
    d.HeroDurations = "100\r\n200\r\n300";
    d.HeroRates = "1\r\n2\r\n3";
    d.HeroVoice = "v.ogg";
    QDialog::DoDialog();
    EXPECT_THAT(Queued(),
                ElementsAre("SPEAK_a_v.ogg_100_1", "SPEAK_b_NULL_200_2", "SPEAK_c_NULL_300_3", "SLEEP_300"));

    // A text ending in a line break keeps its last, empty part.
    QGame2Form.LBActionScripts.Clear();
    QDialog::ChooseDialogOption("1", "A", "0");
    d.HeroText = "a\r\n";
    d.HeroDurations = "100\r\n";
    d.HeroRates = "1\r\n";
    d.HeroVoice = "v.ogg";
    QDialog::DoDialog();
    // The line break at the end makes two parts, and the second has an empty text, duration and
    // rate, which leaves the bare underscores.
    EXPECT_THAT(Queued(), ElementsAre("SPEAK_a_v.ogg_100_1", "SPEAK__NULL__", "SLEEP_300"));
}

TEST_F(Dialog, ClimbFromAnExhaustedGroupClearsOneShotsIntoItAndJumpsBackPastItself) {
    // The way is A to B to C and back to B. Row 5 is never offered; it keeps B at two rows, so
    // that B shows a list.
    Table({{"1", "A", "Zu B", "Gut.", "J", "J", "B"},
           {"2", "A", "Ende", "Tschau.", "J", "N", "-1"},
           {"3", "B", "Zu C", "Ja.", "J", "N", "C"},
           {"5", "B", "Später", "Nein.", "N", "N", "0"},
           {"4", "C", "Zurück", "So.", "J", "N", "B"}});
    Execute("DIALOGNOINTROANIM_1_A");
    const auto& d = QDialog::MyDialog;
    RunUntilChoiceOrEnd();
    Click("Zu B");
    RunUntilChoiceOrEnd();
    Click("Zu C"); // C has one row: it plays at once and leads back to B
    // Row 4 becomes current without a click, so the test steps until it does and then changes the
    // table while that row is still being played.
    for (int i = 0; i < 3000 && d.CurrentRow != "4"; ++i)
        Step();
    ASSERT_EQ(d.CurrentRow, "4");
    Execute("DIALOGVISUAL_3_FALSE"); // B has nothing left when the answer ends
    RunUntilChoiceOrEnd();
    // Row 4's group was entered from B itself, so the climb takes B's own source, A; the
    // one-shot option into the exhausted B is gone.
    ASSERT_TRUE(d.Active) << "the climb found its way back";
    EXPECT_EQ(d.CurrentGroup, "A");
    // Earlier the one-shot row 1 survived because B had options; now that B is exhausted, the
    // climb empties its cell.
    EXPECT_EQ(Available("1"), "");
    EXPECT_THAT(Shown(), ElementsAre("Ende"));
}

TEST_F(Dialog, AConversationStartedInsideAnotherRestoresTheVolumesOfBefore) {
    Table({{"1", "A", "a", "x", "J", "N", "-1"}, {"2", "A", "b", "x", "J", "N", "-1"}});
    Execute("DIALOGNOINTROANIM_1_A");
    // Starting again while the volumes are lowered must neither divide them again, which would
    // make 85 into 28, nor store 85 as the value to return to.
    Execute("DIALOGNOINTROANIM_1_A");
    EXPECT_EQ(QSound::MusicVolume, 85);
    EXPECT_EQ(QSound::AmbienceVolume, 50);
    QDialog::OpenDialogGroup("-1", "-1");
    EXPECT_EQ(QSound::MusicVolume, 255);
    EXPECT_EQ(QSound::AmbienceVolume, 150);
}

TEST_F(Dialog, OptionBandsByYAlone) {
    Table({{"1", "A", "a", "x", "J", "N", "0"},
           {"2", "A", "b", "x", "J", "N", "0"},
           {"3", "A", "c", "x", "J", "N", "0"}});
    QDialog::StartDialog("A");
    // The first band is 32 high, 478 to 509, and the others 20 each: 510 to 529 and 530 to 549.
    // The lower end is fixed, so a longer list grows upwards.
    const struct {
        int Y, Option;
    } cases[] = {{477, -1}, {478, 0}, {509, 0}, {510, 1}, {529, 1}, {530, 2}, {549, 2}, {550, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(QDialog::DialogOptionAt(790, c.Y), c.Option) << "y " << c.Y;
}

TEST_F(Dialog, OptionListDrawsPanelsAndYellowTexts) {
    Table({{"1", "A", "a", "x", "J", "N", "0"}, {"2", "A", "b", "x", "J", "N", "0"}});
    QDialog::StartDialog("A");
    // The order gives each panel a readable number, from 100 for the top left to 107 for the right
    // half of a normal row under the pointer.
    TPictureSlot* panels[] = {&rm::PicPanelTop,         &rm::PicPanelTopOV,        &rm::PicPanelNormal,
                              &rm::PicPanelNormalOV,    &rm::PicPanelTopRight,     &rm::PicPanelTopRightOV,
                              &rm::PicPanelNormalRight, &rm::PicPanelNormalRightOV};
    for (int i = 0; i < 8; ++i)
        panels[i]->Picture = 100 + i;
    std::vector<std::string> calls;
    gfxWrapper::SetCallRecorder(&calls);
    QDialog::DrawDialogOptions(300, 540);
    // StartDialog has made the list, but it becomes visible only when DoDialog finds the queue
    // empty.
    EXPECT_TRUE(calls.empty()) << "nothing before the queue has run dry";
    QDialog::DoDialog();
    // The first panel lies at 497, one panel height of 32 above 529, and its text 13 lower at 510;
    // the second text is 1 below its panel. The colour 00FFFF has blue first, which makes it
    // yellow.
    QDialog::DrawDialogOptions(300, 540);
    // The recorder points to a local vector, so it is detached before the test ends.
    gfxWrapper::SetCallRecorder(nullptr);
    for (auto* p : panels)
        *p = TPictureSlot{};
    // Two options: B is 529; the pointer at y 540 lies in the second band, which draws "OV".
    EXPECT_THAT(calls, ElementsAre("DrawSprite 15 497 100 -1 0 256.0", "DrawSprite 528 497 104 -1 0 256.0",
                                   "TextOut 40 510 759 550 400 0 0 1 00FFFF a",
                                   "DrawSprite 15 529 103 -1 0 256.0", "DrawSprite 528 529 107 -1 0 256.0",
                                   "TextOut 40 530 759 550 400 0 0 1 00FFFF b"));
}

TEST_F(Dialog, DialogVisualSetsEveryRowWithTheId) {
    // Id 7 stands in two groups, so stopping at the first match would leave the row in B
    // unchanged.
    Table({{"7", "A", "a", "x", "N", "N", "0"},
           {"8", "A", "b", "x", "J", "N", "0"},
           {"7", "B", "c", "x", "N", "N", "0"}});
    Execute("DIALOGVISUAL_7_TRUE");
    EXPECT_EQ(StorageForm.SGDialog.Cell(7, 0), "J");
    EXPECT_EQ(StorageForm.SGDialog.Cell(7, 2), "J");
    Execute("DIALOGVISUAL_8_FALSE");
    // Switching off writes "N", unlike the empty cell that the one-shot rule leaves.
    EXPECT_EQ(Available("8"), "N");
    Execute("DIALOGVISUAL_99_TRUE");
    EXPECT_EQ(StorageForm.SGDialog.RowCount(), 3) << "an unknown id changes nothing";
    EXPECT_TRUE(rm::ScriptStateList.empty()) << "the save system keeps the flags, not the lines";
}

TEST_F(Dialog, ShortRowsArePaddedAndOnlyUnusableRowsLeftOut) {
    const std::string full = ";;;1;a;;b;J;N;0;;;;NULL;1;1;NULL;1;1";
    testsupport::CapturedWarnings warnings;
    const auto rows = QDialog::ValidDialogRows({"1" + full, "2;;;1;kurz", "", "3;;;A;a;;b;J;N;0;;;;NULL;1;1;NULL;1;1",
                                                "4;;;;a;;b;J;N;0;;;;NULL;1;1;NULL;1;1", ";;;1;ohne Kennung",
                                                "7;;;-1;a", "8;;;0;a", "5" + full},
                                               "QDialog.csv");
    // The short row has 5 fields and gets 14 separators, which makes the full 19 columns.
    EXPECT_EQ(rows, (std::vector<std::string>{"1" + full, "2;;;1;kurz;;;;;;;;;;;;;;",
                                              "3;;;A;a;;b;J;N;0;;;;NULL;1;1;NULL;1;1", "5" + full}));
    EXPECT_FALSE(warnings.Contains("line 1:") || warnings.Contains("line 2:") || warnings.Contains("line 4:"))
        << "a text group and a short row are fine";
    for (const char* line : {"line 5:", "line 6:", "line 7:", "line 8:"})
        EXPECT_TRUE(warnings.Contains(line)) << line;

    // The padded row has empty cells past its end, not its last field again.
    TStorageForm::LinesIntoStringGrid(rows, StorageForm.SGDialog, 19);
    EXPECT_EQ(StorageForm.SGDialog.Cell(4, 1), "kurz");
    EXPECT_EQ(StorageForm.SGDialog.Cell(7, 1), "");
    EXPECT_EQ(StorageForm.SGDialog.Cell(18, 1), "");
}

} // namespace
