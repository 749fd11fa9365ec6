// The puzzles of the visitor centre, the park and the hut as tables of events: the state
// before, the event, what it queues and the state after; every order in which the four proofs
// can reach the woman; and the tour's lines.
#include "ContentFixture.h"

#include "content/QRiddleDecisionPark.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <array>

namespace {

using QRiddleDecision::Riddle6;
using QRiddleDecision::Riddle7;
using QRiddleDecision::Riddle21;

class ParkRiddles : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        QItems::Items_Init(false);
        for (int riddle : {6, 7, 21})
            Send(riddle, {"0"});
        Clear();
    }
    static void Send(int riddle, const std::vector<std::string>& events) {
        for (const std::string& e : events)
            Execute("SCRIPTRIDDLEDECISION_" + std::to_string(riddle) + "_" + e);
    }
    // The item used on the woman's hot spot: the lines of its use entry there, run in turn.
    static void Give(int item) {
        for (const TUsable_HotSpot& entry : rm::Items.ItemList[item].UsableHotSpots)
            if (entry.HotSpotNr == 167) {
                for (const std::string& line : entry.Script)
                    if (!line.empty()) Execute(line);
                return;
            }
        ADD_FAILURE() << "item " << item << " has no use on her";
    }
    static bool Has(const std::string& line) {
        return std::find(Queued().begin(), Queued().end(), line) != Queued().end();
    }
    static long Index(const std::string& line) {
        return std::find(Queued().begin(), Queued().end(), line) - Queued().begin();
    }
};

const std::vector<std::string> ToTheDesk = {"WALKTO_376_317", "TURNDIRECTION_SW", "SETACTUALPERSONNR_1"};

TEST_F(ParkRiddles, ElioAtTheDesk) {
    struct Case {
        const char* Name;
        std::vector<std::string> Before;
        std::string Event;
        std::string First, Last; // of the queue; "" for an empty one
        size_t Lines;
        bool FirstMeeting, CylinderNews;
    };
    const std::vector<Case> cases = {
        {"the first talk", {}, "1", "SYSTEMHALT_HIGH", "DIALOGNOINTROANIM_1_148", 56, false, false},
        {"the radio news before the first talk wait for the second", {"2"}, "1", "SYSTEMHALT_HIGH",
         "DIALOGNOINTROANIM_1_148", 56, false, true},
        {"the news", {"1", "2"}, "1", "SYSTEMHALT_HIGH", "DIALOGNOINTROANIM_1_148", 68, false, false},
        {"an ordinary talk", {"1"}, "1", "WALKTO_376_317", "DIALOG_1_147", 5, false, false},
        {"the news are told once", {"1", "2", "1"}, "1", "WALKTO_376_317", "DIALOG_1_147", 5, false, false},
        {"the radio call itself queues nothing", {"1"}, "2", "", "", 0, false, true},
        {"an unknown event", {}, "x", "", "", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Send(6, {"0"});
        for (const std::string& e : c.Before) {
            Send(6, {e});
            ApplyWorldLines(); // the talk played to its end
        }
        Clear();
        Send(6, {c.Event});
        EXPECT_EQ(Queued().size(), c.Lines);
        if (!Queued().empty()) {
            EXPECT_EQ(Queued().front(), c.First);
            EXPECT_EQ(Queued().back(), c.Last);
        }
        ApplyWorldLines();
        EXPECT_EQ(Riddle6.FirstMeeting, c.FirstMeeting);
        EXPECT_EQ(Riddle6.CylinderNews, c.CylinderNews);
    }
    // The news put the geyser holes on the map under the halt, before a key can drop them.
    Send(6, {"0", "1", "2"});
    Clear();
    Send(6, {"1"});
    EXPECT_LT(Index("SCRIPTOBJECTSHOW_10_10"), Index("SYSTEMHALT_NONE"));
    EXPECT_LT(Index("SCRIPTHOTSPOTACTIVE_83_TRUE"), Index("SYSTEMHALT_NONE"));
    // The news are spent by the logged event beside the map's mark, under the halt.
    EXPECT_LT(Index("SCRIPTHOTSPOTACTIVE_83_TRUE"), Index("SCRIPTRIDDLEDECISION_6_3"));
    EXPECT_LT(Index("SCRIPTRIDDLEDECISION_6_3"), Index("SYSTEMHALT_NONE"));
    EXPECT_TRUE(Riddle6.CylinderNews);
    EXPECT_TRUE(Has("OBJECTSHOW_6"));
    EXPECT_EQ(Kinds(Queued())["SPEAK"], 12);
    EXPECT_EQ(Kinds(Queued())["PERSONSPEAK"], 15);
    // An ordinary talk brings the hero to the desk, with no detour, and opens his list.
    ApplyWorldLines(); // the news told to their end
    Send(6, {"1"});
    std::vector<std::string> talk = ToTheDesk;
    talk.insert(talk.end(), {"SETCOMMONDIALOGCOLOR_255_255_255", "DIALOG_1_147"});
    EXPECT_EQ(Queued(), talk);
}

TEST_F(ParkRiddles, TheWomanInTheHut) {
    struct Case {
        const char* Name;
        std::vector<std::string> Before;
        std::string Event;
        size_t Lines;
        std::string Last;
        bool Entered, Met;
    };
    const std::vector<Case> cases = {
        {"arriving at the clearing", {}, "1", 2, Say("R7-ANK.01"), true, false},
        {"arriving again says nothing", {"1"}, "1", 0, "", true, false},
        {"the first talk is the first meeting", {}, "2", 132, "DIALOGNOINTROANIM_1_153", false, true},
        {"a later talk opens her list", {"2"}, "2", 4, "DIALOG_1_152", false, true},
        {"the photo before any talk: the first meeting, then the photo", {}, "4", 130 + 29, "DIALOGNOINTROANIM_1_153",
         false, true},
        {"the photo after the meeting: the greeting, then the photo", {"2"}, "4", 14 + 29, "DIALOGNOINTROANIM_1_153",
         false, true},
        {"the device shown to her", {"2"}, "8", 14 + 8, "DIALOGNOINTROANIM_1_192", false, true},
        {"arming the device queues nothing", {}, "9", 0, "", false, false},
        {"an unknown number", {}, "12", 0, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Send(7, {"0"});
        Send(7, c.Before);
        Clear();
        Send(7, {c.Event});
        EXPECT_EQ(Queued().size(), c.Lines);
        if (!Queued().empty()) {
            EXPECT_EQ(Queued().back(), c.Last);
        }
        EXPECT_EQ(Riddle7.Entered, c.Entered);
        EXPECT_EQ(Riddle7.Met, c.Met);
    }
    // The first meeting re-wires the map's place in the park under its halt.
    Send(7, {"0"});
    Clear();
    Send(7, {"2"});
    EXPECT_LT(Index("SCRIPTADDHOTSPOTCLICK_11_WALKTO_75_478"), Index("SYSTEMHALT_NONE"));
    EXPECT_TRUE(Has("SCRIPTHOTSPOTTEXT_11_Lorenas Versteck"));
    const auto kinds = Kinds(Queued());
    EXPECT_EQ(kinds.at("SPEAK") + kinds.at("PERSONSPEAK"), 65);
    // Event 9 arms the device's ninth entry on her; the reset clears it.
    Send(7, {"9"});
    const TUsable_HotSpot& entry = rm::Items.ItemList[23].UsableHotSpots[8];
    EXPECT_EQ(entry.HotSpotNr, 167);
    EXPECT_EQ(entry.UseText, "Zeige Messgerät Lorena");
    EXPECT_EQ(entry.Script[0], "ITEMUNPICK_");
    EXPECT_EQ(entry.Script[1], "SCRIPTRIDDLEDECISION_7_8");
    Send(7, {"0"});
    EXPECT_EQ(entry.HotSpotNr, -1);
    EXPECT_TRUE(entry.UseText.empty() && entry.Script[0].empty() && entry.Script[1].empty());
}

TEST_F(ParkRiddles, AnEventThatIsNoNumberWarnsAndCountsAsNoProof) {
    Send(7, {"2", "3", "5", "6"});
    Clear();
    testsupport::CapturedWarnings warnings;
    Send(7, {"7x"});
    EXPECT_TRUE(Queued().empty());
    EXPECT_TRUE(warnings.Contains("7x"));
    EXPECT_FALSE(Riddle7.CylinderDelivered);
}

// Every order of the four proofs: each of the first three plays its delivery and opens her
// topics again; the fourth, whichever it is, plays its delivery and then the farewell, which
// holds the input from its first line to its last.
TEST_F(ParkRiddles, EveryOrderOfTheFourProofsEndsWithTheFarewell) {
    struct Proof {
        std::string Event;
        int Item, Object;
    };
    std::array<Proof, 4> proofs = {{{"3", 21, 12}, {"5", 26, 15}, {"6", 22, 14}, {"7", 24, 16}}};
    std::sort(proofs.begin(), proofs.end(), [](const Proof& a, const Proof& b) { return a.Event < b.Event; });
    int orders = 0;
    do {
        std::string order;
        for (const Proof& p : proofs)
            order += p.Event;
        SCOPED_TRACE("order " + order);
        Send(7, {"0", "2"});
        for (size_t i = 0; i < proofs.size(); ++i) {
            const Proof& p = proofs[i];
            Clear();
            Give(p.Item);
            EXPECT_TRUE(Has("ITEMHIDE_" + std::to_string(p.Item)));
            EXPECT_TRUE(Has("SCRIPTOBJECTSHOW_61_" + std::to_string(p.Object)));
            const bool last = i + 1 == proofs.size();
            EXPECT_EQ(Has("SCRIPTHOTSPOTACTIVE_244_TRUE"), last);
            if (!last) {
                EXPECT_EQ(Queued().size(), 41u);
                EXPECT_EQ(Queued().back(), "DIALOGNOINTROANIM_1_153");
                continue;
            }
            // The delivery's release of the input is dropped: it runs straight into the farewell.
            ASSERT_EQ(Queued().size(), 39u + 61u);
            EXPECT_EQ(Queued()[38], "NORMALIZESOUNDS_");
            const std::vector<std::string> farewell(Queued().begin() + 39, Queued().end());
            EXPECT_EQ(farewell.front(), "SYSTEMHALT_HIGH");
            EXPECT_EQ(farewell.back(), "SYSTEMHALT_NONE");
            EXPECT_EQ(std::count(farewell.begin(), farewell.end(), "SYSTEMHALT_NONE"), 1);
            EXPECT_EQ(std::count(farewell.begin(), farewell.end(), "PROC_WRITEACTUALSAVEGAME"), 1);
            EXPECT_EQ(std::count(farewell.begin(), farewell.end(), "SCRIPTOBJECTSHOW_10_12"), 1);
            const auto kinds = Kinds(farewell);
            EXPECT_EQ(kinds.at("SPEAK") + kinds.at("PERSONSPEAK"), 22);
        }
        ++orders;
    } while (std::next_permutation(proofs.begin(), proofs.end(),
                                   [](const Proof& a, const Proof& b) { return a.Event < b.Event; }));
    EXPECT_EQ(orders, 24);
    // The same proof twice counts once.
    Clear();
    Send(7, {"0", "2"});
    for (int item : {21, 21, 26, 22})
        Give(item);
    EXPECT_FALSE(Has("SCRIPTHOTSPOTACTIVE_244_TRUE"));
    Clear();
    Give(24);
    EXPECT_TRUE(Has("SCRIPTHOTSPOTACTIVE_244_TRUE"));
}

TEST_F(ParkRiddles, TheQuarryRowAfterTheTour) {
    struct Case {
        const char* Name;
        std::vector<std::string> Before;
        std::string Event;
        std::vector<std::string> Queue;
        bool Reached;
    };
    const std::vector<Case> cases = {
        {"the tour without a visit", {}, "2", {}, false},
        {"the tour after a visit", {"1"}, "2", {"DIALOGVISUAL_184_TRUE"}, true},
        {"a visit after the tour", {"2"}, "1", {}, true},
        {"the reset forgets the visit", {"1", "0"}, "2", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Send(21, {"0"});
        Send(21, c.Before);
        Clear();
        Send(21, {c.Event});
        EXPECT_EQ(Queued(), c.Queue);
        EXPECT_EQ(Riddle21.Scene21Reached, c.Reached);
    }
}

// The tour's lines: the sign's position and the guide's hiding as two lines, all the world's
// changes under the halt, the guide's words in both scenes.
TEST_F(ParkRiddles, TheTourQueuesItsWorldChangesAsSeparateLines) {
    Execute("PROC_BESUCHERZENTRUMVERLASSEN");
    EXPECT_TRUE(Has("SCRIPTOBJECTPOSITION_17_17_724_-368"));
    EXPECT_TRUE(Has("SCRIPTOBJECTHIDE_17_12"));
    EXPECT_EQ(Index("SCRIPTOBJECTHIDE_17_12"), Index("SCRIPTOBJECTPOSITION_17_17_724_-368") + 1);
    EXPECT_EQ(Queued().front(), "SYSTEMHALT_HIGH");
    EXPECT_EQ(Queued().back(), "SYSTEMHALT_NONE");
    EXPECT_EQ(Kinds(Queued())["PERSONSPEAK"], 17);
    EXPECT_EQ(Queued().size(), 73u);
}

// The first entry into the hut starts the first meeting by itself, so no proof found before
// it can reach her first; the entry re-wires itself under its halt to the plain way in.
TEST_F(ParkRiddles, TheFirstEntryIntoTheHutStartsTheMeeting) {
    auto clickLines = [] {
        std::vector<std::string> lines;
        const TStringGrid& g = StorageForm.SGQActionList;
        for (int row = 0; row < g.RowCount(); ++row)
            if (g.Cell(0, row) == "HOTSPOT" && g.Cell(1, row) == "99" && g.Cell(2, row) == "CLICK")
                lines.push_back(g.Cell(3, row));
        return lines;
    };
    const std::vector<std::string> first = clickLines();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.back(), "SCRIPTRIDDLEDECISION_7_2");
    const auto at = [&](const std::string& line) { return std::find(first.begin(), first.end(), line) - first.begin(); };
    EXPECT_LT(at("SYSTEMHALT_HIGH"), at("LOADSCENE_61"));
    EXPECT_LT(at("SCRIPTADDHOTSPOTCLICK_99_WALKTO_75_478"), at("SYSTEMHALT_NONE"));
    // A proof in the bag changes nothing: the entry's event is the meeting.
    rm::Items.ItemList[21].Brightness = 255;
    for (const std::string& line : first)
        if (line.rfind("SCRIPTDELETE", 0) == 0 || line.rfind("SCRIPTADD", 0) == 0) Execute(line);
    Clear();
    Send(7, {"2"});
    EXPECT_TRUE(Riddle7.Met);
    EXPECT_TRUE(Has("SCRIPTHOTSPOTACTIVE_160_TRUE"));
    EXPECT_EQ(clickLines(), (std::vector<std::string>{"WALKTO_590_425", "LOADSCENE_61", "LOOKDIRECTION_E",
                                                      "POSITION_5_478", "WALKTO_75_478"}));
}

} // namespace
