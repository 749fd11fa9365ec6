// The lighthouse chapter's code: riddle 5 (the young woman under the jeep) and riddle 11 (the
// fight) as tables of events, the photo and the hose, the fight's two parts with their escape
// points and logged lines, the dialog row that starts the fight, and a game saved after the
// fight and loaded again.
#include "ContentFixture.h"

#include "content/QProcedure_Lorena_Battle.h"
#include "content/QProcedures.h"
#include "content/QRiddleDecision5To21.h"
#include "content/QSequence.h"
#include "engine/QSaveSystem.h"
#include "plat/paths.h"
#include "plat/strings.h"
#include "plat/textfile.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <filesystem>

namespace {

using QRiddleDecision::Riddle5;

class Lighthouse : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        Riddle5 = {};
        rm::Riddle11 = {};
    }
    static void Send(int riddle, const std::vector<std::string>& events) {
        for (const std::string& e : events)
            Execute("SCRIPTRIDDLEDECISION_" + std::to_string(riddle) + "_" + e);
    }
    // Where a line first stands in the queue; npos when it is not there.
    static size_t At(const std::string& line) {
        const auto& q = Queued();
        const auto it = std::find(q.begin(), q.end(), line);
        return it == q.end() ? std::string::npos : static_cast<size_t>(it - q.begin());
    }
    static std::string HotSpotCell(int hotSpot, int column) {
        return StorageForm.SGQHotspot.Cell(column, hotSpot - 1);
    }
};

// Each contact greets (the long greeting with the bump, or the short one on every second
// contact after the first), introduces her the first time, plays what the event brings, and
// opens her dialog group.
TEST_F(Lighthouse, YoungWomanGreetsIntroducesAndOpensHerGroup) {
    struct Case {
        const char* Name;
        std::vector<std::string> Before;
        std::string Event;
        std::vector<std::string> InOrder; // speech rows that must appear in this order
        std::vector<std::string> Absent;
        int Visits;
    };
    const std::vector<Case> cases = {
        {"first talk", {}, "1", {"R5-GL.01", "R5-GL.08", "R5-IN.01", "R5-IN.05"}, {"R5-GS.01"}, 1},
        {"second talk", {"1"}, "1", {"R5-GS.01"}, {"R5-GL.01", "R5-IN.01"}, 2},
        {"third talk", {"1", "1"}, "1", {"R5-GL.01"}, {"R5-GS.01", "R5-IN.01"}, 3},
        {"the photo as first contact", {}, "2", {"R5-GL.01", "R5-IN.01", "FOTO.01", "FOTO.14"}, {"HOSE.01"}, 1},
        {"the hose after a talk", {"1"}, "3", {"R5-GS.01", "HOSE.01", "HOSE.03"}, {"FOTO.01"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Send(5, {"0"});
        for (const std::string& e : c.Before) {
            Send(5, {e});
            ApplyWorldLines(); // the visit played to its end
        }
        Clear();
        const bool firstMeeting = Riddle5.FirstMeeting;
        Send(5, {c.Event});
        EXPECT_EQ(Riddle5.FirstMeeting, firstMeeting) << "over only once she is named, by the event beside her name";
        ASSERT_FALSE(Queued().empty());
        EXPECT_EQ(Queued().front(), "REDUCESOUNDS_");
        const std::vector<std::string> end(Queued().end() - 2, Queued().end());
        EXPECT_EQ(end, (std::vector<std::string>{"NORMALIZESOUNDS_", "DIALOG_1_79"}));
        size_t last = 0;
        for (const std::string& id : c.InOrder) {
            const size_t at = At(Say(id));
            ASSERT_NE(at, std::string::npos) << id;
            EXPECT_GE(at, last) << id;
            last = at;
        }
        for (const std::string& id : c.Absent)
            EXPECT_EQ(At(Say(id)), std::string::npos) << id;
        ApplyWorldLines();
        EXPECT_FALSE(Riddle5.FirstMeeting);
        EXPECT_EQ(Riddle5.Visits, c.Visits);
    }
    Send(5, {"0"});
    Clear();
    Send(5, {"4"});
    EXPECT_TRUE(Queued().empty()) << "an unknown event does nothing";
    EXPECT_TRUE(Riddle5.FirstMeeting);
}

// Her introduction names her and Tjark: their hot spots and every use text on them change, so
// no text calls either of them by the old description.
TEST_F(Lighthouse, HerIntroductionNamesHerAndTjark) {
    Send(5, {"1"});
    ApplyWorldLines();
    EXPECT_EQ(HotSpotCell(125, 1), "Selma");
    EXPECT_EQ(HotSpotCell(100, 1), "Tjark");
    const struct {
        int Item, Entry;
        const char* Text;
    } texts[] = {{4, 0, "Zeige Foto Tjark"},
                 {4, 1, "Zeige Foto Selma"},
                 {3, 0, "Zeige Foto Tjark"},
                 {23, 0, "Zeige Messgerät Tjark"},
                 {6, 0, "Gib Schlauch an Selma"}};
    for (const auto& t : texts)
        EXPECT_EQ(rm::Items.ItemList[static_cast<size_t>(t.Item)].UsableHotSpots[static_cast<size_t>(t.Entry)].UseText,
                  t.Text)
            << "item " << t.Item;
}

// The photo scene names the old man and takes the photo's entry on her; the hose leaves the
// bar only under the halt, so a click before the halt keeps it.
TEST_F(Lighthouse, PhotoAndHose) {
    QProcedures::ProcLorenaFotoGeben();
    EXPECT_NE(At("SCRIPTHOTSPOTTEXT_100_Tjark Brodersen"), std::string::npos);
    EXPECT_EQ(Queued().back(), "SCRIPTITEMSUSEABLEHOTSPOTCLEAR_4_2");
    EXPECT_EQ(Queued().front(), std::string(QSequence::Yellow));
    Clear();

    QProcedures::SeqGiveHose();
    const size_t halt = At("SYSTEMHALT_HIGH"), hide = At("ITEMHIDE_6"), release = At("SYSTEMHALT_NONE");
    ASSERT_NE(hide, std::string::npos);
    EXPECT_LT(halt, hide);
    EXPECT_LT(hide, release);
    EXPECT_EQ(Queued().back(), "SCRIPTITEMSUSEABLEHOTSPOTCLEAR_6_1");
    // Once she has the hose she no longer asks for one.
    const size_t ask = At("DIALOGVISUAL_1152_FALSE");
    EXPECT_LT(halt, ask);
    EXPECT_LT(ask, release);
}

// The fight: riddle 11 re-wires the world at once, then the two parts follow, divided by their
// four escape points; the only logged lines of the parts are Damian's four positions.
TEST_F(Lighthouse, TheFightRewiresTheWorldAndPlaysInTwoParts) {
    Send(11, {"1"});
    EXPECT_TRUE(rm::Riddle11.Fought) << "set when the event runs, before the fight plays";
    const std::vector<std::string> rewiring = {
        "SYSTEMHALT_HIGH", "SCRIPTHOTSPOTACTIVE_125_FALSE", "SCRIPTOBJECTHIDE_13_13", "SCRIPTOBJECTSHOW_13_33",
        "SCRIPTHOTSPOTACTIVE_82_TRUE", "SCRIPTOBJECTSHOW_10_9", "SCRIPTDELETEHOTSPOTCLICK_10",
        "SCRIPTADDHOTSPOTCLICK_10_LOADSCENE_11", "SCRIPTADDHOTSPOTCLICK_10_LOOKDIRECTION_E",
        "SCRIPTADDHOTSPOTCLICK_10_POSITION_0_520", "SCRIPTADDHOTSPOTCLICK_10_WALKTO_200_520", "SYSTEMHALT_NONE"};
    const std::vector<std::string> all = Queued();
    ASSERT_GT(all.size(), rewiring.size());
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 12), rewiring);

    Clear();
    QProcedure_Lorena_Battle::BattlePart1();
    const std::vector<std::string> part1 = Queued();
    Clear();
    QProcedure_Lorena_Battle::BattlePart2();
    const std::vector<std::string> part2 = Queued();
    EXPECT_EQ(part1.size(), 258u);
    EXPECT_EQ(part2.size(), 194u);
    // The flyer she holds out goes once he has taken it.
    const auto shown = std::find(part2.begin(), part2.end(), "OBJECTSHOW_24");
    ASSERT_NE(shown, part2.end());
    EXPECT_NE(std::find(shown, part2.end(), "OBJECTHIDE_24"), part2.end());
    EXPECT_EQ(all.size(), 12 + part1.size() + part2.size());

    // Escape points: before scene 66, at the start of part 2 (before 67), before 68, before 11.
    std::vector<std::string> after;
    std::vector<std::string> both = part1;
    both.insert(both.end(), part2.begin(), part2.end());
    for (size_t i = 0; i < both.size(); ++i)
        if (both[i] == "ESCAPEPOINT_") {
            auto next = std::find_if(both.begin() + static_cast<long>(i), both.end(),
                                     [](const std::string& l) { return l.rfind("LOADSCENE_", 0) == 0; });
            after.push_back(next == both.end() ? "" : *next);
        }
    EXPECT_EQ(after, (std::vector<std::string>{"LOADSCENE_66", "LOADSCENE_67", "LOADSCENE_68", "LOADSCENE_11"}));
    EXPECT_EQ(part2.front(), "ESCAPEPOINT_");
    const std::vector<std::string> ending(part2.end() - 5, part2.end());
    EXPECT_EQ(ending, (std::vector<std::string>{"LOADSCENE_11", "SHOWPLAYER_", "LOOKDIRECTION_S", "POSITION_134_434",
                                                "WALKTO_134_469"}));

    std::vector<std::string> logged;
    for (const std::string& line : both)
        if (line.rfind("SCRIPT", 0) == 0) logged.push_back(line);
    EXPECT_EQ(logged, (std::vector<std::string>{"SCRIPTOBJECTPOSITION_66_28_349_328",
                                                "SCRIPTOBJECTPOSITION_66_30_418_367",
                                                "SCRIPTOBJECTPOSITION_66_31_418_367",
                                                "SCRIPTOBJECTPOSITION_66_32_418_367"}));

    // Every speech line of the parts, voiced or not, by kind; the silent pauses come from the code.
    auto kinds = [](const std::vector<std::string>& lines) {
        std::map<std::string, int> k = Kinds(lines);
        return std::vector<int>{k["SPEAK"], k["PERSONSPEAK"]};
    };
    EXPECT_EQ(kinds(part1), (std::vector<int>{9, 44 + 3}));
    EXPECT_EQ(kinds(part2), (std::vector<int>{14 + 1, 45 + 4}));
    EXPECT_EQ(std::count(part1.begin(), part1.end(), "PLAYSFX_Jasper Schrei.ogg"), 1);
}

// The dialog row that starts the fight holds the input from its first line on, so no click can
// drop the re-wiring that follows; riddle 11's lines release it.
TEST_F(Lighthouse, TheRowThatStartsTheFightHaltsFirst) {
    const std::string path = std::string(ZORVANDEL_SOURCE_DIR) + "/content/data/dialog/QDialog.csv";
    const std::optional<std::vector<std::string>> read = plat::ReadLines(path);
    ASSERT_TRUE(read);
    const std::vector<std::string>& lines = *read;
    const auto row = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("1153;", 0) == 0; });
    ASSERT_NE(row, lines.end());
    const std::vector<std::string> cells = plat::Split(*row, ';');
    ASSERT_GT(cells.size(), 10u);
    EXPECT_EQ(cells[10].substr(0, cells[10].find("§§")), "SYSTEMHALT_HIGH");
    EXPECT_NE(cells[10].find("SCRIPTRIDDLEDECISION_11_1"), std::string::npos);
    EXPECT_EQ(cells[7], "N") << "offered only after asking about Lorena";
}

// A game saved after the fight (while the hero wakes up) and loaded again has the world after
// the fight, without the fight being played again, and the workshop stays quiet.
TEST_F(Lighthouse, ASaveAfterTheFightLoadsTheWorldAfterIt) {
    testsupport::TempDir dir;
    plat::SetProgramFolder(dir.Str());
    plat::ClearResolveCache();
    std::filesystem::create_directories(dir.Path() / "Saves");
    QSaveSystem::InitialiseSaveSystem();
    rm::ScriptStateList.push_back("SCRIPTRIDDLEDECISION_11_1");
    Send(11, {"1"});
    ApplyWorldLines();
    rm::CurrentScene = 67;
    QSaveSystem::SaveSystem_CaptureState(3);
    ASSERT_TRUE(QSaveSystem::SaveSystem_WriteSlot(3));

    QActionScripts::ResetRiddleDecisions();
    ASSERT_FALSE(rm::Riddle11.Fought);
    ASSERT_TRUE(QSaveSystem::SaveSystem_LoadSlot(3));
    EXPECT_TRUE(rm::Riddle11.Fought);
    EXPECT_EQ(HotSpotCell(82, 6), "TRUE");
    EXPECT_EQ(HotSpotCell(125, 6), "FALSE");
    for (const std::string& line : Queued())
        EXPECT_NE(line, "LOADSCENE_66") << "the fight is not played again";
    plat::SetProgramFolder("");
}

} // namespace
