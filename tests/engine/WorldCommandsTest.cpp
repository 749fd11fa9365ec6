/*
 * Runs script commands that change the world and checks the live state, the project grids or both.
 * LiveState tests work on fresh items, objects and volumes; WorldTables tests also load the mini
 * project, because SCRIPT commands rewrite its rows. Most tests call Execute, which runs a line at
 * once and skips the queue. The last test goes through the queue instead, then replays the
 * recorded log on fresh tables and expects the same world.
 */
#include "ScriptFixture.h"

#include "engine/QItems.h"
#include "engine/QSound.h"

namespace {

using V = std::vector<std::string>;
using Table = std::vector<std::vector<std::string>>;
// Marks an item without a place in the bar. A separate value is needed because negative slots such
// as -1 and -2 are real places scrolled off to the left.
constexpr int N = QItems::NotInBar;

using LiveState = ScriptFixture;

// Slots 0 to 7 are the visible ones, and the slots in use stay without gaps. Hiding pulls items
// from the right to close the gap, or from the left if nothing waits on the right. With -1 to 7 in
// use, hiding slot 7 moves the rest up by one. A new item never lands beyond slot 7: with 0 to 8
// in use it would be ninth, so all others move down by two and it takes 7.
TEST_F(LiveState, ItemBarStaysContiguous) {
    const struct {
        const char* Name;
        std::vector<int> Before; // BarSlot of items 0, 1, ...
        const char* Line;
        std::vector<int> After;
    } cases[] = {
        {"hide in the middle", {0, 1, 2}, "ITEMHIDE_1", {0, N, 1}},
        {"hide the eighth with one scrolled off",
         {0, 1, 2, 3, 4, 5, 6, 7, -1},
         "ITEMHIDE_7",
         {1, 2, 3, 4, 5, 6, 7, N, 0}},
        {"hide the one scrolled off to the left",
         {-1, 0, 1, 2, 3, 4, 5, 6, 7},
         "ITEMHIDE_0",
         {N, 0, 1, 2, 3, 4, 5, 6, 7}},
        {"hide with one scrolled off to the right",
         {0, 1, 2, 3, 4, 5, 6, 7, 8},
         "ITEMHIDE_3",
         {0, 1, 2, N, 3, 4, 5, 6, 7}},
        {"hide an item not in the bar", {0, 1, 2, 3, 4, 5, 6, 7, 8, N}, "ITEMHIDE_9",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, N}},
        {"first item", {N, N}, "ITEMBRIGHTNESS_1_255", {N, 0}},
        {"a ninth item scrolls the bar",
         {0, 1, 2, 3, 4, 5, 6, 7, N},
         "ITEMBRIGHTNESS_8_255",
         {-1, 0, 1, 2, 3, 4, 5, 6, 7}},
        {"a tenth item lands on the last slot",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, N},
         "ITEMBRIGHTNESS_9_255",
         {-2, -1, 0, 1, 2, 3, 4, 5, 6, 7}},
        {"an item already in the bar keeps its slot", {0, 1, 2}, "ITEMBRIGHTNESS_1_255", {0, 1, 2}},
        {"show gives no slot", {0, N}, "ITEMSHOW_1", {0, N}},
    };
    for (const auto& c : cases) {
        rm::Items = TQItems{};
        for (std::size_t i = 0; i < c.Before.size(); ++i) {
            rm::Items.ItemList[i].BarSlot = c.Before[i];
            // Both fields have to agree at the start, since an item with a slot is also in the
            // inventory.
            rm::Items.ItemList[i].InInventory = c.Before[i] != N;
        }
        Execute(c.Line);
        std::vector<int> after;
        for (std::size_t i = 0; i < c.After.size(); ++i)
            after.push_back(rm::Items.ItemList[i].BarSlot);
        EXPECT_EQ(after, c.After) << c.Name;
        // The item number is read back from the command itself, so ITEMHIDE_7 checks item 7
        // without another column in the table.
        const TScriptLine line = QActionScripts::ParseScriptLine(c.Line);
        const TQItem& item = rm::Items.ItemList[static_cast<std::size_t>(line.Int(1))];
        // ITEMSHOW puts an item into the inventory without giving it a slot, so this can be true
        // while BarSlot is still N.
        EXPECT_EQ(item.InInventory, line.Keyword != "ITEMHIDE") << c.Name;
        if (line.Keyword == "ITEMBRIGHTNESS") {
            EXPECT_EQ(item.BrightnessTarget, 255.0) << c.Name;
        }
    }
}

TEST_F(LiveState, UnpickDropsTheHeldItem) {
    rm::Items.HeldItem = 5;
    Execute("ITEMUNPICK_");
    // -1 stands for an empty hand, because 0 is a valid item number.
    EXPECT_EQ(rm::Items.HeldItem, -1);
}

// Items are numbered from 0, but use entries and script lines from 1: 4_2_15 writes ItemList[4],
// entry index 1, script index 14. The text after the numbers is kept whole, with its spaces and
// underscores.
TEST_F(LiveState, UseEntriesAreWrittenAndCleared) {
    Execute("SCRIPTITEMSUSEABLEHOTSPOTHOTPOTNR_4_2_170");
    Execute("SCRIPTITEMSUSEABLEHOTSPOTMOUSEOVERTEXT_4_2_Wirf das Foto");
    Execute("SCRIPTITEMSUSEABLEHOTSPOTBENUTZEN_4_2_1_ITEMUNPICK_");
    Execute("SCRIPTITEMSUSEABLEHOTSPOTBENUTZEN_4_2_15_SPEAK_Weg damit_NULL_1000_6000");
    // Fills the neighbouring entry, so the clear below can be seen to touch entry 2 alone.
    Execute("SCRIPTITEMSUSEABLEHOTSPOTHOTPOTNR_4_1_100");
    // A reference, so the checks after the clear read the live entry and not a copy.
    const TUsable_HotSpot& entry = rm::Items.ItemList[4].UsableHotSpots[1];
    EXPECT_EQ(entry.HotSpotNr, 170);
    EXPECT_EQ(entry.UseText, "Wirf das Foto");
    EXPECT_EQ(entry.Script[0], "ITEMUNPICK_");
    EXPECT_EQ(entry.Script[14], "SPEAK_Weg damit_NULL_1000_6000");

    Execute("SCRIPTITEMSUSEABLEHOTSPOTCLEAR_4_2");
    EXPECT_EQ(entry.HotSpotNr, -1);
    EXPECT_EQ(entry.UseText, "");
    EXPECT_EQ(entry.Script, TScriptSequenceArray{});
    EXPECT_EQ(rm::Items.ItemList[4].UsableHotSpots[0].HotSpotNr, 100) << "other entries stay";
}

TEST_F(LiveState, LiveObjectsShowHideAndFade) {
    TObjectAnimation& cat = rm::SceneObjects[2];
    // The object takes its place from the first point. Its 100 and 20 fit the X range of 100 to
    // 119 accepted below, and its 400 and 0 the exact Y.
    cat.WaypointsGiven = {"100,400,20,0", "600,420,0,0"};
    cat.Frame = 5;
    Execute("OBJECTSHOW_2");
    EXPECT_TRUE(cat.Visible);
    EXPECT_EQ(cat.Frame, 0) << "showing restarts the animation";
    EXPECT_GE(cat.X, 100);
    EXPECT_LT(cat.X, 120);
    EXPECT_EQ(cat.Y, 400);
    // Showing sets the mover's position along with the drawn one; otherwise the next movement
    // would start from the old place.
    EXPECT_EQ(cat.PosX, cat.X);

    cat.Frame = 3;
    Execute("OBJECTHIDE_2");
    EXPECT_FALSE(cat.Visible);
    EXPECT_EQ(cat.Frame, 0);

    // Setting a brightness also makes the object visible, with no OBJECTSHOW before it.
    Execute("OBJECTBRIGHTNESS_3_128");
    EXPECT_TRUE(rm::SceneObjects[3].Visible);
    EXPECT_EQ(rm::SceneObjects[3].BrightnessTarget, 128.0);

    testsupport::CapturedWarnings warnings;
    // A way point that can't be read is reported by its text. The object is still shown, but stays
    // where it was, at X 7.
    rm::SceneObjects[4].WaypointsGiven = {"100,x"};
    rm::SceneObjects[4].X = 7;
    Execute("OBJECTSHOW_4");
    EXPECT_TRUE(rm::SceneObjects[4].Visible);
    EXPECT_EQ(rm::SceneObjects[4].X, 7);
    EXPECT_TRUE(warnings.Contains("100,x"));
}

// The steps build on each other. REDUCESOUNDS_ first saves the current volumes and then sets a
// third of them, rounded down: 255 gives 85, 150 gives 50 and 100 gives 33. SETVOLUMEMUSIC_
// changes only the current value, so the saved 255 stays until the next reduce saves 100.
// NORMALIZESOUNDS_ brings the saved values back.
TEST_F(LiveState, SoundCommandsSetTheVolumes) {
    QSound::MusicVolume = 255;
    QSound::AmbienceVolume = 150;
    const struct {
        const char* Line;
        int Music, Ambience, SavedMusic, SavedAmbience;
    } steps[] = {
        {"REDUCESOUNDS_", 85, 50, 255, 150},        {"NORMALIZESOUNDS_", 255, 150, 255, 150},
        {"SETVOLUMEMUSIC_100", 100, 150, 255, 150}, {"REDUCESOUNDS_", 33, 50, 100, 150},
        {"MAXAMBIENCESOUND_", 33, 150, 100, 150},   {"NORMALIZESOUNDS_", 100, 150, 100, 150},
    };
    for (const auto& s : steps) {
        Execute(s.Line);
        EXPECT_EQ((std::vector<int>{QSound::MusicVolume, QSound::AmbienceVolume, QSound::SavedMusicVolume,
                                    QSound::SavedAmbienceVolume}),
                  (std::vector<int>{s.Music, s.Ambience, s.SavedMusic, s.SavedAmbience}))
            << s.Line;
    }
    Execute("SETVOLUMEOTHERSOUND_20");
    Execute("SETMIXERFADERMSEC_10");
    EXPECT_EQ(QSound::OtherVolume, 20);
    EXPECT_EQ(rm::MixerFaderMSec, 10);
    // ResetWorld does not touch the volumes, so they are put back by hand for the tests that
    // follow.
    QSound::MusicVolume = 255;
    QSound::AmbienceVolume = 150;
    QSound::OtherVolume = 255;
}

using WorldTables = ProjectFixture;

// Scene numbers in commands count from 1 and CurrentScene from 0. The grid row changes in either
// case, but SceneObjects holds only the scene on show, so a command for another scene must leave
// it alone.
TEST_F(WorldTables, ScriptObjectHideChangesTheLiveObjectOnlyInItsScene) {
    rm::SceneObjects[1].Visible = true;
    rm::SceneObjects[2].Visible = true;

    rm::CurrentScene = 0; // scene 1 is shown
    Execute("SCRIPTOBJECTHIDE_1_2");
    EXPECT_EQ(s.SGQObject.Cell(10, 1), "FALSE");
    EXPECT_FALSE(rm::SceneObjects[2].Visible);

    rm::CurrentScene = 1; // scene 2 is shown: only the table changes
    Execute("SCRIPTOBJECTHIDE_1_1");
    EXPECT_EQ(s.SGQObject.Cell(10, 0), "FALSE");
    EXPECT_TRUE(rm::SceneObjects[1].Visible);
    Execute("SCRIPTOBJECTSHOW_1_2");
    EXPECT_EQ(s.SGQObject.Cell(10, 1), "TRUE");
    // Still hidden from the first command, though the table now says TRUE.
    EXPECT_FALSE(rm::SceneObjects[2].Visible);
}

// Object 2 of scene 1 is row 1, with X and Y in columns 5 and 6. The minus sign belongs to the
// number, so -20 arrives as a negative Y.
TEST_F(WorldTables, ScriptObjectPositionMovesRowAndLiveObject) {
    rm::SceneObjects[2].PosX = 5;
    Execute("SCRIPTOBJECTPOSITION_1_2_10_-20");
    EXPECT_EQ(s.SGQObject.Cell(5, 1), "10");
    EXPECT_EQ(s.SGQObject.Cell(6, 1), "-20");
    EXPECT_EQ(rm::SceneObjects[2].X, 10);
    EXPECT_EQ(rm::SceneObjects[2].Y, -20);
    // OBJECTSHOW sets PosX as well; this command leaves it at 5.
    EXPECT_EQ(rm::SceneObjects[2].PosX, 5.0) << "the mover's position stays";
}

// Hot spot numbers count from 1, so hot spot 3 is row 2. Any value but TRUE is stored as FALSE, as
// "yes" shows. Hot spot 99 has no row and changes no cell, yet the hover text is still cleared.
TEST_F(WorldTables, HotSpotCommandsChangeTheirRowsAndClearTheText) {
    const Table before = Rows(s.SGQHotspot);
    const struct {
        const char* Line;
        int Row;
        std::vector<std::pair<int, std::string>> Cells;
    } cases[] = {
        {"SCRIPTHOTSPOTACTIVE_3_TRUE", 2, {{6, "TRUE"}}},
        {"HOTSPOTACTIVE_3_yes", 2, {{6, "FALSE"}}},
        {"SCRIPTHOTSPOTTEXT_2_Alte Werkbank", 1, {{1, "Alte Werkbank"}}},
        {"SCRIPTHOTSPOTMENUNONE_5", 4, {{2, "EXITUP"}, {3, "NONE"}, {4, "ACTION"}}},
        {"SCRIPTHOTSPOTACTIVE_99_TRUE", -1, {}},
    };
    for (const auto& c : cases) {
        // Reloads the tables for each case, so every command is compared with the same starting
        // rows.
        FillTables();
        Table expected = before;
        for (const auto& [col, value] : c.Cells)
            expected[static_cast<std::size_t>(c.Row)][col] = value;
        rm::MouseOverText = "Werkbank";
        Execute(c.Line);
        // Compares the whole grid, so a change to a neighbouring row or column fails as well.
        EXPECT_EQ(Rows(s.SGQHotspot), expected) << c.Line;
        EXPECT_EQ(rm::MouseOverText, "") << c.Line;
    }
}

// The action is the text behind the hot spot number, not rebuilt from its fields. SPEAK__NULL_1000
// therefore keeps its empty field, and names keep their spaces and case.
TEST_F(WorldTables, AddedActionsKeepTheRestOfTheLineAsWritten) {
    const int rows = s.SGQActionList.RowCount();
    const struct {
        const char* Line;
        V Row;
    } cases[] = {
        {"SCRIPTADDHOTSPOTREDEN_5_TURNSPEAK_Na, Wirt?_wirt 01.ogg_1500_6000",
         {"HOTSPOT", "5", "REDEN", "TURNSPEAK_Na, Wirt?_wirt 01.ogg_1500_6000"}},
        {"SCRIPTADDHOTSPOTCLICK_3_HIDEPLAYER_", {"HOTSPOT", "3", "CLICK", "HIDEPLAYER_"}},
        {"SCRIPTADDHOTSPOTUNTERSUCHEN_3_SPEAK__NULL_1000",
         {"HOTSPOT", "3", "UNTERSUCHEN", "SPEAK__NULL_1000"}},
    };
    for (const auto& c : cases) {
        Execute(c.Line);
        EXPECT_EQ(Row(s.SGQActionList, s.SGQActionList.RowCount() - 1), c.Row) << c.Line;
    }
    EXPECT_EQ(s.SGQActionList.RowCount(), rows + 3);

    testsupport::CapturedWarnings warnings;
    // With or without the last underscore there is no action to store, so each line gives a
    // warning and no row.
    Execute("SCRIPTADDHOTSPOTCLICK_3");
    Execute("SCRIPTADDHOTSPOTCLICK_3_");
    EXPECT_EQ(s.SGQActionList.RowCount(), rows + 3);
    EXPECT_EQ(warnings.Lines().size(), 2u);

    // An empty table's one blank row takes the first action.
    TStorageForm::ClearStringGrid(s.SGQActionList);
    // Clearing leaves a single column as well, so the width of an action row is set again first.
    s.SGQActionList.SetColCount(4);
    Execute("SCRIPTADDHOTSPOTCLICK_7_WALKTO_1_2");
    EXPECT_EQ(Rows(s.SGQActionList), (Table{{"HOTSPOT", "7", "CLICK", "WALKTO_1_2"}}));
}

// Deleting empties cells instead of removing rows, so the numbers of all later rows stay valid.
TEST_F(WorldTables, DeleteBlanksEveryMatchingRowAndKeepsTheRows) {
    const Table before = Rows(s.SGQActionList);
    Table expected = before;
    int blanked = 0;
    for (auto& row : expected) {
        if (row[0] == "HOTSPOT" && row[1] == "2" && row[2] == "CLICK") {
            row.assign(row.size(), "");
            ++blanked;
        }
    }
    // Guards the test itself: if the fixture had no such rows, the comparison below would pass
    // without testing anything. The five are the CLICK lines of hot spot 2.
    ASSERT_EQ(blanked, 5);
    Execute("SCRIPTDELETEHOTSPOTCLICK_2");
    EXPECT_EQ(Rows(s.SGQActionList), expected);

    Execute("SCRIPTDELETEHOTSPOTCLICK_3"); // hot spot 3 has no click rows
    EXPECT_EQ(Rows(s.SGQActionList), expected);

    // The blanked rows are not filled again. Only the single blank row of an empty table is
    // reused.
    Execute("SCRIPTADDHOTSPOTCLICK_2_WALKTO_1_2");
    EXPECT_EQ(s.SGQActionList.RowCount(), static_cast<int>(before.size()) + 1) << "added behind the last row";
}

// The log is the only record of these changes in a saved game: executing it again on fresh
// tables must give the same world.
TEST_F(WorldTables, ReplayingTheLogRebuildsTheSameState) {
    // Mixes commands that change the world with waits, blocks and a procedure call, which have no
    // place in a replay. Hot spot 3 is switched TRUE, FALSE, TRUE, so the replay must keep the
    // order, and the repeated puzzle line tests the skipping of duplicates.
    Queue({"SCRIPTOBJECTHIDE_1_1",
           "SCRIPTOBJECTSHOW_1_4",
           "SLEEP_10",
           "SCRIPTOBJECTPOSITION_1_2_333_224",
           "SCRIPTOBJECTSHOW_2_1",
           "SCRIPTHOTSPOTACTIVE_3_TRUE",
           "SCRIPTHOTSPOTTEXT_2_Alte Werkbank",
           "SCRIPTHOTSPOTMENUNONE_5",
           "STARTBLOCK_",
           "SCRIPTDELETEHOTSPOTCLICK_2",
           "SCRIPTADDHOTSPOTCLICK_2_TURNSPEAK_Sie klemmt._NULL_1200_6000",
           "SCRIPTADDHOTSPOTCLICK_2_HIDEPLAYER_",
           "ENDBLOCK_",
           "SCRIPTADDHOTSPOTREDEN_5_DIALOG_1_20",
           "ITEMBRIGHTNESS_27_255",
           "SCRIPTITEMSUSEABLEHOTSPOTHOTPOTNR_27_1_181",
           "SCRIPTITEMSUSEABLEHOTSPOTMOUSEOVERTEXT_27_1_Gieße Wasser",
           "SCRIPTITEMSUSEABLEHOTSPOTBENUTZEN_27_1_1_ITEMUNPICK_",
           "SCRIPTITEMSUSEABLEHOTSPOTBENUTZEN_27_1_2_SCRIPTRIDDLEDECISION_31_5",
           "SCRIPTITEMSUSEABLEHOTSPOTHOTPOTNR_2_1_170",
           "SCRIPTITEMSUSEABLEHOTSPOTCLEAR_2_1",
           "PROC_CREDITS",
           "SCRIPTRIDDLEDECISION_31_5",
           "SCRIPTRIDDLEDECISION_31_5",
           "SCRIPTHOTSPOTACTIVE_3_FALSE",
           "SCRIPTHOTSPOTACTIVE_3_TRUE"});
    RunUntilIdle();

    // The state compared before and after the replay. Bar slots, brightness and inventory flags
    // are not in it, so a difference there would go unnoticed.
    struct World {
        Table Objects, HotSpots, Actions;
        std::vector<std::string> UseEntries;
        std::vector<std::string> LiveObjects;
        bool operator==(const World&) const = default;
    };
    auto capture = [this] {
        World w{Rows(s.SGQObject), Rows(s.SGQHotspot), Rows(s.SGQActionList), {}, {}};
        // Walks all items and entries, not just 27 and 2, so a write to a wrong item also shows
        // up.
        for (const auto& item : rm::Items.ItemList)
            for (const auto& entry : item.UsableHotSpots) {
                std::string text = std::to_string(entry.HotSpotNr) + "|" + entry.UseText;
                for (const auto& line : entry.Script)
                    text += "|" + line;
                w.UseEntries.push_back(text);
            }
        // Live objects are numbered from 1; these are the six that scene 1 has in the object
        // table.
        for (int i = 1; i <= 6; ++i) {
            const auto& o = rm::SceneObjects[i];
            w.LiveObjects.push_back(std::to_string(o.Visible) + "," + std::to_string(o.X) + "," +
                                    std::to_string(o.Y));
        }
        return w;
    };
    const World original = capture();
    // A copy, because the list is cleared below before the lines are run again.
    const V log = rm::ScriptStateList;
    // Fewer than the 26 lines queued, since not every command is logged.
    ASSERT_EQ(log.size(), 20u);

    // A new game's state, then the log's lines outside the queue, as a load does.
    FillTables();
    // CurrentScene stays at scene 1, so replayed object commands for that scene reach the fresh
    // live objects too.
    rm::Items = TQItems{};
    for (auto& object : rm::SceneObjects)
        object = TObjectAnimation{};
    rm::ScriptStateList.clear();
    // Forgets the calls of the first run, so the check at the end counts only those of the replay.
    calls.clear();
    std::string previous;
    for (std::size_t i = 0; i < log.size(); ++i) {
        // Skips a line only when it equals the one just before it. The second 31_5 is left out,
        // while TRUE, FALSE, TRUE for hot spot 3 all run because each differs from its neighbour.
        if (i > 0 && log[i] == previous) continue;
        Execute(log[i]);
        previous = log[i];
    }

    EXPECT_EQ(capture(), original);
    // Execute does not count frames, so the call carries the number of the last frame of the first
    // run.
    EXPECT_EQ(calls, (std::vector<Call>{{frame, "31:5"}})) << "the puzzle gets its logged event once";
    EXPECT_TRUE(Idle()) << "the replay queues nothing of its own";
}

} // namespace
