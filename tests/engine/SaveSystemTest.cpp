// The save system: a save and a load give back the game that was saved, the archive's bytes
// keep their fixed layout, and a damaged, missing or half-written file never costs the player
// a save nor crashes the game.
#include "ScriptFixture.h"
#include "engine/QSaveSystem.h"
#include "plat/files.h"
#include "plat/paths.h"
#include "plat/zip.h"

#include <unistd.h>

#include <filesystem>

namespace {

class SaveSystem : public ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        plat::SetProgramFolder(dir.Str());
        rm::ProjectFolder = testsupport::FixturePath("mini/");
        plat::ClearResolveCache();
        std::filesystem::create_directories(dir.Path() / "Saves");
        QSaveSystem::InitialiseSaveSystem();
        QSaveSystem::SaveSystem_ReloadProject();
    }
    void TearDown() override {
        QSaveSystem::SaveSystem_Free();
        QSaveSystem::SaveSystem.Folder.clear();
        plat::SetProgramFolder("");
        plat::ClearResolveCache();
        ProjectFixture::TearDown();
    }
    static TSaveSlot& Slot(int n) { return QSaveSystem::SaveSystem.Slots[n]; }
    std::vector<std::string> SaveFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "Saves"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    int DialogRow(const std::string& id) const {
        for (int row = 0; row < s.SGDialog.RowCount(); ++row)
            if (s.SGDialog.Cell(0, row) == id) return row;
        return -1;
    }

    testsupport::TempDir dir;
};

TEST_F(SaveSystem, SaveAndLoadGiveBackTheGame) {
    // A game in progress.
    rm::HeroX = 312;
    rm::HeroY = 455;
    rm::HeroDirection = 6;
    rm::CurrentScene = 1;
    rm::GameFlags[3] = rm::GameFlags[100] = true;
    rm::GameFlags[54] = false;
    QItems::Items_AddToBar(4, 255);
    rm::Items.ItemList[4].InInventory = true;
    rm::Items.ItemList[4].Brightness = 120; // saved in the middle of its fade
    const int row4 = DialogRow("4");
    ASSERT_GE(row4, 0);
    s.SGDialog.SetCell(7, row4, "J");
    rm::ScriptStateList = {"SCRIPTHOTSPOTTEXT_2_Alte Werkbank", "SCRIPTHOTSPOTACTIVE_3_TRUE",
                           "SCRIPTHOTSPOTTEXT_2_Neue Werkbank", "SCRIPTRIDDLEDECISION_11_KAMPF"};
    QSaveSystem::SaveSystem_CaptureState(3);
    QSaveSystem::SaveSystem_WriteSlot(3);
    EXPECT_EQ(SaveFolder(), std::vector<std::string>{"Save3.svx"}) << "no intermediate file stays";
    const std::string recordWritten = QSaveSystem::EncodeRecord(Slot(3));

    // The world moves on, then the save is loaded while a line that started the load is queued.
    // The log holds a line twice in a row: the replay runs it once.
    Slot(3).ScriptLog.clear();
    QItems::Items_RemoveFromBar(4);
    rm::GameFlags.fill(false);
    rm::HeroDirection = 1;
    Queue({"PROC_WEITERSPIELEN"});
    QGame2Form.LineRunning = true;
    // The replayed puzzle event queues lines of its own; the load drops them.
    QActionScripts::SetContentHooks(
        {{}, [](int, const std::string&) { QGame2Form.LBActionScripts.Add("SPEAK_Puzzle"); }, {}});
    QSaveSystem::SaveSystem_LoadSlot(3);

    EXPECT_EQ(QSaveSystem::EncodeRecord(Slot(3)), recordWritten);
    EXPECT_EQ(rm::ScriptStateList,
              (TStringList{"SCRIPTHOTSPOTTEXT_2_Alte Werkbank", "SCRIPTHOTSPOTACTIVE_3_TRUE",
                           "SCRIPTHOTSPOTTEXT_2_Neue Werkbank", "SCRIPTRIDDLEDECISION_11_KAMPF"}));
    EXPECT_EQ(s.SGQHotspot.Cell(6, 2), "TRUE") << "the logged lines were replayed";
    EXPECT_EQ(s.SGQHotspot.Cell(1, 1), "Neue Werkbank") << "in their order";
    EXPECT_EQ(Queued(),
              (std::vector<std::string>{"STARTBLOCK_", "LOADSCENE_2", "POSITION_312_455", "ENDBLOCK_",
                                        "SETMIXERFADERMSEC_10", "SLEEP_50", "SETMIXERFADERMSEC_1500"}));
    EXPECT_FALSE(QGame2Form.LineRunning);
    EXPECT_EQ(rm::HeroDirection, 6);
    EXPECT_TRUE(rm::GameFlags[3] && rm::GameFlags[100]);
    EXPECT_FALSE(rm::GameFlags[54]);
    const TQItem& item = rm::Items.ItemList[4];
    EXPECT_TRUE(item.InInventory);
    EXPECT_EQ(item.BarSlot, 0);
    EXPECT_EQ(item.ItemNumber, 5);
    EXPECT_EQ(item.Brightness, 120);
    EXPECT_EQ(item.BrightnessTarget, 120) << "no item fades in after a load";
    EXPECT_EQ(rm::Items.ItemList[5].BarSlot, QItems::NotInBar);
    EXPECT_EQ(s.SGDialog.Cell(7, row4), "J");
}

TEST_F(SaveSystem, ReplaySkipsARepeatedLineAndDialogPairsOfRowsThatAreGone) {
    TSaveSlot& slot = Slot(2);
    slot = QSaveSystem::NewGameState();
    slot.ScriptLog = {"SCRIPTHOTSPOTTEXT_2_A", "SCRIPTHOTSPOTTEXT_2_B", "SCRIPTHOTSPOTTEXT_2_B"};
    slot.DialogFlags = {"999", "J", "1", "N", "2"}; // an id no row has; a last unpaired line
    QSaveSystem::SaveSystem_ApplyState(2);
    EXPECT_EQ(rm::ScriptStateList, (TStringList{"SCRIPTHOTSPOTTEXT_2_A", "SCRIPTHOTSPOTTEXT_2_B"}));
    EXPECT_EQ(s.SGDialog.Cell(7, DialogRow("1")), "N");
    EXPECT_EQ(s.SGDialog.Cell(7, DialogRow("2")), "J");
}

TEST_F(SaveSystem, TheNewGameStateQueuesNothingAndLeavesTheItemsOutOfTheBar) {
    const auto dialogBefore = Rows(s.SGDialog);
    Slot(10) = QSaveSystem::NewGameState();
    QSaveSystem::SaveSystem_ApplyState(10);
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(Rows(s.SGDialog), dialogBefore) << "the dialog table keeps the flags it ships with";
    EXPECT_TRUE(rm::ScriptStateList.empty());
    for (int i = 0; i < QItems::ItemCount; ++i) {
        EXPECT_EQ(rm::Items.ItemList[i].ItemNumber, i + 1);
        EXPECT_FALSE(rm::Items.ItemList[i].InInventory);
        EXPECT_EQ(rm::Items.ItemList[i].BarSlot, QItems::NotInBar);
    }
    EXPECT_TRUE(rm::GameFlags[54]);
    EXPECT_EQ(std::count(rm::GameFlags.begin(), rm::GameFlags.end(), true), 1);
}

TEST_F(SaveSystem, TheArchiveKeepsItsFixedLayout) {
    TSaveSlot slot;
    slot.Used = true;
    slot.DateTime = 46000.5;
    slot.HeroX = -2;
    slot.HeroY = 0x01020304;
    slot.HeroDirection = 8;
    slot.SceneIndex = 42;
    slot.GameFlags[100] = 1;
    slot.SavedItems[50] = {51, true, 7, 255.0};
    slot.ScriptLog = {"SCRIPTA_1", "SCRIPTB_2"};
    slot.DialogFlags = {"1", "J", "2", ""};
    const std::string record = QSaveSystem::EncodeRecord(slot);
    ASSERT_EQ(record.size(), 1368u);
    auto bytes = [&](size_t at, size_t n) { return record.substr(at, n); };
    EXPECT_EQ(bytes(0, 8), std::string("\x01\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(bytes(8, 8), std::string("\0\0\0\0\x10\x76\xe6\x40", 8)); // 46000.5 as binary64
    EXPECT_EQ(bytes(24, 4), "\xfe\xff\xff\xff");
    EXPECT_EQ(bytes(28, 4), "\x04\x03\x02\x01");
    EXPECT_EQ(bytes(32, 8), std::string("\x08\0\0\0\x2a\0\0\0", 8));
    EXPECT_EQ(record[140], 1) << "flag 100";
    const size_t item = 144 + 24 * 50;
    EXPECT_EQ(bytes(item, 12), std::string("\x33\0\0\0\x01\0\0\0\x07\0\0\0", 12));
    EXPECT_EQ(bytes(item + 16, 8), std::string("\0\0\0\0\0\xe0\x6f\x40", 8)); // 255.0

    const std::string container = QSaveSystem::EncodeContainer(7, slot);
    const std::string log = "SCRIPTA_1\r\nSCRIPTB_2\r\n", flags = "1\r\nJ\r\n2\r\n\r\n";
    const std::string expected = std::string("\x0bSave7_0.sav\x58\x05\0\0", 16) + record +
                                 std::string("\x0bSave7_1.sav\x16\0\0\0", 16) + log +
                                 std::string("\x0bSave7_2.sav\x0b\0\0\0", 16) + flags;
    EXPECT_EQ(container, expected);
    EXPECT_EQ(QSaveSystem::DecodeContainer(container), (std::vector<std::string>{record, log, flags}));

    const std::string path = dir.Str() + "Saves/Save7.svx";
    ASSERT_TRUE(QSaveSystem::WriteSlotArchive(path, 7, slot));
    EXPECT_EQ(plat::ListZipMembers(path), std::vector<std::string>{"Save7.mvx"});
    EXPECT_EQ(plat::ReadZipMember(path, "Save7.mvx"), container);
}

TEST_F(SaveSystem, ADamagedArchiveLeavesTheSlotEmptyAndTheFileAsItWas) {
    TSaveSlot good = QSaveSystem::NewGameState();
    good.ScriptLog = {"SCRIPTHOTSPOTACTIVE_3_TRUE"};
    const std::string goodPath = dir.Str() + "good.svx";
    ASSERT_TRUE(QSaveSystem::WriteSlotArchive(goodPath, 4, good));
    const std::string archive = *plat::ReadFileBytes(goodPath);
    const std::string container = QSaveSystem::EncodeContainer(4, good);
    auto zipOf = [&](const std::string& member, const std::string& bytes) {
        const std::string path = dir.Str() + "made.svx";
        EXPECT_TRUE(plat::WriteZip(path, {{member, bytes}}));
        return *plat::ReadFileBytes(path);
    };
    const struct {
        const char* Case;
        std::string Bytes;
        const char* Message;
    } cases[] = {
        {"not an archive", "this is no archive at all", "damaged"},
        {"archive cut short", archive.substr(0, archive.size() / 2), "damaged"},
        {"empty file", "", "damaged"},
        {"no container", zipOf("Other.mvx", container), "damaged"},
        {"container cut short", zipOf("Save4.mvx", container.substr(0, 900)), "cut short"},
        {"two members", zipOf("Save4.mvx", container.substr(0, 16 + 1368 + 16 + 28)), "fewer than three"},
        {"short record",
         zipOf("Save4.mvx", std::string("\x0bSave4_0.sav\x02\0\0\0xx", 18) + container.substr(16 + 1368)),
         "shorter than 1368"},
    };
    for (const auto& c : cases) {
        const std::string file = dir.Write("Saves/Save4.svx", c.Bytes);
        Slot(4) = good; // what an earlier read left in memory
        testsupport::CapturedWarnings warnings;
        EXPECT_FALSE(QSaveSystem::SaveSystem_SlotInUse(4)) << c.Case;
        EXPECT_FALSE(Slot(4).Used) << c.Case;
        EXPECT_TRUE(Slot(4).ScriptLog.empty()) << c.Case;
        EXPECT_TRUE(warnings.Contains(file)) << c.Case << ": the message names the file";
        EXPECT_TRUE(warnings.Contains(c.Message)) << c.Case;
        EXPECT_EQ(dir.Read("Saves/Save4.svx"), c.Bytes) << c.Case << ": the file stays as it was";
    }
}

TEST_F(SaveSystem, AMissingSlotIsEmptyAndAMissingNewGameStateIsReportedAndBuiltIn) {
    Slot(5) = QSaveSystem::NewGameState();
    {
        testsupport::CapturedWarnings warnings;
        QSaveSystem::ReadSaveState(5);
        EXPECT_TRUE(warnings.Lines().empty()) << "a slot never saved is no fault";
    }
    EXPECT_FALSE(Slot(5).Used);
    testsupport::CapturedWarnings warnings;
    QSaveSystem::ReadSaveState(10);
    EXPECT_TRUE(warnings.Contains("Save10.svx"));
    EXPECT_EQ(QSaveSystem::EncodeRecord(Slot(10)), QSaveSystem::EncodeRecord(QSaveSystem::NewGameState()));
    EXPECT_TRUE(SaveFolder().empty()) << "reading creates no file";
}

TEST_F(SaveSystem, LoadingADamagedSlotLeavesTheWorldAsANewGame) {
    dir.Write("Saves/Save0.svx", "garbage");
    QItems::Items_AddToBar(2, 255);
    Queue({"PROC_WEITERSPIELEN"});
    testsupport::CapturedWarnings warnings;
    QSaveSystem::SaveSystem_LoadSlot(0);
    EXPECT_TRUE(warnings.Contains("Save0.svx"));
    EXPECT_EQ(Queued(), std::vector<std::string>{"PROC_WEITERSPIELEN"})
        << "no scene change to a scene of zeros";
    for (const TQItem& item : rm::Items.ItemList)
        EXPECT_EQ(item.BarSlot, QItems::NotInBar);
}

TEST_F(SaveSystem, TheNewGameSlotIsNeverWritten) {
    const std::string shipped = dir.Write("Saves/Save10.svx", "the shipped state");
    rm::HeroX = 77;
    QSaveSystem::SaveSystem_CaptureState(10);
    testsupport::CapturedWarnings warnings;
    QSaveSystem::SaveSystem_WriteSlot(10);
    Queue({"WRITESAVESTATE_10"});
    Frame();
    EXPECT_TRUE(warnings.Contains("Save10.svx"));
    EXPECT_EQ(dir.Read("Saves/Save10.svx"), "the shipped state");
    EXPECT_EQ(SaveFolder(), std::vector<std::string>{"Save10.svx"});
}

TEST_F(SaveSystem, AnInterruptedWriteNeverCostsThePreviousSave) {
    rm::HeroX = 100;
    QSaveSystem::SaveSystem_CaptureState(2);
    QSaveSystem::SaveSystem_WriteSlot(2);
    const std::string saved = dir.Read("Saves/Save2.svx");

    // A crash in the middle of a write left its temporary file behind.
    dir.Write("Saves/Save2.svx.tmp1", saved.substr(0, saved.size() / 3));
    QSaveSystem::ReadSaveState(2);
    EXPECT_TRUE(Slot(2).Used);
    EXPECT_EQ(Slot(2).HeroX, 100);

    // A write that fails part way (its temporary file cannot be made) leaves the old save whole.
    const std::string temp = "Saves/Save2.svx.tmp" + std::to_string(::getpid());
    dir.Write(temp + "/blocker", "x");
    rm::HeroX = 200;
    QSaveSystem::SaveSystem_CaptureState(2);
    {
        testsupport::CapturedWarnings warnings;
        QSaveSystem::SaveSystem_WriteSlot(2);
        EXPECT_TRUE(warnings.Contains("Save2.svx")) << "the failure is reported";
    }
    EXPECT_EQ(dir.Read("Saves/Save2.svx"), saved);
    QSaveSystem::ReadSaveState(2);
    EXPECT_EQ(Slot(2).HeroX, 100);

    // The next write that can complete replaces the save.
    std::filesystem::remove_all(dir.Path() / temp);
    rm::HeroX = 300;
    QSaveSystem::SaveSystem_CaptureState(2);
    QSaveSystem::SaveSystem_WriteSlot(2);
    QSaveSystem::ReadSaveState(2);
    EXPECT_EQ(Slot(2).HeroX, 300);
}

TEST_F(SaveSystem, WithoutTheSaveFolderASaveIsReportedAndNothingIsCreated) {
    std::filesystem::remove_all(dir.Path() / "Saves");
    QSaveSystem::SaveSystem_CaptureState(0);
    testsupport::CapturedWarnings warnings;
    QSaveSystem::SaveSystem_WriteSlot(0);
    EXPECT_TRUE(warnings.Contains("Save0.svx"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Saves"));
}

} // namespace
