// The museum's and the salt works' puzzles as tables of events (the state before, the event,
// the lines it queues and the state after), the iron bar and the measuring device.
#include "ContentFixture.h"

#include "content/QRiddleDecision24to39.h"
#include "support/TestSupport.h"

#include <algorithm>

namespace {

using QRiddleDecision::Riddle31;
using QRiddleDecision::Riddle37;
using QRiddleDecision::Riddle39;
using QRiddleDecision::Riddle8;

// Each test sends an event, which is executed at once, and then reads the lines it queued. Those
// lines have no effect until something runs them, so a flag read straight after Send shows what
// the event itself changed, and a flag read after ApplyWorldLines shows what the queued lines
// changed.
class MuseumAndSaltWorks : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        // Riddle 33 takes item numbers as its events, so its reset is -1, where the other four use
        // 0.
        for (int riddle : {31, 33, 35, 37, 39})
            Send(riddle, {riddle == 33 ? "-1" : "0"});
        // Riddle31 is also set back by plain assignment, because a row below sets its
        // CylinderFound by hand.
        Riddle31 = {};
        Clear();
    }
    // Runs the events in the order given, without clearing the queue between them, so their lines
    // pile up. Send(33, {"-1"}) executes SCRIPTRIDDLEDECISION_33_-1.
    static void Send(int riddle, const std::vector<std::string>& events) {
        for (const std::string& e : events)
            Execute("SCRIPTRIDDLEDECISION_" + std::to_string(riddle) + "_" + e);
    }
    static int Count(const std::vector<std::string>& q, const std::string& line) {
        return static_cast<int>(std::count(q.begin(), q.end(), line));
    }
    // Compares the first occurrence of each line and is false when either is missing, so a true
    // result also proves that both were queued. A later repeat of a line is not looked at.
    static bool Before(const std::vector<std::string>& q, const std::string& a, const std::string& b) {
        const auto i = std::find(q.begin(), q.end(), a), j = std::find(q.begin(), q.end(), b);
        return i != q.end() && j != q.end() && i < j;
    }
};

TEST_F(MuseumAndSaltWorks, ThrowingIntoTheOpening) {
    struct Case {
        const char* Name;
        std::function<void()> Before;
        std::string Item;
        std::vector<std::string> Queue; // empty with Lure: the luring sequence
        // True for rows that must start the luring sequence. Those rows leave Queue empty and are
        // checked piece by piece below instead of by one exact comparison.
        bool Lure;
    };
    const std::vector<Case> cases = {
        {"an item that cannot be thrown", [] {}, "1", {}, false},
        {"the reset event", [] {}, "-1", {}, false},
        {"the water bottle before the cylinder was found", [] {}, "27", {Say("R33.01")}, false},
        {"the iron bar before the yellow salt was taken", [] {}, "28", {Say("R33.01")}, false},
        {"the reprogrammed card before the safe was emptied", [] {}, "5", {Say("R33.01")}, false},
        {"the reprogrammed card after the safe", [] { Riddle8.SafeEmptied = true; }, "5", {}, true},
        {"the water bottle after the cylinder", [] { Riddle31.CylinderFound = true; }, "27", {}, true},
        {"the iron bar after the yellow salt", [] { Riddle39.SpotTaken[6] = true; }, "28", {}, true},
        {"an olivine", [] {}, "12", {}, true},
        {"the lure while the attendant is already away", [] { Send(35, {"3"}); }, "3",
         {"ITEMUNPICK_", Say("R33.02"), Say("R33.03")}, false},
        {"the lure after the attendant's own exit row", [] { Send(35, {"1"}); }, "3",
         {"ITEMUNPICK_", Say("R33.02"), Say("R33.03")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // gtest has already called SetUp once for the test. Calling it again for each row keeps
        // flags such as CylinderFound or SpotTaken[6] from reaching the next row.
        SetUp();
        c.Before();
        // A row's preparation may queue lines of its own, and the exact comparison below would
        // count them.
        Clear();
        Send(33, {c.Item});
        // A copy, because 35_5 is executed further down while the lines of the throw are still
        // being checked.
        const std::vector<std::string> q = Queued();
        if (!c.Lure) {
            EXPECT_EQ(q, c.Queue);
            EXPECT_FALSE(rm::Riddle35.LureRunning);
            continue;
        }
        // Running from the logged event under the halt on, not from the throw.
        EXPECT_FALSE(rm::Riddle35.LureRunning);
        // The first five and the last five lines are cut out below. Ten lines are the least that
        // keeps the two ranges valid and apart.
        ASSERT_GE(q.size(), 10u);
        EXPECT_EQ(std::vector<std::string>(q.begin(), q.begin() + 5),
                  (std::vector<std::string>{"ITEMUNPICK_", "SYSTEMHALT_HIGH", "SCRIPTRIDDLEDECISION_35_5",
                                            "WALKTO_577_393", "TURNDIRECTION_SW"}));
        // Executes the logged event by hand, without playing the lines before it, to show that
        // this event is what raises LureRunning.
        Execute("SCRIPTRIDDLEDECISION_35_5");
        EXPECT_TRUE(rm::Riddle35.LureRunning);
        EXPECT_EQ(Count(q, "ITEMHIDE_" + c.Item), 1);
        EXPECT_TRUE(Before(q, "OBJECTSHOW_3", "OBJECTMOVEWAIT_3_520_385"));
        EXPECT_TRUE(Before(q, "LOADSCENE_69", "LOADSCENE_35"));
        EXPECT_TRUE(Before(q, "SCRIPTRIDDLEDECISION_35_3", "LOADSCENE_70"));
        EXPECT_EQ(Count(q, "SCRIPTHOTSPOTACTIVE_172_FALSE"), 1);
        EXPECT_EQ(Count(q, "SCRIPTOBJECTPOSITION_35_1_-999_-999"), 1);
        EXPECT_EQ(Kinds(q)["PERSONSPEAK"], 4);
        // Compares the totals only: an unclosed block would show, a wrong nesting would not.
        EXPECT_EQ(Kinds(q)["STARTBLOCK"], Kinds(q)["ENDBLOCK"]);
        EXPECT_EQ(std::vector<std::string>(q.end() - 5, q.end()),
                  (std::vector<std::string>{"LOADSCENE_33", "POSITION_577_393", "LOOKDIRECTION_NW",
                                            "SETCOMMONDIALOGCOLOR_255_255_0", "SYSTEMHALT_NONE"}));
    }
    // Money leaves its rest behind.
    SetUp();
    Send(33, {"2"});
    // Item 2 is hidden before item 36 is lit, so the rest appears only after the thrown money has
    // gone.
    EXPECT_TRUE(Before(Queued(), "ITEMHIDE_2", "ITEMBRIGHTNESS_36_255"));
    // The lure's own event sends the attendant away: a second throw only gets the remark.
    ApplyWorldLines();
    EXPECT_FALSE(rm::Riddle35.AttendantPresent);
    // The sequence raises the flag through 35_5, so false here means that a later line has lowered
    // it again.
    EXPECT_FALSE(rm::Riddle35.LureRunning);
    // There is no Clear before this throw. The exact comparison needs ApplyWorldLines to have left
    // the queue empty.
    Send(33, {"4"});
    EXPECT_EQ(Queued(), (std::vector<std::string>{"ITEMUNPICK_", Say("R33.02"), Say("R33.03")}));
}

TEST_F(MuseumAndSaltWorks, TheComputerWarnsHintsThenGivesTheDiskette) {
    // The attendant's three warnings in turn, the hint only once.
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        Clear();
        Send(35, {"2"});
        const std::vector<std::string> q = Queued();
        EXPECT_EQ(q.front(), "SYSTEMHALT_HIGH");
        EXPECT_EQ(Count(q, Say(n == 0 ? "R35.02" : "R35.01")), n == 0 ? 1 : 0) << "the diskette is noticed once";
        // The warnings R35.03 to R35.05 go round: n = 0, 1, 2 give 03, 04, 05, and n = 3 gives 03
        // again.
        EXPECT_EQ(Count(q, Say("R35.0" + std::to_string(3 + n % 3))), 1);
        EXPECT_EQ(Count(q, Say("R35.06")), n == 0 ? 1 : 0);
        EXPECT_EQ(Count(q, "ITEMBRIGHTNESS_22_255"), 0);
        EXPECT_TRUE(Before(q, "SHOWPLAYER_", "SYSTEMHALT_NONE"));
    }
    // Four warnings leave 1, so the counter wraps after three. It moves when the event is handled,
    // since none of the queued lines was run in the loop.
    EXPECT_EQ(rm::Riddle35.Warnings, 1);
    // Lured away: the diskette, then its label; later only the refusal.
    Send(35, {"3"});
    Clear();
    Send(35, {"2"});
    const std::vector<std::string> q = Queued();
    EXPECT_TRUE(Before(q, "ITEMBRIGHTNESS_22_255", "SYSTEMHALT_NONE"));
    EXPECT_EQ(Kinds(q)["PERSONSPEAK"], 0);
    // These two remarks close the queue, so they come after the halt is released and are spoken
    // with the input free.
    EXPECT_EQ(std::vector<std::string>(q.end() - 2, q.end()), (std::vector<std::string>{Say("R35.09"), Say("R35.10")}));
    // Taken by the logged event beside the diskette entering the inventory, under the halt.
    EXPECT_TRUE(Before(q, "ITEMBRIGHTNESS_22_255", "SCRIPTRIDDLEDECISION_35_4"));
    EXPECT_TRUE(Before(q, "SCRIPTRIDDLEDECISION_35_4", "SYSTEMHALT_NONE"));
    // The event has only queued its lines so far. If they were dropped now, the diskette would
    // still count as not taken.
    EXPECT_FALSE(rm::Riddle35.DiskTaken);
    ApplyWorldLines();
    EXPECT_TRUE(rm::Riddle35.DiskTaken);
    Clear();
    Send(35, {"2"});
    EXPECT_EQ(Queued(), std::vector<std::string>{Say("R35.01")});
}

TEST_F(MuseumAndSaltWorks, TheGateOpensOnceAndLeadsIntoTheYard) {
    Send(37, {"1"});
    EXPECT_EQ(Queued(), (std::vector<std::string>{Say("R37.02"), Say("R37.03")}));
    Clear();
    Send(37, {"2"});
    std::vector<std::string> q = Queued();
    EXPECT_FALSE(Riddle37.Opened) << "open only by the event queued beside the way in";
    EXPECT_TRUE(Before(q, Say("R37.06"), "TURNDIRECTION_NE"));
    // A change missing from the queue is found at q.end(), which is never before this position, so
    // the loop catches absent lines as well as late ones.
    const auto released = std::find(q.begin(), q.end(), "SYSTEMHALT_NONE");
    for (const char* change : {"SCRIPTOBJECTHIDE_37_4", "SCRIPTOBJECTHIDE_37_5", "SCRIPTOBJECTSHOW_37_7",
                               "SCRIPTRIDDLEDECISION_37_3", "SCRIPTADDHOTSPOTCLICK_217_WALKTO_658_389"})
        EXPECT_LT(std::find(q.begin(), q.end(), change), released) << change;
    // The same point that the new click row of hot spot 217 walks to, so the first way in and
    // later clicks end at one place.
    EXPECT_EQ(q.back(), "WALKTO_658_389");
    ApplyWorldLines();
    EXPECT_TRUE(Riddle37.Opened);
    Send(37, {"1"});
    EXPECT_EQ(Queued(), std::vector<std::string>{Say("R37.01")});
    Clear();
    // With the gate open, the same event gives two remarks and nothing else: no second walk and no
    // repeated change to the scene.
    Send(37, {"2"});
    EXPECT_EQ(Queued(), (std::vector<std::string>{Say("R37.04"), Say("R37.05")}));
}

TEST_F(MuseumAndSaltWorks, SaltSamplesCountOnlyOnceTheyAreInTheInventory) {
    struct Case {
        std::string Event;
        std::vector<std::string> Head; // the first lines
        bool Remark;
    };
    Send(39, {"6"});
    std::vector<std::string> q = Queued();
    EXPECT_EQ(std::vector<std::string>(q.begin(), q.begin() + 3),
              (std::vector<std::string>{"SYSTEMHALT_HIGH", "WALKTO_28_322", Say("SALZ-1.01")}));
    // The item is lit before 39_16 is logged, and both come before the release. Running 39_16 is
    // what marks spot 6 as taken.
    EXPECT_TRUE(Before(q, "ITEMBRIGHTNESS_34_255", "SCRIPTRIDDLEDECISION_39_16"));
    EXPECT_TRUE(Before(q, "SCRIPTRIDDLEDECISION_39_16", "SYSTEMHALT_NONE"));
    EXPECT_EQ(Count(q, "OBJECTSHOW_1"), 1);
    EXPECT_EQ(Count(q, "TURNDIRECTION_N"), 1);
    EXPECT_FALSE(Riddle39.SpotTaken[6]) << "an emptied queue must not use the spot up";

    // The queue emptied before the halt: the spot still gives its salt.
    Clear();
    Send(39, {"6"});
    EXPECT_EQ(Count(Queued(), "ITEMBRIGHTNESS_34_255"), 1);
    ApplyWorldLines();
    EXPECT_TRUE(Riddle39.SpotTaken[6]);
    EXPECT_TRUE(Riddle39.FirstSampleTaken);

    Send(39, {"6"});
    EXPECT_EQ(Queued(), std::vector<std::string>{Say("SALZ-REF.01")});
    Clear();
    // A different spot still gives salt after the first sample, with its own object and item: 13
    // and 29 here, 1 and 34 at spot 6.
    Send(39, {"1"});
    q = Queued();
    EXPECT_EQ(Count(q, Say("SALZ-1.01")), 0) << "the remark is for the first sample only";
    EXPECT_EQ(Count(q, "OBJECTSHOW_13"), 1);
    EXPECT_EQ(Count(q, "ITEMBRIGHTNESS_29_255"), 1);

    // "8" is a number but no spot, so it is ignored silently. The other three are not plain
    // decimal numbers, and each must warn exactly once; "0x1" must not be read as 1 or 0.
    for (const std::string event : {"x", "", "8", "0x1"}) {
        SCOPED_TRACE(event);
        Clear();
        // Declared inside the loop so that the count below covers this event alone.
        testsupport::CapturedWarnings warnings;
        Send(39, {event});
        EXPECT_TRUE(Queued().empty());
        EXPECT_EQ(warnings.Lines().size(), event == "8" ? 0u : 1u);
    }
    // Once the analysis is done (nothing in the game marks it) every spot only refuses.
    Riddle39.AnalysisDone = true;
    Clear();
    Send(39, {"2"});
    EXPECT_EQ(Queued(), (std::vector<std::string>{Say("SALZ-FERTIG.01"), Say("SALZ-FERTIG.02")}));
    // Spot 2 was never used, so the refusal comes from AnalysisDone and must leave the spot
    // unmarked.
    EXPECT_FALSE(Riddle39.SpotTaken[2]);
}

TEST_F(MuseumAndSaltWorks, TheMeasuringDevice) {
    // Tail holds the exact last lines of the queue, Absent the lines that must not occur anywhere
    // in it. What lies between the common two-line head and the tail is checked only through the
    // counts.
    struct Case {
        const char* Item;
        const char* Sample;
        std::vector<std::string> Tail;
        std::vector<std::string> Absent;
    };
    const std::string fail = "PLAYSFX_Fehlerprobe.ogg";
    // Item 25 with sample 34 is the row that uses both up and brings item 26. "034" must not pass
    // for 34: it plays the failure sound and keeps the device.
    const std::vector<Case> cases = {
        {"25", "34",
         {"ITEMHIDE_25", "ITEMHIDE_34", "ITEMBRIGHTNESS_26_255", "DIALOGVISUAL_198_FALSE", "PLAYSFX_new item.ogg",
          "SYSTEMHALT_NONE"},
         {fail}},
        {"25", "29", {"HIDEPLAYERPROBENGERAET_", "SYSTEMHALT_NONE", Say("MESS-FALSCH.01")}, {"ITEMHIDE_25"}},
        {"25", "30", {"HIDEPLAYERPROBENGERAET_", "SYSTEMHALT_NONE", Say("MESS-NICHTS.01")}, {"ITEMHIDE_25"}},
        {"25", "034", {fail, "SLEEP_1500", "HIDEPLAYERPROBENGERAET_", "SYSTEMHALT_NONE"}, {"ITEMHIDE_25"}},
        {"23", "34",
         {"DIALOGVISUAL_198_TRUE", "SCRIPTRIDDLEDECISION_7_9", "SYSTEMHALT_NONE", Say("MESS-23.01"), Say("MESS-23.02")},
         {"ITEMHIDE_34"}},
        {"26", "31", {"SYSTEMHALT_NONE", Say("MESS-26.01"), Say("MESS-26.02")}, {fail}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Item) + " on " + c.Sample);
        // Clearing the queue is enough between rows: the queued lines are never run here, so an
        // ITEMHIDE or ITEMBRIGHTNESS from one row does not touch the items of the next.
        Clear();
        Execute(std::string("PROC_MESSGERAETSALZKOMBINATION_") + c.Item + "_" + c.Sample);
        const std::vector<std::string> q = Queued();
        // Leaves room for the two head lines beside the tail, so one line cannot satisfy both
        // checks. The first row has a tail of six and needs at least eight lines.
        ASSERT_GE(q.size(), c.Tail.size() + 2);
        EXPECT_EQ(std::vector<std::string>(q.begin(), q.begin() + 2),
                  (std::vector<std::string>{"SYSTEMHALT_HIGH", "ITEMUNPICK_"}));
        EXPECT_EQ(std::vector<std::string>(q.end() - static_cast<long>(c.Tail.size()), q.end()), c.Tail);
        EXPECT_EQ(Count(q, "SYSTEMHALT_NONE"), 1) << "the halt is released exactly once";
        for (const std::string& line : c.Absent)
            EXPECT_EQ(Count(q, line), 0) << line;
    }
    // Any other item would only halt the input for good: nothing is queued at all.
    for (const char* item : {"28", "24", "", "x"}) {
        SCOPED_TRACE(item);
        Clear();
        Execute(std::string("PROC_MESSGERAETSALZKOMBINATION_") + item + "_34");
        EXPECT_TRUE(Queued().empty());
    }
}

TEST_F(MuseumAndSaltWorks, TheIronBarOpensTheWayOverTheDyke) {
    Execute("PROC_EISENSTANGE");
    const std::vector<std::string> q = Queued();
    EXPECT_EQ(std::vector<std::string>(q.begin(), q.begin() + 2),
              (std::vector<std::string>{"SYSTEMHALT_HIGH", "ITEMUNPICK_"}));
    EXPECT_EQ(q.back(), "SYSTEMHALT_NONE");
    EXPECT_EQ(Count(q, "SYSTEMHALT_NONE"), 1);
    EXPECT_EQ(Count(q, "OBJECTWAIT_25"), 3);
    // Of the hot spot's new rows, examining leads to 373_258 and a click to 680_352. The REDEN row
    // must not be added with that walk.
    EXPECT_EQ(Count(q, "SCRIPTADDHOTSPOTREDEN_225_WALKTO_373_258"), 0);
    EXPECT_EQ(Count(q, "SCRIPTADDHOTSPOTUNTERSUCHEN_225_WALKTO_373_258"), 1);
    EXPECT_EQ(Count(q, "SCRIPTADDHOTSPOTCLICK_225_WALKTO_680_352"), 1);
    EXPECT_TRUE(Before(q, "SCRIPTHOTSPOTMENUNONE_225", "SCRIPTDELETEHOTSPOTCLICK_225"));
    EXPECT_TRUE(Before(q, "PLAYSFX_Stange Sandnass1.ogg", "PLAYSFX_Stange Sand2.ogg"));
    EXPECT_EQ(Kinds(q)["SPEAK"], 2);
    EXPECT_EQ(Kinds(q)["STARTBLOCK"], 6);
    // The hero is walked to the point of the new click row while the input is still halted,
    // directly before the release. At the gate, the walk is the last line instead.
    EXPECT_EQ(q[q.size() - 2], "WALKTO_680_352");
}

} // namespace
