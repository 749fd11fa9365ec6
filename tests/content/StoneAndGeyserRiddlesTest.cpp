// The olivines for the souvenir seller and the geyser holes as tables of events: the state
// before, the event, the lines it queues and the state after; the pick-ups and the exchange
// change the world only under their halt.
#include "ContentFixture.h"

#include "content/QProcedures.h"
#include "content/QRiddleDecision24to39.h"
#include "support/TestSupport.h"

#include <algorithm>

namespace {

using QRiddleDecision::Riddle24;
using QRiddleDecision::Riddle31;

// The fixture drives two riddles through the script interpreter and reads back what they queue.
// Both riddle states live outside the fixture object, so they would carry over from one test to
// the next if SetUp did not reset them. A test usually sends preparing events, empties the queue
// with Clear, sends the event under test, then compares the queued lines and the riddle's fields.
// Queued lines have no effect until something executes them, and several tests rely on that gap.
class StoneAndGeyser : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        Riddle24 = {};
        Riddle31 = {};
    }
    // The events run in the order given, each as a full script line: Send(24, {"1", "4"}) executes
    // SCRIPTRIDDLEDECISION_24_1 and then SCRIPTRIDDLEDECISION_24_4. The queue is not emptied in
    // between, so lines from preparing events stay until the test calls Clear.
    static void Send(int riddle, const std::vector<std::string>& events) {
        for (const std::string& e : events)
            Execute("SCRIPTRIDDLEDECISION_" + std::to_string(riddle) + "_" + e);
    }
    // Matches a whole line, wherever it stands and however often it occurs, so order must be
    // checked separately. Both ends of the search come from separate calls, which works only while
    // Queued() hands out the same container each time.
    static bool Has(const std::string& line) {
        return std::find(Queued().begin(), Queued().end(), line) != Queued().end();
    }
    // The given-away refusal k (0-2) of the items, as the engine has them: its lines, without
    // the empty slots of its array (an empty line would warn and cost two frames).
    static std::vector<std::string> GiveRefusal(int k) {
        // Item 7 stands in for all the stones here. The texts come from the loaded item table, so
        // this may be called only after SetUp has run.
        std::vector<std::string> lines;
        for (const std::string& line : rm::Items.ItemList[7].GiveRefusals[static_cast<size_t>(k)])
            if (!line.empty()) lines.push_back(line);
        return lines;
    }
};

// A refused offer picks its text by the count after it has been raised, modulo 3: the first offer
// gives index 1, the second 2, the third 3 % 3 = 0. The accepted offer raises Refusals too, which
// is why that case also expects 1.
TEST_F(StoneAndGeyser, SellerAndStonesStatesAndTheirLines) {
    struct Case {
        const char* Name;
        std::vector<std::string> Before;
        std::string Event;
        std::vector<std::string> Queue;
        bool TaskGiven, Done;
        int Stones, Refusals;
    };
    const std::vector<std::string> ten(10, "4");
    // Both lists are taken by value, so `ten` stays unchanged and can be reused. with({"1"},
    // with(ten, {"6"})) yields twelve events: the task, ten stones, the exchange.
    auto with = [](std::vector<std::string> a, std::vector<std::string> b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The last four values of each case describe the state after Event, not before it. For the
    // tenth stone after the task, Before holds "1" and nine "4", and the event itself is the tenth
    // "4", so Stones is 10 and the dialog options switch.
    const std::vector<Case> cases = {
        {"greeting before the task: no options", {}, "2", {}, false, false, 0, 0},
        {"greeting with the task and three stones", {"1", "4", "4", "4"}, "2",
         {"DIALOGVISUAL_211_TRUE", "DIALOGVISUAL_212_FALSE"}, true, false, 3, 0},
        {"greeting with the task and ten stones", with({"1"}, ten), "2",
         {"DIALOGVISUAL_211_FALSE", "DIALOGVISUAL_212_TRUE"}, true, false, 10, 0},
        {"greeting after the exchange", with({"1"}, with(ten, {"6"})), "2",
         {"DIALOGVISUAL_211_FALSE", "DIALOGVISUAL_212_FALSE"}, true, true, 10, 0},
        {"the tenth stone after the task", with({"1"}, std::vector<std::string>(9, "4")), "4",
         {"DIALOGVISUAL_212_TRUE", "DIALOGVISUAL_211_FALSE"}, true, false, 10, 0},
        {"the tenth stone before the task", std::vector<std::string>(9, "4"), "4", {}, false, false, 10, 0},
        {"the fifth stone's remark", std::vector<std::string>(5, "4"), "20", {Say("R24-5.01")}, false, false, 5, 0},
        {"the tenth stone's remark", ten, "20", {Say("R24-10.01")}, false, false, 10, 0},
        {"the eleventh stone: no remark", with(ten, {"4"}), "20", {}, false, false, 11, 0},
        {"first offer refused", {}, "3", GiveRefusal(1), false, false, 0, 1},
        {"second offer refused", {"3"}, "3", GiveRefusal(2), false, false, 0, 2},
        {"third offer refused", {"3", "3"}, "3", GiveRefusal(0), false, false, 0, 3},
        {"ten stones before the task: still refused", ten, "3", GiveRefusal(1), false, false, 10, 1},
        {"ten stones offered after the task", with({"1"}, ten), "3",
         {"WALKTO_586_365", "TURNDIRECTION_SE", "DIALOGVISUAL_212_FALSE", "DIALOG_1_189"}, true, false, 10, 1},
        {"ten stones offered after the exchange: refused", with({"1"}, with(ten, {"6"})), "3", GiveRefusal(1), true,
         true, 10, 1},
        {"the count asked about with ten", ten, "5", {"DIALOGVISUAL_212_TRUE", "DIALOGVISUAL_211_FALSE"}, false, false,
         10, 0},
        {"the count asked about with nine", std::vector<std::string>(9, "4"), "5", {}, false, false, 9, 0},
        {"an event no stone has", {}, "19", {}, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // SetUp runs once for the whole table, so event 0 has to put the riddle back to its start
        // before each case; otherwise stones and refusals would add up across cases.
        Send(24, {"0"});
        Send(24, c.Before);
        Clear();
        Send(24, {c.Event});
        // Compares the complete queue, so an extra, missing or reordered line fails. An empty
        // Queue therefore means that the event queues nothing at all.
        EXPECT_EQ(Queued(), c.Queue);
        EXPECT_EQ(Riddle24.TaskGiven, c.TaskGiven);
        EXPECT_EQ(Riddle24.Done, c.Done);
        EXPECT_EQ(Riddle24.Stones, c.Stones);
        EXPECT_EQ(Riddle24.Refusals, c.Refusals);
    }
}

TEST_F(StoneAndGeyser, AnEventThatIsNoNumberSelectsNothingAndIsTold) {
    // The task and one stone make the state differ from its start, so an unwanted reset by the bad
    // event would show in the checks below.
    Send(24, {"1", "4"});
    Clear();
    testsupport::CapturedWarnings warnings;
    Send(24, {"7x"});
    EXPECT_TRUE(Queued().empty());
    EXPECT_TRUE(warnings.Contains("7x"));
    EXPECT_TRUE(Riddle24.TaskGiven) << "a non-number counts as 0 only for choosing; it resets nothing";
    EXPECT_EQ(Riddle24.Stones, 1);
}

// Every stone's pick-up walks first and changes the world only under its halt, so a click
// that drops the walk leaves the stone where it is and uncounted; run to its end it takes
// the stone for good.
TEST_F(StoneAndGeyser, EachStoneIsPickedUpUnderTheHaltAfterTheWalk) {
    // Each entry holds the event, the scene, the scene object and the walk target. The event
    // number is also the item number: it goes into the ITEMBRIGHTNESS line and indexes ItemList
    // below.
    const std::vector<std::tuple<int, int, int, std::string>> stones = {
        {7, 26, 12, "349_471"}, {9, 26, 11, "680_503"}, {12, 27, 17, "506_363"},
        {13, 28, 9, "401_421"}, {16, 29, 10, "462_186"}, {18, 29, 14, "499_344"},
    };
    // One hot spot for each of the events 7 to 18, in event order, so the index is event - 7:
    // event 12 reads entry 5, which is 197.
    const std::vector<int> hotSpots = {191, 192, 190, 194, 195, 197, 198, 200, 202, 203, 204, 207};
    for (const auto& [event, scene, object, walk] : stones) {
        SCOPED_TRACE("event " + std::to_string(event));
        Clear();
        Send(24, {std::to_string(event)});
        const std::vector<std::string> lines = Queued();
        // Guards the fixed indexes below. As an assertion it ends the whole test, so the remaining
        // stones go unchecked after a failure.
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0], "WALKTO_" + walk);
        EXPECT_EQ(lines[1], "TURNDIRECTION_S");
        EXPECT_EQ(lines[2], "SYSTEMHALT_HIGH");
        EXPECT_EQ(lines.back(), "SYSTEMHALT_NONE");
        const std::string hotSpot = std::to_string(hotSpots[static_cast<size_t>(event - 7)]);
        for (const std::string& line :
             {"SCRIPTHOTSPOTACTIVE_" + hotSpot + "_FALSE",
              "SCRIPTOBJECTPOSITION_" + std::to_string(scene) + "_" + std::to_string(object) + "_100_-100",
              "ITEMBRIGHTNESS_" + std::to_string(event) + "_255", std::string("SCRIPTRIDDLEDECISION_24_4"),
              std::string("SCRIPTRIDDLEDECISION_24_20")})
            EXPECT_TRUE(Has(line)) << line;

        // The walk dropped by a click: nothing of it has happened.
        Clear();
        // The pick-up only queues its counting line, SCRIPTRIDDLEDECISION_24_4; with the queue
        // cleared that line never runs, so the count stays 0 through all the stones of the loop.
        EXPECT_EQ(Riddle24.Stones, 0);
        EXPECT_FALSE(rm::Items.ItemList[static_cast<size_t>(event)].InInventory);
    }

    // Run to its end, the pick-up counts the stone and switches its hot spot off for good.
    Send(24, {"1", "8"});
    // Carries out the lines just queued, among them the counting event and the hot spot's
    // switch-off, which the loop above left undone.
    ApplyWorldLines();
    EXPECT_EQ(Riddle24.Stones, 1);
    // Hot spots are numbered from 1 but grid rows from 0, so hot spot 192, which belongs to event
    // 8, is in row 191.
    EXPECT_EQ(StorageForm.SGQHotspot.Cell(6, 192 - 1), "FALSE");
}

TEST_F(StoneAndGeyser, TheExchangeTakesTenStonesLowestFirstUnderItsHalt) {
    for (int item : {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18})
        rm::Items.ItemList[static_cast<size_t>(item)].InInventory = true;
    // Eleven stones remain, one more than the exchange takes. The gap shows that it goes by what
    // is in the inventory, and item 18, the highest, must be left over.
    rm::Items.ItemList[9].InInventory = false; // one of them is missing: 7, 8, 10 ... 17 go
    QProcedures::ProcSteineTauschen();
    const std::vector<std::string> lines = Queued();
    // Three opening lines and ten hidden items make 13, the least a full exchange can queue; the
    // check also keeps begin() + 3 within the list.
    ASSERT_GE(lines.size(), 13u);
    EXPECT_EQ((std::vector<std::string>(lines.begin(), lines.begin() + 3)),
              (std::vector<std::string>{"SYSTEMHALT_HIGH", "SCRIPTRIDDLEDECISION_24_6", "DIALOGVISUAL_212_FALSE"}));
    std::vector<std::string> hidden;
    for (const std::string& line : lines)
        if (line.rfind("ITEMHIDE_", 0) == 0) hidden.push_back(line);
    EXPECT_EQ(hidden, (std::vector<std::string>{"ITEMHIDE_7", "ITEMHIDE_8", "ITEMHIDE_10", "ITEMHIDE_11", "ITEMHIDE_12",
                                                "ITEMHIDE_13", "ITEMHIDE_14", "ITEMHIDE_15", "ITEMHIDE_16",
                                                "ITEMHIDE_17"}));
    EXPECT_TRUE(Has("ITEMBRIGHTNESS_21_255"));
    EXPECT_EQ(lines.back(), "SYSTEMHALT_NONE");
}

// Events 1 to 3 look into a hole and 4 to 6 pour water into the same holes, so 2 and 5 share one.
// HolesSeen counts different holes, whichever way they were first used, and the third one holds
// the cylinder. With 6, 1, 2 the holes are used in the order 3, 1, 2, so event 5 then blows the
// cylinder out of hole 2.
TEST_F(StoneAndGeyser, GeyserHolesStatesAndTheirLines) {
    const std::string glitter = Say("R31-LOOK.01"), nothingFirst = Say("R31-LOOK.04"), nothingLater = Say("R31-LOOK.05");
    struct Case {
        const char* Name;
        std::vector<std::string> Before;
        std::string Event;
        // Expected and Absent are checked for presence only, not for order, and the queue may hold
        // further lines.
        std::vector<std::string> Expected, Absent;
        bool CylinderFound;
        int HolesSeen, Geysers;
    };
    const std::vector<Case> cases = {
        {"the first hole looked into: nothing", {}, "2", {"WALKTO_426_355", nothingFirst}, {glitter}, false, 1, 0},
        {"the third hole used holds the cylinder", {"2", "1"}, "3", {"WALKTO_595_367", glitter}, {nothingFirst}, false,
         3, 0},
        {"hole 2, used first, again: the first recording", {"2", "1", "3"}, "2", {nothingFirst}, {glitter, nothingLater},
         false, 3, 0},
        {"hole 1, used second, again: the second recording", {"2", "1", "3"}, "1", {nothingLater}, {glitter}, false, 3, 0},
        {"the third used, looked into again, still glitters", {"2", "1", "3"}, "3", {glitter}, {}, false, 3, 0},
        {"poured first, then two looks: the second look is the third hole", {"6", "1"}, "2", {glitter}, {}, false, 3, 1},
        {"water into the cylinder's hole blows it out", {"6", "1", "2"}, "5",
         {"WALKTO_426_353", "SCRIPTOBJECTPOSITION_31_5_234_-2", "PLAYSFX_geysirmit.ogg", "OBJECTSHOW_6",
          "SCRIPTHOTSPOTACTIVE_211_TRUE", "SCRIPTRIDDLEDECISION_31_10", "SCRIPTOBJECTSHOW_31_4",
          Say("R31-GEYSIR.07")},
         {"PLAYSFX_geysirohne.ogg"}, true, 3, 2},
        {"after the cylinder every geyser is without it", {"6", "1", "2", "5"}, "5", {"PLAYSFX_geysirohne.ogg"},
         {"OBJECTSHOW_6", "PLAYSFX_geysirmit.ogg"}, true, 3, 3},
        {"the first geyser: the curious line, no cylinder", {}, "4",
         {"WALKTO_309_389", "SCRIPTOBJECTPOSITION_31_5_117_37", "PLAYSFX_geysirohne.ogg", Say("R31-GEYSIR.01"),
          Say("R31-GEYSIR.02"), Say("R31-GEYSIR.08")},
         {Say("R31-GEYSIR.03"), "OBJECTSHOW_6"}, false, 1, 1},
        {"the second geyser: take cover, second recordings", {"4"}, "4",
         {"SLEEP_1100", Say("R31-GEYSIR.05"), Say("R31-GEYSIR.06"), Say("R31-GEYSIR.09")}, {Say("R31-GEYSIR.01")},
         false, 1, 2},
        {"the third geyser: take cover, first recordings", {"4", "4"}, "4",
         {Say("R31-GEYSIR.03"), Say("R31-GEYSIR.04"), Say("R31-GEYSIR.08")}, {}, false, 1, 3},
        {"an event no hole has", {}, "7", {}, {}, false, 0, 0},
        {"a wrong event text", {}, "hole", {}, {}, false, 0, 0},
    };
    // The events the sequences queue for riddle 31 run as the interpreter reaches them.
    const auto runQueuedEvents = [] {
        // Works on a copy, because executing an event may itself change the queue while the loop
        // runs over it.
        const std::vector<std::string> queued = Queued();
        for (const std::string& line : queued)
            if (line.rfind("SCRIPTRIDDLEDECISION_31_", 0) == 0) Execute(line);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Send(31, {"0"});
        for (const std::string& e : c.Before) {
            Send(31, {e});
            // Without this the preparing events would leave their follow-ups merely queued: after
            // 6, 1, 2, 5 the cylinder would not yet count as found, and the next geyser would not
            // be one without it.
            runQueuedEvents();
        }
        Clear();
        // Remembered before the event so that the check further down can tell a change made by the
        // event itself from one made by the queued SCRIPTRIDDLEDECISION_31_10.
        const bool found = Riddle31.CylinderFound;
        Send(31, {c.Event});
        for (const std::string& line : c.Expected)
            EXPECT_TRUE(Has(line)) << line;
        for (const std::string& line : c.Absent)
            EXPECT_FALSE(Has(line)) << line;
        // A case without expected lines claims that nothing is queued, which the two loops above
        // would not notice.
        if (c.Expected.empty()) {
            EXPECT_TRUE(Queued().empty());
        }
        EXPECT_EQ(Riddle31.CylinderFound, found) << "found only by the event queued beside its hot spot";
        // Only now may CylinderFound change; the values compared after this are those once the
        // follow-up events have run.
        runQueuedEvents();
        EXPECT_EQ(Riddle31.CylinderFound, c.CylinderFound);
        EXPECT_EQ(Riddle31.HolesSeen, c.HolesSeen);
        EXPECT_EQ(Riddle31.Geysers, c.Geysers);
    }
}

} // namespace
