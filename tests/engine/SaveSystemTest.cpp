// The save system: a save and a load give back the game that was saved, the archive's bytes
// keep their fixed layout, and a damaged, missing or half-written file never costs the player
// a save nor crashes the game.
#include "ScriptFixture.h"
#include "engine/QGUISmall.h"
#include "engine/QSaveSystem.h"
#include "plat/files.h"
#include "plat/paths.h"
#include "plat/zip.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <random>

namespace {

using Table = std::vector<std::vector<std::string>>;

// Gives each test a save folder of its own inside a temporary program folder, with the "mini"
// project loaded. The save system, the rm globals and the message window are global state, so a
// test that leaves something changed there can influence the next check.
class SaveSystem : public ProjectFixture {
protected:
    void SetUp() override {
        // The folders are set first and the resolve cache is cleared after them, so that no path
        // found for an earlier test's folder is used. Only then is the save system started and the
        // project loaded, since both work with these folders.
        ProjectFixture::SetUp();
        plat::SetProgramFolder(dir.Str());
        rm::ProjectFolder = testsupport::FixturePath("mini/");
        plat::ClearResolveCache();
        std::filesystem::create_directories(dir.Path() / "Saves");
        QSaveSystem::InitialiseSaveSystem();
        QSaveSystem::SaveSystem_ReloadProject();
    }
    void TearDown() override {
        // The save system is freed while its folders still exist. The folder settings are then
        // emptied, because the temporary folder goes away with the fixture and nothing may point
        // into it afterwards.
        QSaveSystem::SaveSystem_Free();
        QSaveSystem::SaveSystem.Folder.clear();
        plat::SetProgramFolder("");
        plat::ClearResolveCache();
        ProjectFixture::TearDown();
    }
    // Returns a reference into the global slot array, so a test can plant stale or unusual
    // contents in memory and then see whether a read replaces them.
    static TSaveSlot& Slot(int n) { return QSaveSystem::SaveSystem.Slots[n]; }
    std::vector<std::string> SaveFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "Saves"))
            names.push_back(entry.path().filename().string());
        // A directory iterator gives its entries in no fixed order; sorting lets the tests compare
        // the result with a literal list.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Finds a dialog by the id in column 0 and returns its row, or -1 when no row has it. The
    // tests read and write the dialog's flag in column 7 of that row.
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
    // Flag 54 is the one flag that a reset turns on, so saving it as false makes the save differ
    // from the default there.
    rm::GameFlags[54] = false;
    QItems::Items_AddToBar(4, 255);
    rm::Items.ItemList[4].InInventory = true;
    rm::Items.ItemList[4].Brightness = 120; // saved in the middle of its fade
    const int row4 = DialogRow("4");
    ASSERT_GE(row4, 0);
    s.SGDialog.SetCell(7, row4, "J");
    // The two texts for hot spot 2 depend on their order: a replay that ran them the other way
    // round would leave "Alte Werkbank" in the table. The last line reaches the puzzle hook set
    // further down.
    rm::ScriptStateList = {"SCRIPTHOTSPOTTEXT_2_Alte Werkbank", "SCRIPTHOTSPOTACTIVE_3_TRUE",
                           "SCRIPTHOTSPOTTEXT_2_Neue Werkbank", "SCRIPTRIDDLEDECISION_11_KAMPF"};
    QSaveSystem::SaveSystem_CaptureState(3);
    QSaveSystem::SaveSystem_WriteSlot(3);
    EXPECT_EQ(SaveFolder(), std::vector<std::string>{"Save3.svx"}) << "no intermediate file stays";
    // Kept for comparison after the load. The slot's log is emptied in memory next, so the full
    // log can only come back from the file.
    const std::string recordWritten = QSaveSystem::EncodeRecord(Slot(3));

    // The world moves on, then the save is loaded while a line that started the load is queued.
    // The log holds a line twice in a row: the replay runs it once.
    Slot(3).ScriptLog.clear();
    QItems::Items_RemoveFromBar(4);
    rm::GameFlags.fill(false);
    rm::HeroDirection = 1;
    // Stands for the line that asked for the load. Neither it nor the running mark may survive, or
    // the old line's work would go on in the loaded game.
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
    // Cells are addressed by column, then row, and rows count from 0 while script lines count from
    // 1: hot spot 3 is row 2 and hot spot 2 is row 1.
    EXPECT_EQ(s.SGQHotspot.Cell(6, 2), "TRUE") << "the logged lines were replayed";
    EXPECT_EQ(s.SGQHotspot.Cell(1, 1), "Neue Werkbank") << "in their order";
    // The load does not enter the scene itself but queues the lines that do. Scene index 1 becomes
    // LOADSCENE_2, because the script's scene numbers start at 1. Both the old PROC line and the
    // hook's SPEAK_Puzzle must be missing here.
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

// A stretch of play, saved, the program ended and started again, and the save loaded: the whole
// world is the same. Scene and hero come back through the queued re-entry lines.
TEST_F(SaveSystem, AGameSavedQuitAndLoadedAgainIsTheSameGame) {
    // The lines change each table that is compared later: objects, hot spots, actions, items and
    // dialogs. The block is there so that a click action is deleted and added anew in one go.
    Queue({"SCRIPTOBJECTHIDE_1_1", "SCRIPTOBJECTPOSITION_1_2_333_224", "SCRIPTHOTSPOTACTIVE_3_TRUE",
           "SCRIPTHOTSPOTTEXT_2_Alte Werkbank", "STARTBLOCK_", "SCRIPTDELETEHOTSPOTCLICK_2",
           "SCRIPTADDHOTSPOTCLICK_2_TURNSPEAK_Sie klemmt._NULL_1200_6000", "ENDBLOCK_", "ITEMSHOW_4",
           "ITEMSHOW_11", "ITEMBRIGHTNESS_11_90", "SCRIPTITEMSUSEABLEHOTSPOTHOTPOTNR_4_1_2",
           "SCRIPTITEMSUSEABLEHOTSPOTBENUTZEN_4_1_1_ITEMUNPICK_", "DIALOGVISUAL_2_FALSE",
           "POSITION_417_388"});
    RunUntilIdle();
    rm::HeroDirection = 6;
    rm::CurrentScene = 1;
    rm::GameFlags[2] = rm::GameFlags[17] = true;

    // One value that holds everything the two games are compared by. The defaulted comparison
    // covers each member, so a member added here takes part in the final check without further
    // code.
    struct World {
        int Scene, HeroX, HeroY, Direction;
        std::vector<std::string> Items;
        std::array<bool, rm::GameFlagCount> Flags;
        Table Objects, HotSpots, Actions, Dialog;
        TStringList Log;
        bool operator==(const World&) const = default;
    };
    // The initialiser follows the order of the members in World. Items starts empty and is filled
    // below, one text per item with its numbers, its usable hot spots and their script lines, so
    // that a mismatch prints readably.
    auto capture = [this] {
        World w{rm::CurrentScene,
                rm::HeroX,
                rm::HeroY,
                rm::HeroDirection,
                {},
                rm::GameFlags,
                Rows(s.SGQObject),
                Rows(s.SGQHotspot),
                Rows(s.SGQActionList),
                Rows(s.SGDialog),
                rm::ScriptStateList};
        for (const TQItem& item : rm::Items.ItemList) {
            std::string text = std::to_string(item.ItemNumber) + " " + std::to_string(item.InInventory) +
                               " " + std::to_string(item.BarSlot) + " " + std::to_string(item.Brightness) +
                               " " + std::to_string(item.BrightnessTarget);
            for (const auto& entry : item.UsableHotSpots) {
                text += "|" + std::to_string(entry.HotSpotNr) + ":" + entry.UseText;
                for (const auto& line : entry.Script)
                    text += ";" + line;
            }
            w.Items.push_back(text);
        }
        return w;
    };
    // A load sets an item's brightness target to its saved brightness. The two must therefore
    // agree before the state is captured, or the loaded item would differ from the played one in
    // its target.
    rm::Items.ItemList[11].Brightness = 90; // the frames have run its fade to the end
    const World played = capture();
    ASSERT_FALSE(played.Log.empty());
    QSaveSystem::SaveSystem_CaptureState(4);
    ASSERT_TRUE(QSaveSystem::SaveSystem_WriteSlot(4));

    // The program ends; a new one starts at the title.
    QSaveSystem::SaveSystem_Free();
    // Starting the save system and reloading the project puts the tables back to what the project
    // ships with, so whatever matches after the load was restored from the archive.
    QSaveSystem::InitialiseSaveSystem();
    QSaveSystem::SaveSystem_ReloadProject();
    rm::CurrentScene = 42;
    rm::HeroX = 400;
    rm::HeroY = -1000;
    rm::HeroDirection = 3;
    // Guards the test itself: if the restarted world already equalled the played one, the
    // comparisons below would prove nothing.
    ASSERT_NE(capture(), played);

    Queue({"PROC_WEITERSPIELEN"});
    ASSERT_TRUE(QSaveSystem::SaveSystem_LoadSlot(4));
    ASSERT_EQ(Queued(),
              (std::vector<std::string>{"STARTBLOCK_", "LOADSCENE_2", "POSITION_417_388", "ENDBLOCK_",
                                        "SETMIXERFADERMSEC_10", "SLEEP_50", "SETMIXERFADERMSEC_1500"}));
    rm::CurrentScene = 1; // what LOADSCENE_2 does
    // Entry 2 of the queue is POSITION_417_388. The hero's place returns only when this line runs,
    // so it is executed by hand before the world is captured.
    Execute(Queued()[2]);
    const World loaded = capture();
    EXPECT_EQ(loaded.Scene, played.Scene);
    EXPECT_EQ(loaded.HeroX, played.HeroX);
    EXPECT_EQ(loaded.HeroY, played.HeroY);
    EXPECT_EQ(loaded.Direction, played.Direction);
    // The parts are compared one at a time so that a failure names the part and the item; the
    // whole comparison at the end covers all members together.
    for (size_t i = 0; i < played.Items.size(); ++i)
        EXPECT_EQ(loaded.Items[i], played.Items[i]) << "item " << i;
    EXPECT_EQ(loaded.Flags, played.Flags);
    EXPECT_EQ(loaded.Objects, played.Objects);
    EXPECT_EQ(loaded.HotSpots, played.HotSpots);
    EXPECT_EQ(loaded.Actions, played.Actions);
    EXPECT_EQ(loaded.Dialog, played.Dialog);
    EXPECT_EQ(loaded.Log, played.Log);
    EXPECT_TRUE(loaded == played);
}

TEST_F(SaveSystem, ReplaySkipsARepeatedLineAndDialogPairsOfRowsThatAreGone) {
    TSaveSlot& slot = Slot(2);
    slot = QSaveSystem::NewGameState();
    // This slot is applied straight from memory, without a file. The log holds B twice in a row
    // and comes out of the replay as A, B.
    slot.ScriptLog = {"SCRIPTHOTSPOTTEXT_2_A", "SCRIPTHOTSPOTTEXT_2_B", "SCRIPTHOTSPOTTEXT_2_B"};
    // The list is read as pairs of id and flag. The pair 999, J finds no row and is passed over, 1
    // gets N, and the 2 at the end has no flag, so its row still shows J.
    slot.DialogFlags = {"999", "J", "1", "N", "2"}; // an id no row has; a last unpaired line
    QSaveSystem::SaveSystem_ApplyState(2);
    EXPECT_EQ(rm::ScriptStateList, (TStringList{"SCRIPTHOTSPOTTEXT_2_A", "SCRIPTHOTSPOTTEXT_2_B"}));
    EXPECT_EQ(s.SGDialog.Cell(7, DialogRow("1")), "N");
    EXPECT_EQ(s.SGDialog.Cell(7, DialogRow("2")), "J");
}

TEST_F(SaveSystem, TheNewGameStateQueuesNothingAndLeavesTheItemsOutOfTheBar) {
    const auto dialogBefore = Rows(s.SGDialog);
    // Slot 10 holds the state a new game starts from. Unlike a saved game it has no scene to
    // return to, so applying it must leave the queue empty.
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
    // Together with the check before it, a count of one proves that 54 is the only flag set.
    EXPECT_EQ(std::count(rm::GameFlags.begin(), rm::GameFlags.end(), true), 1);
}

TEST_F(SaveSystem, TheArchiveKeepsItsFixedLayout) {
    TSaveSlot slot;
    slot.Used = true;
    slot.DateTime = 46000.5;
    slot.HeroX = -2;
    // The four bytes all differ, so the record shows its byte order: least significant first, as
    // 04 03 02 01. In the same way -2 above comes out as fe ff ff ff.
    slot.HeroY = 0x01020304;
    slot.HeroDirection = 8;
    slot.SceneIndex = 42;
    slot.GameFlags[100] = 1;
    slot.SavedItems[50] = {51, true, 7, 255.0};
    slot.ScriptLog = {"SCRIPTA_1", "SCRIPTB_2"};
    slot.DialogFlags = {"1", "J", "2", ""};
    const std::string record = QSaveSystem::EncodeRecord(slot);
    // The size is 144 bytes of head and flags plus 51 items of 24 bytes: 144 + 1224 = 1368. Older
    // saves can only be read while this sum and the offsets below hold.
    ASSERT_EQ(record.size(), 1368u);
    auto bytes = [&](size_t at, size_t n) { return record.substr(at, n); };
    // The literals contain zero bytes, at which a string built from a plain character pointer
    // would end, so the length is given along with them.
    EXPECT_EQ(bytes(0, 8), std::string("\x01\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(bytes(8, 8), std::string("\0\0\0\0\x10\x76\xe6\x40", 8)); // 46000.5 as binary64
    EXPECT_EQ(bytes(24, 4), "\xfe\xff\xff\xff");
    EXPECT_EQ(bytes(28, 4), "\x04\x03\x02\x01");
    EXPECT_EQ(bytes(32, 8), std::string("\x08\0\0\0\x2a\0\0\0", 8));
    // The flags take one byte each from offset 40, which puts flag 100 at 140.
    EXPECT_EQ(record[140], 1) << "flag 100";
    // Item 50 is the last one and starts at 1344. Its number is at +0, the in-inventory byte at
    // +4, the bar place at +8 and the brightness, as a double, at +16.
    const size_t item = 144 + 24 * 50;
    EXPECT_EQ(bytes(item, 12), std::string("\x33\0\0\0\x01\0\0\0\x07\0\0\0", 12));
    EXPECT_EQ(bytes(item + 16, 8), std::string("\0\0\0\0\0\xe0\x6f\x40", 8)); // 255.0

    const std::string container = QSaveSystem::EncodeContainer(7, slot);
    const std::string log = "SCRIPTA_1\r\nSCRIPTB_2\r\n", flags = "1\r\nJ\r\n2\r\n\r\n";
    // Each member has a 16-byte head: one byte with the length of the name (11), the name, and the
    // size in four bytes, lowest first. 58 05 is 0x558, or 1368; the log has two lines of 11
    // bytes, 22 or 0x16; the flags take 3 + 3 + 3 + 2 = 11, since the empty flag still gets its
    // line end.
    const std::string expected = std::string("\x0bSave7_0.sav\x58\x05\0\0", 16) + record +
                                 std::string("\x0bSave7_1.sav\x16\0\0\0", 16) + log +
                                 std::string("\x0bSave7_2.sav\x0b\0\0\0", 16) + flags;
    EXPECT_EQ(container, expected);
    EXPECT_EQ(QSaveSystem::DecodeContainer(container), (std::vector<std::string>{record, log, flags}));

    const std::string path = dir.Str() + "Saves/Save7.svx";
    ASSERT_TRUE(QSaveSystem::WriteSlotArchive(path, 7, slot));
    EXPECT_EQ(plat::ListZipMembers(path), std::vector<std::string>{"Save7.mvx"});
    EXPECT_EQ(plat::ReadZipMember(path, "Save7.mvx", 1 << 20), container);
}

TEST_F(SaveSystem, ADamagedArchiveLeavesTheSlotEmptyAndTheFileAsItWas) {
    TSaveSlot good = QSaveSystem::NewGameState();
    good.ScriptLog = {"SCRIPTHOTSPOTACTIVE_3_TRUE"};
    const std::string goodPath = dir.Str() + "good.svx";
    ASSERT_TRUE(QSaveSystem::WriteSlotArchive(goodPath, 4, good));
    // The sound archive is made outside the Saves folder, so it never counts as a slot and only
    // supplies bytes for the damaged ones.
    const std::string archive = *plat::ReadFileBytes(goodPath);
    const std::string container = QSaveSystem::EncodeContainer(4, good);
    // Wraps the given bytes in a well-formed zip, so that the reader gets past the archive and
    // meets the fault in the member's name or in the container.
    auto zipOf = [&](const std::string& member, const std::string& bytes) {
        const std::string path = dir.Str() + "made.svx";
        EXPECT_TRUE(plat::WriteZip(path, {{member, bytes}}));
        return *plat::ReadFileBytes(path);
    };
    // The cuts follow the layout. At 900 bytes the first head promises 1368 but only 884 follow
    // it. The two-member case ends right after the log, whose one line is 26 characters plus the
    // line end, 28 bytes. The short record is a whole member that holds just "xx".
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
        // Asking whether the slot is in use reads the file again, which is why the sound game
        // planted above must be gone afterwards.
        EXPECT_FALSE(QSaveSystem::SaveSystem_SlotInUse(4)) << c.Case;
        EXPECT_FALSE(Slot(4).Used) << c.Case;
        EXPECT_TRUE(Slot(4).ScriptLog.empty()) << c.Case;
        EXPECT_TRUE(warnings.Contains(file)) << c.Case << ": the message names the file";
        EXPECT_TRUE(warnings.Contains(c.Message)) << c.Case;
        EXPECT_EQ(dir.Read("Saves/Save4.svx"), c.Bytes) << c.Case << ": the file stays as it was";
    }
}

TEST_F(SaveSystem, AMissingSlotIsEmptyAndAMissingNewGameStateIsReportedAndBuiltIn) {
    // Filled beforehand, so the check below shows that reading a missing file empties the slot and
    // does not keep what was in memory.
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
    // With no file for slot 10 the built-in state takes its place, so a new game can still start;
    // the two are compared by their encoded records.
    EXPECT_EQ(QSaveSystem::EncodeRecord(Slot(10)), QSaveSystem::EncodeRecord(QSaveSystem::NewGameState()));
    EXPECT_TRUE(SaveFolder().empty()) << "reading creates no file";
}

// A damaged slot is found before anything of the running game changes, is reported once and
// shown to the player; the game goes on as it was.
TEST_F(SaveSystem, LoadingADamagedSlotLeavesTheGameAsItWas) {
    dir.Write("Saves/Save0.svx", "garbage");
    QItems::Items_AddToBar(2, 255);
    rm::ScriptStateList = {"SCRIPTHOTSPOTACTIVE_3_TRUE"};
    rm::GameFlags[7] = true;
    Queue({"PROC_WEITERSPIELEN"});
    int resets = 0;
    // The third hook is the one called to reset the puzzles; counting its calls shows whether a
    // load got as far as changing the game.
    QActionScripts::SetContentHooks({{}, {}, [&resets] { ++resets; }});
    testsupport::CapturedWarnings warnings;
    EXPECT_FALSE(QSaveSystem::SaveSystem_LoadSlot(0));
    EXPECT_EQ(resets, 0) << "no puzzle was reset";
    EXPECT_EQ(Queued(), std::vector<std::string>{"PROC_WEITERSPIELEN"});
    EXPECT_EQ(rm::Items.ItemList[2].BarSlot, 0);
    EXPECT_EQ(rm::ScriptStateList, TStringList{"SCRIPTHOTSPOTACTIVE_3_TRUE"});
    EXPECT_TRUE(rm::GameFlags[7]);
    EXPECT_TRUE(QGUISmall::GUISmallState.Open);
    EXPECT_EQ(QGUISmall::GUISmallState.Message, QSaveSystem::LoadFailedText);
    // The message window is global and stays open until something closes it, so it is closed here
    // before the test goes on.
    QGUISmall::GUISmallState.Open = false;

    // Read again before every screen: the same damage is not reported again.
    for (int i = 0; i < 3; ++i)
        QSaveSystem::ReadSaveState(0);
    // The failed load and the three reads that follow it all meet the same damage, yet only one
    // warning may name the file.
    EXPECT_EQ(
        std::count_if(warnings.Lines().begin(), warnings.Lines().end(),
                      [](const std::string& line) { return line.find("Save0.svx") != std::string::npos; }),
        1);

    // A sound slot loads, and the reload resets every puzzle through the content's hook.
    rm::HeroDirection = 4;
    QSaveSystem::SaveSystem_CaptureState(1);
    ASSERT_TRUE(QSaveSystem::SaveSystem_WriteSlot(1));
    EXPECT_TRUE(QSaveSystem::SaveSystem_LoadSlot(1));
    EXPECT_EQ(resets, 1);
    // The reset hook refers to the local counter, so it has to be removed before this function
    // returns; a later load would otherwise write to a variable that no longer exists.
    QActionScripts::SetContentHooks({});
}

// Every value of a record is checked before it is used: the slot then counts as damaged.
TEST_F(SaveSystem, AValueOutOfRangeMakesTheSlotDamaged) {
    rm::HeroX = 100;
    rm::HeroY = 200;
    rm::HeroDirection = 3;
    rm::CurrentScene = 1;
    QSaveSystem::SaveSystem_CaptureState(6);
    const TSaveSlot good = Slot(6);
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    // A case changes either the slot before encoding or the encoded bytes. The byte form is for
    // values a bool cannot hold, such as 7 for the used mark at offset 0 or 2 for item 4's
    // in-inventory mark at 144 + 96 + 4 = 244.
    const struct {
        const char* Case;
        std::function<void(TSaveSlot&)> Change;
        std::function<void(std::string&)> Bytes; // applied to the record's bytes
    } cases[] = {
        {"scene 2147483647", [](TSaveSlot& s) { s.SceneIndex = 2147483647; }, {}},
        {"scene -1", [](TSaveSlot& s) { s.SceneIndex = -1; }, {}},
        {"date NaN", [&](TSaveSlot& s) { s.DateTime = nan; }, {}},
        {"time infinite", [&](TSaveSlot& s) { s.TimeOfDay = inf; }, {}},
        {"direction 9", [](TSaveSlot& s) { s.HeroDirection = 9; }, {}},
        {"hero far away", [](TSaveSlot& s) { s.HeroX = -2000000000; }, {}},
        {"flag 2", [](TSaveSlot& s) { s.GameFlags[5] = 2; }, {}},
        {"item number 0", [](TSaveSlot& s) { s.SavedItems[3].ItemNumber = 0; }, {}},
        {"bar place 1000", [](TSaveSlot& s) { s.SavedItems[3].BarSlot = 1000; }, {}},
        {"brightness NaN", [&](TSaveSlot& s) { s.SavedItems[50].Brightness = nan; }, {}},
        {"brightness 256", [](TSaveSlot& s) { s.SavedItems[0].Brightness = 256; }, {}},
        {"dialog flag X",
         [](TSaveSlot& s) {
             s.DialogFlags = {"1", "X"};
         },
         {}},
        {"used byte 7", {}, [](std::string& b) { b[0] = 7; }},
        {"in-inventory byte 2", {}, [](std::string& b) { b[144 + 24 * 4 + 4] = 2; }},
    };
    for (const auto& c : cases) {
        TSaveSlot bad = good;
        // Each case leaves one of its two functions empty, and calling an empty std::function
        // throws, so both are tested first.
        if (c.Change) c.Change(bad);
        std::string container = QSaveSystem::EncodeContainer(6, bad);
        if (c.Bytes) {
            // The record starts behind its 16-byte head. It is put back at the same length, so the
            // head stays right and only the changed value can make the slot count as damaged.
            std::string record = container.substr(16, 1368);
            c.Bytes(record);
            container.replace(16, 1368, record);
        }
        ASSERT_TRUE(plat::WriteZip(dir.Str() + "Saves/Save6.svx", {{"Save6.mvx", container}})) << c.Case;
        // Puts an item in the bar so that a load which began to apply the damaged slot would show:
        // the item would lose bar place 0.
        QItems::Items_AddToBar(9, 255);
        testsupport::CapturedWarnings warnings;
        EXPECT_FALSE(QSaveSystem::SaveSystem_SlotInUse(6)) << c.Case;
        EXPECT_TRUE(warnings.Contains("Save6.svx is damaged")) << c.Case;
        EXPECT_EQ(MainForm.SavedSceneIndex(6), -1) << c.Case << ": no preview of a scene out of range";
        EXPECT_FALSE(QSaveSystem::SaveSystem_LoadSlot(6)) << c.Case;
        EXPECT_EQ(rm::Items.ItemList[9].BarSlot, 0) << c.Case << ": the running game is not touched";
        QGUISmall::GUISmallState.Open = false;
    }

    // The game itself never writes what it would refuse to read.
    rm::HeroDirection = 0;
    rm::HeroY = -50000;
    rm::Items.ItemList[7].Brightness = nan;
    rm::Items.ItemList[8].BarSlot = 777;
    // The NaN set above would be refused in a record, as the cases show. The slot still reads back
    // as in use, so such values are replaced before they reach the file.
    QSaveSystem::SaveSystem_CaptureState(6);
    ASSERT_TRUE(QSaveSystem::SaveSystem_WriteSlot(6));
    EXPECT_TRUE(QSaveSystem::SaveSystem_SlotInUse(6));
}

// Only lines the log could have taken are replayed: a logged save, scene change or procedure
// does nothing while a game loads.
TEST_F(SaveSystem, TheReplayRunsOnlyWhatTheLogCouldHold) {
    TSaveSlot& slot = Slot(2);
    slot = QSaveSystem::NewGameState();
    slot.SceneIndex = 1;
    // Only the SCRIPT lines pass. With LOADSCENE_1 dropped, the two equal lines stand next to each
    // other, and the second is skipped as a repeat, leaving one line in the log.
    slot.ScriptLog = {"WRITESAVESTATE_1", "PROC_BEENDEN", "SCRIPTHOTSPOTACTIVE_3_TRUE", "LOADSCENE_1",
                      "SCRIPTHOTSPOTACTIVE_3_TRUE"};
    ASSERT_TRUE(QSaveSystem::WriteSlotArchive(dir.Str() + "Saves/Save2.svx", 2, slot));
    EXPECT_TRUE(QSaveSystem::SaveSystem_LoadSlot(2));
    EXPECT_FALSE(dir.Exists("Saves/Save1.svx")) << "the logged save was not run";
    EXPECT_TRUE(calls.empty()) << "the procedure was not run";
    EXPECT_EQ(rm::ScriptStateList, TStringList{"SCRIPTHOTSPOTACTIVE_3_TRUE"});
    EXPECT_EQ(s.SGQHotspot.Cell(6, 2), "TRUE");
    // The scene comes from the slot's index 1, which gives LOADSCENE_2; had the logged line been
    // run or queued, LOADSCENE_1 could appear.
    EXPECT_EQ(Queued()[1], "LOADSCENE_2");
}

// A save archive that unpacks to far more than a save is refused without taking the memory,
// and the container reader never looks past the three members it needs.
TEST_F(SaveSystem, ABombOrAnOverlongContainerIsRefusedUnread) {
    // 32 MiB of one letter pack into less than 100000 bytes, so the size of the file on disk says
    // nothing; the limit of 1048576 applies to the unpacked size.
    ASSERT_TRUE(plat::WriteZip(dir.Str() + "Saves/Save3.svx", {{"Save3.mvx", std::string(32 << 20, 'x')}}));
    EXPECT_LT(dir.Read("Saves/Save3.svx").size(), 100000u);
    testsupport::CapturedWarnings warnings;
    EXPECT_FALSE(QSaveSystem::SaveSystem_SlotInUse(3));
    EXPECT_TRUE(warnings.Contains("larger than 1048576 bytes"));

    TSaveSlot good = QSaveSystem::NewGameState();
    const std::string container = QSaveSystem::EncodeContainer(3, good);
    // A fourth member that claims 2 GB: nothing reads it.
    const std::string overlong = container + std::string("\x0bSave3_3.sav\xff\xff\xff\x7f", 16);
    EXPECT_EQ(QSaveSystem::DecodeContainer(overlong)->size(), 3u);
    ASSERT_TRUE(plat::WriteZip(dir.Str() + "Saves/Save3.svx", {{"Save3.mvx", overlong}}));
    EXPECT_TRUE(QSaveSystem::SaveSystem_SlotInUse(3));
}

// An interrupted write leaves "Save"n".svx.tmp<pid>" behind; the next start removes exactly
// those of processes that no longer run.
TEST_F(SaveSystem, LeftoverTemporaryFilesAreRemovedAtStart) {
    const std::string running = "Save1.svx.tmp" + std::to_string(::getpid());
    // Only the first two names are leftovers to remove: a slot number, ".svx.tmp" and a process id
    // above the highest Linux gives out. The file with this test's own id belongs to a running
    // process, and the others lack a slot number or the ending.
    for (const std::string& name :
         std::vector<std::string>{"Save2.svx.tmp999999999", "Save10.svx.tmp999999998", running, "Save2.svx",
                                  "notes.tmp", "Save.svx.tmp1", "Save2.mvx", "SaveX.svx.tmp1"})
        dir.Write("Saves/" + name, "x");
    dir.Write("Saves/Save3.svx.tmp999999997/inside", "a folder is no leftover of ours");
    testsupport::CapturedWarnings warnings;
    QSaveSystem::InitialiseSaveSystem();
    EXPECT_EQ(SaveFolder(),
              (std::vector<std::string>{"Save.svx.tmp1", running, "Save2.mvx", "Save2.svx",
                                        "Save3.svx.tmp999999997", "SaveX.svx.tmp1", "notes.tmp"}))
        << "a write in progress stays";
    EXPECT_TRUE(warnings.Contains("Save2.svx"));
}

// A writer killed at any moment leaves the slot as one complete version, old or new.
TEST_F(SaveSystem, AWriterKilledAtAnyMomentLeavesOneCompleteVersion) {
    rm::HeroDirection = 1;
    rm::HeroX = 0;
    QSaveSystem::SaveSystem_CaptureState(5);
    ASSERT_TRUE(QSaveSystem::SaveSystem_WriteSlot(5));
    // A fixed seed gives the same series of waits in each run, between 2 and 60 milliseconds, so
    // the kills fall at varied moments of a write.
    std::mt19937 random(42);
    int versionsSeen = 0, lastX = 0;
    for (int round = 0; round < 25; ++round) {
        // The child has its own copy of memory, so its changes reach the parent only through the
        // file. It never leaves its loop and thus never runs the rest of the test.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Rewrites the slot with ever new versions until it is killed; a long log makes
            // each write take a while.
            TSaveSlot& slot = Slot(5);
            slot.ScriptLog.assign(2000, "SCRIPTHOTSPOTTEXT_2_" + std::string(200, 'a'));
            for (int x = 1;; ++x) {
                slot.HeroX = x % 10000;
                QSaveSystem::WriteSlotArchive(plat::Resolve(QSaveSystem::SlotFileName(5)), 5, slot);
            }
        }
        ::usleep(std::uniform_int_distribution<int>(2000, 60000)(random));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // The child has been waited for, so nobody is writing now. The file is read into a fresh
        // slot, and what the parent still has in memory cannot hide a failure.
        TSaveSlot read;
        std::string error;
        ASSERT_TRUE(
            QSaveSystem::ReadSlotArchive(plat::Resolve(QSaveSystem::SlotFileName(5)), 5, read, &error))
            << "round " << round << ": " << error;
        // The first save has an empty log and the child's versions have 2000 lines; any other
        // count would mean a mixture of two versions.
        EXPECT_TRUE(read.ScriptLog.empty() || read.ScriptLog.size() == 2000u) << "round " << round;
        // Counts the rounds that found another HeroX than the round before. The first save has 0,
        // so a count above zero proves that a child finished at least one write.
        if (read.HeroX != lastX) ++versionsSeen;
        lastX = read.HeroX;
    }
    EXPECT_GT(versionsSeen, 0) << "the writer got through at least once";
    // What the killed writers left is cleared away as at the next start.
    QSaveSystem::RemoveLeftoverTempFiles();
    // Each writer was waited for after its kill, so its process id no longer runs and its
    // temporary file counts as a leftover.
    for (const std::string& name : SaveFolder())
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

TEST_F(SaveSystem, TheNewGameSlotIsNeverWritten) {
    const std::string shipped = dir.Write("Saves/Save10.svx", "the shipped state");
    rm::HeroX = 77;
    QSaveSystem::SaveSystem_CaptureState(10);
    testsupport::CapturedWarnings warnings;
    // Writing is tried both directly and through a queued script line, since both ways must leave
    // the shipped file alone.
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
    // Writing a file inside it turns the temporary name into a folder. The save cannot create its
    // temporary file there, and so fails before the old archive is replaced.
    dir.Write(temp + "/blocker", "x");
    rm::HeroX = 200;
    QSaveSystem::SaveSystem_CaptureState(2);
    {
        testsupport::CapturedWarnings warnings;
        EXPECT_FALSE(QSaveSystem::SaveSystem_WriteSlot(2));
        EXPECT_TRUE(warnings.Contains("Save2.svx")) << "the failure is reported";
        EXPECT_TRUE(QGUISmall::GUISmallState.Open) << "and shown to the player";
        EXPECT_EQ(QGUISmall::GUISmallState.Message, "Spielstand konnte nicht gespeichert werden.");
        // The capture had already put 200 into the slot. After the failed write it must hold 100
        // again, or the game would show a save that is not on disk.
        EXPECT_EQ(Slot(2).HeroX, 100) << "the slot in memory is what the file holds";
        QGUISmall::GUISmallState.Open = false;
    }
    EXPECT_EQ(dir.Read("Saves/Save2.svx"), saved);
    QSaveSystem::ReadSaveState(2);
    EXPECT_EQ(Slot(2).HeroX, 100);

    // The next write that can complete replaces the save.
    std::filesystem::remove_all(dir.Path() / temp);
    // With the blocking folder gone the same slot can be written again, so one failure does not
    // stop later saves.
    rm::HeroX = 300;
    QSaveSystem::SaveSystem_CaptureState(2);
    QSaveSystem::SaveSystem_WriteSlot(2);
    QSaveSystem::ReadSaveState(2);
    EXPECT_EQ(Slot(2).HeroX, 300);
}

TEST_F(SaveSystem, AMissingSaveFolderIsCreatedByTheFirstWrite) {
    // Takes away the folder that SetUp made, so the write has to create it before it can place the
    // archive.
    std::filesystem::remove_all(dir.Path() / "Saves");
    rm::HeroDirection = 2;
    QSaveSystem::SaveSystem_CaptureState(0);
    EXPECT_TRUE(QSaveSystem::SaveSystem_WriteSlot(0));
    EXPECT_EQ(SaveFolder(), std::vector<std::string>{"Save0.svx"});
    EXPECT_TRUE(QSaveSystem::SaveSystem_SlotInUse(0));
}

} // namespace
