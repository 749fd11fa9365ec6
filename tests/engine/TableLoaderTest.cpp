/*
 * Loads the small fixture project and a dialog file through the main form and compares the
 * resulting grids cell by cell. Project tables come from a parsed project set as the global table,
 * and OpenProjectScripts turns it into grid rows by kind: 0 for scenes and their contents, 1 for
 * animations, 2 for hot spots and their actions. The dialog tests instead map a logical file name
 * to a stored archive and check unpacking, clean-up and error reports. Grids are global and carry
 * over between tests, so each test starts with the load that refills what it reads.
 */
#include "engine/QCryptedFilenames.h"
#include "engine/QObjektInspektor.h"
#include "engine/QSoundManagement.h"
#include "engine/global.h"
#include "engine/main.h"
#include "engine/qgame2.h"
#include "engine/rm.h"
#include "engine/storage.h"
#include "plat/paths.h"
#include "plat/zip.h"
#include "support/TestSupport.h"
#include "tools/qprlib/Qpr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using testsupport::FixturePath;

class TableLoader : public ::testing::Test {
protected:
    void SetUp() override {
        table = qpr::LoadFixtureProject(FixturePath("mini/mini.qpr"));
        ASSERT_TRUE(table.has_value());
        // The loader reads through this pointer, so table has to stay alive until TearDown clears
        // it.
        global::UseProjectTable(&table->View());
    }
    void TearDown() override { global::UseProjectTable(nullptr); }

    static std::vector<std::string> Row(const TStringGrid& g, int row) {
        std::vector<std::string> cells;
        for (int c = 0; c < g.ColCount(); ++c) cells.push_back(g.Cell(c, row));
        return cells;
    }

    std::optional<qpr::OwnedProjectTable> table;
    const TStorageForm& s = StorageForm;
};

using V = std::vector<std::string>;

// Kind 0 fills five grids and the selection lists in one pass. Rows of all scenes share a grid and
// are told apart by the scene name in the first column.
TEST_F(TableLoader, ScenesObjectsWaypointsHotspotListsAndPersons) {
    MainForm.OpenProjectScripts(0);

    ASSERT_EQ(s.SGQScene.RowCount(), 3);
    EXPECT_EQ(Row(s.SGQScene, 0),
              (V{"scene1", "01_Werkstatt", "scene_werkstatt01.jpg", "scene.wsc", "scene.dsc", "scene_depth.bmp",
                 "scene.csc", "werkstatt.ogg", "wind.ogg", "scene.lsc", "scene_light.bmp", "schritte.ogg", "100", "80",
                 "150", "255", "klick.ogg", "250"}))
        << "the first MUSIC_VOLUME counts";
    EXPECT_EQ(s.SGQScene.Cell(0, 2), "scene3");
    EXPECT_EQ(s.SGQScene.Cell(17, 1), "200") << "HORIZON_HEIGHT default";

    ASSERT_EQ(s.SGQObject.RowCount(), 6) << "scenes 2 and 3 add no objects";
    EXPECT_EQ(Row(s.SGQObject, 0), (V{"scene1", "1", "Lampe", "1", "0", "120", "80", "STATIC", "5000", "0", "TRUE",
                                      "0", "255", "FALSE", "0", "FALSE", "FALSE", "TRUE", "FALSE"}))
        << "defaults of an object with no optional key";
    EXPECT_EQ(Row(s.SGQObject, 1), (V{"scene1", "2", "Katze", "2", "70", "100", "400", "WAYPOINTLIST", "12000",
                                      "2000", "FALSE", "3000", "200", "TRUE", "1", "TRUE", "TRUE", "FALSE", "TRUE"}));

    // Object 1 is STATIC and adds no row here. The second column is the object number and the
    // third counts its way points from 1.
    ASSERT_EQ(s.SGQWaypoint.RowCount(), 3) << "only the cat has way points";
    EXPECT_EQ(Row(s.SGQWaypoint, 0), (V{"scene1", "2", "1", "100", "400", "20", "0"}));
    EXPECT_EQ(Row(s.SGQWaypoint, 2), (V{"scene1", "2", "3", "350", "450", "30", "10"}));

    ASSERT_EQ(s.SGQHotSpotList.RowCount(), 5);
    EXPECT_EQ(Row(s.SGQHotSpotList, 3), (V{"scene1", "4", "5"}));
    EXPECT_EQ(Row(s.SGQHotSpotList, 4), (V{"scene2", "1", "1"}));

    ASSERT_EQ(s.SGQPersonList.RowCount(), 1);
    EXPECT_EQ(Row(s.SGQPersonList, 0), (V{"scene1", "1", "Wirt", "3", "4", "5", "6"}));

    // The grid keeps four columns though it is emptied, so rows added later have room for type,
    // number, event and action.
    EXPECT_EQ(s.SGQActionList.ColCount(), 4);
    EXPECT_EQ(s.SGQActionList.Cell(0, 0), "") << "kind 0 empties the action grid";
    EXPECT_EQ(QGame2Form.CBScenes.Items, (V{"01_Werkstatt", "02_Hof", "03_Bild"}));
    EXPECT_EQ(QSoundManagementForm.CBScenes.Items, QGame2Form.CBScenes.Items);
    EXPECT_EQ(QObjektInspektorForm.CBObjects.Items.front(), "01_Werkstatt   :QScene");
}

TEST_F(TableLoader, AnimationsDefaultTheFrameCount) {
    // Kind 0 has to run first here: it puts the three scenes into CBObjects, and kind 1 adds the
    // four animations behind them.
    MainForm.OpenProjectScripts(0);
    MainForm.OpenProjectScripts(1);
    const auto& g = s.SGQAnimation;
    ASSERT_EQ(g.RowCount(), 4);
    EXPECT_EQ(Row(g, 0), (V{"anim1", "Lampe flackert", "frame001.png", "frame001alpha.png", "5", "1", "32", "16", "0",
                            "1"}));
    EXPECT_EQ(g.Cell(9, 1), "12");
    // The row is still written, so a row index stays one below the animation number. The frame
    // count is 1 even here.
    EXPECT_EQ(Row(g, 2), (V{"anim3", "", "", "", "", "", "", "", "", "1"})) << "a missing block";
    EXPECT_EQ(QObjektInspektorForm.CBObjects.Items.size(), 3u + 4u);
    EXPECT_EQ(QObjektInspektorForm.CBObjects.Items.back(), "Wirt   :QAnimation");
}

TEST_F(TableLoader, HotspotsAndTheirScriptLines) {
    MainForm.OpenProjectScripts(0);
    MainForm.OpenProjectScripts(2);
    const auto& g = s.SGQHotspot;
    ASSERT_EQ(g.RowCount(), 5);
    EXPECT_EQ(Row(g, 1), (V{"2", "Werkbank", "HIGHLIGHT", "UNTERSUCHEN_REDEN", "ACTION", "1", "TRUE", "FALSE", "0",
                            "310", "380"}));
    // With no position given, both coordinates are -100; the row for the missing hot spot 4 gets
    // the same values.
    EXPECT_EQ(Row(g, 2), (V{"3", "Tür zum Hof", "EXITUP2", "NONE", "", "0", "FALSE", "FALSE", "2", "-100", "-100"}));
    EXPECT_EQ(Row(g, 3), (V{"4", "", "", "", "", "0", "", "", "0", "-100", "-100"}));

    // A reference to the live grid, so the row counts after the later loads are seen through it.
    const auto& a = s.SGQActionList;
    // Rows follow the hot spot number and, within one hot spot, the order CLICK, UNTERSUCHEN,
    // REDEN, with the lines of each event in script order. Hot spots 3 and 4 give no rows.
    std::vector<V> expected = {
        {"HOTSPOT", "1", "CLICK", "WALKTOHERE"},
        {"HOTSPOT", "2", "CLICK", "WALKTO_300_400"},
        {"HOTSPOT", "2", "CLICK", "TURNDIRECTION_N"},
        {"HOTSPOT", "2", "CLICK", "SLEEP_100"},
        {"HOTSPOT", "2", "CLICK", "OBJECTSHOW_1"},
        {"HOTSPOT", "2", "CLICK", "OBJECTHIDE_1"},
        {"HOTSPOT", "2", "UNTERSUCHEN", "TURNSPEAK_Eine alte Werkbank._NULL_1500_6000"},
        {"HOTSPOT", "2", "UNTERSUCHEN", "SPEAK_Voller Späne._NULL_1200_6000"},
        {"HOTSPOT", "2", "REDEN", "TURNSPEAK_Da ist nichts zu holen._NULL_1400_7000"},
        {"HOTSPOT", "5", "CLICK", "WALKTO_480_420"},
        {"HOTSPOT", "5", "UNTERSUCHEN", "TURNSPEAK_Der Wirt poliert Gläser._NULL_1600_6000"},
        {"HOTSPOT", "5", "REDEN", "WALKTO_480_420"},
        {"HOTSPOT", "5", "REDEN", "TURNDIRECTION_NE"},
        {"HOTSPOT", "5", "REDEN", "DIALOG_1_10"},
    };
    ASSERT_EQ(a.RowCount(), static_cast<int>(expected.size())) << "hot spot 3 has ACTIONCOUNT but no CLICK";
    for (int r = 0; r < a.RowCount(); ++r) EXPECT_EQ(Row(a, r), expected[r]) << r;

    // A second load without kind 0 before it doubles the 14 action rows to 28, so a full reload
    // has to begin with kind 0.
    MainForm.OpenProjectScripts(2);
    EXPECT_EQ(a.RowCount(), 2 * static_cast<int>(expected.size())) << "kind 2 again appends again";
    EXPECT_EQ(s.SGQHotspot.RowCount(), 5) << "but refills its own grid";

    MainForm.OpenProjectScripts(7);   // unknown kinds do nothing
    EXPECT_EQ(a.RowCount(), 2 * static_cast<int>(expected.size()));
}

// Gives each test its own project and resource folder, with one table entry that maps the dialog
// file to a numbered archive under Res.
class DialogFile : public ::testing::Test {
protected:
    void SetUp() override {
        rm::ProjectFolder = dir.Str() + "projects/zorvandel/";
        rm::ResFolder = dir.Str() + "Res/";
        rm::RenamedAssetFile.clear();
        QCryptedFilenames::UseCryptedFilenameTable(Table, 1);
        // Every test uses a different temporary folder, so paths resolved for an earlier one must
        // not be reused.
        plat::ClearResolveCache();
    }
    // Takes the table out of use again, so later tests see plain file names.
    void TearDown() override { QCryptedFilenames::UseCryptedFilenameTable(nullptr, 0); }

    static constexpr TCryptedFilename Table[] = {{"DIALOG\\QDIALOG.CSV", "000001.mvx"}};
    testsupport::TempDir dir;
};

TEST_F(DialogFile, ReadFromTheStoredArchiveAndCleanedUp) {
    // Binary mode keeps the line ends and the break marks exactly as stored, so the archive holds
    // the same bytes as the fixture.
    std::ifstream in(FixturePath("mini/dialog/QDialog.csv"), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The temporary folder starts empty, and the archive is written straight into Res.
    std::filesystem::create_directories(dir.Path() / "Res");
    ASSERT_TRUE(plat::WriteZip(dir.Str() + "Res/000001.mvx", {{"QDialog.csv", text}}));

    testsupport::CapturedWarnings warnings;
    MainForm.LoadDialogFile();
    const auto& g = StorageForm.SGDialog;
    EXPECT_EQ(g.ColCount(), 19);
    EXPECT_EQ(g.RowCount(), 6) << "the short row is padded and kept";
    // The break mark inside a field has become CR LF, as in any table file.
    EXPECT_EQ(g.Cell(4, 1), "Wer sind Sie?\r\nUnd was machen Sie hier?");
    EXPECT_EQ(g.Cell(7, 4), "") << "past its end the short row is empty, so it is not offered";
    EXPECT_EQ(g.Cell(0, 5), "6");
    EXPECT_TRUE(warnings.Lines().empty());
    EXPECT_FALSE(dir.Exists("Res/QDIALOG.CSV")) << "the unpacked copy is deleted after the read";
    EXPECT_TRUE(dir.Exists("Res/000001.mvx"));
}

TEST_F(DialogFile, MissingOrBrokenTableGivesAnEmptyGridAndAMessage) {
    const struct {
        const char* Stored;   // nullptr: no file at all
        const char* What;
    } cases[] = {{nullptr, "missing"},
                 {"PK\x03\x04 truncated", "truncated archive"},
                 {"", "empty file"},
                 // Random bytes with the table's separators among them: no archive, so no rows.
                 {"1;x;;;\x9c\x07\r\n2;\xff\xfe;J;;;;\x01\n\x88;;\x02;3\r\n4;;;;;;;;;;;;;;;;;;;\n", "garbage"}};
    for (const auto& c : cases) {
        // The missing case has to come first: the file written by a later case stays in place
        // until the next one overwrites it.
        if (c.Stored) dir.Write("Res/000001.mvx", c.Stored);
        // An old value shows that a failed load empties the grid rather than leaving the last
        // dialog table in it.
        StorageForm.SGDialog.SetCell(0, 0, "stale");
        testsupport::CapturedWarnings warnings;
        MainForm.LoadDialogFile();
        EXPECT_EQ(StorageForm.SGDialog.RowCount(), 1) << c.What;
        EXPECT_EQ(StorageForm.SGDialog.Cell(0, 0), "") << c.What;
        // The message names the archive, not the logical file name that was asked for.
        EXPECT_TRUE(warnings.Contains("000001.mvx")) << c.What;
        EXPECT_EQ(warnings.Lines().size(), 1u) << c.What << ": one line, not one per garbage row";
    }
}

} // namespace
