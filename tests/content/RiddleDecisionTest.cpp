// The hotel's puzzles as tables of events: the state before, the event, the lines it queues
// and the state after; the reset; and the markers of riddles 3 and 4 in the action table.
#include "ContentFixture.h"

#include "engine/QSaveSystem.h"
#include "plat/paths.h"
#include "support/TestSupport.h"

#include <algorithm>

namespace {

using QRiddleDecision::Riddle1;
using QRiddleDecision::Riddle8;

// Sends numbered events to the riddles as script lines and compares the queued lines and the state
// afterwards. Riddles 1 and 8 keep their state in global records, riddle 2 shows its choice in an
// item's script line, and riddles 3 and 4 recognise a repeat by lines in the action table. Queued
// world changes take effect only when ApplyWorldLines runs them, so tests that depend on a repeat
// call it between events. State and queue carry over from one event to the next, which is why
// cases begin with event 0 or Clear.
const std::string Keycard = "SCRIPTITEMSUSEABLEHOTSPOT";

// The three lines that open each re-wiring of the keycard. CLEAR comes first, so that the use
// lines added afterwards replace the old ones and do not pile up behind them. The 7 is the same
// hotspot number as in the examine and talk lines of the reception computer.
std::vector<std::string> KeycardArmed() {
    return {Keycard + "CLEAR_0_1", Keycard + "HOTPOTNR_0_1_7", Keycard + "MOUSEOVERTEXT_0_1_Benutze Keycard mit Computer"};
}

std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

class Riddles : public ContentFixture {
protected:
    // Runs the events in order; Send(1, {"3", "1"}) executes SCRIPTRIDDLEDECISION_1_3 and then
    // SCRIPTRIDDLEDECISION_1_1. The queue is not cleared here, so lines of several events add up
    // unless the caller clears it.
    static void Send(int riddle, const std::vector<std::string>& events) {
        for (const std::string& e : events)
            Execute("SCRIPTRIDDLEDECISION_" + std::to_string(riddle) + "_" + e);
    }
};

TEST_F(Riddles, ReceptionComputerStatesAndTheirLines) {
    const std::string examine = "SCRIPTADDHOTSPOTUNTERSUCHEN_7_", talk = "SCRIPTADDHOTSPOTREDEN_7_";
    const std::string delExamine = "SCRIPTDELETEHOTSPOTUNTERSUCHEN_7", delTalk = "SCRIPTDELETEHOTSPOTREDEN_7";
    struct Case {
        const char* Name;
        std::vector<std::string> Before;
        std::string Event;
        std::vector<std::string> Queue;
        std::string Examine, Talk;
    };
    // The start state is A1 for examining and E for talking. Event 1 is the card news, 2 the room
    // number and 3 her leaving. Sending 3, 1, 2 leads through A1/F and C/F to A2/D, and the order
    // 2, 1, 3 ends in A2/D too. Only what changes is queued: the card news after her leaving
    // touches the examine lines alone, because talk stays F and the card already has its lines.
    const std::vector<Case> cases = {
        {"cards are programmed there, she is at the desk", {}, "1",
         Join({{delExamine, examine + Say("R1-C.01"), examine + Say("R1-C.02"), delTalk, talk + Say("R1-B.01")},
               KeycardArmed(),
               {Keycard + "BENUTZEN_0_1_1_" + Say("R1-B.01")}}),
         "C", "B"},
        {"the same news again changes nothing", {"1"}, "1", {}, "C", "B"},
        {"she leaves before anything is known", {}, "3",
         Join({{delTalk, talk + "SCRIPTRIDDLEDECISION_1_5"},
               KeycardArmed(),
               {Keycard + "BENUTZEN_0_1_1_" + Say("R1-C.01"), Keycard + "BENUTZEN_0_1_2_" + Say("R1-C.02")}}),
         "A1", "F"},
        {"computer free, then the card news", {"3"}, "1", {delExamine, examine + Say("R1-C.01"), examine + Say("R1-C.02")},
         "C", "F"},
        {"room number at last: the card can be reprogrammed", {"3", "1"}, "2",
         Join({{delExamine, examine + Say("R1-A.01"), delTalk, talk + Say("R1-E.01")},
               KeycardArmed(),
               {Keycard + "BENUTZEN_0_1_1_SCRIPTRIDDLEDECISION_1_4"}}),
         "A2", "D"},
        {"room number while she is away and cards unknown: back to E, the card keeps its lines", {"3"}, "2",
         {delExamine, examine + Say("R1-A.01"), delTalk, talk + Say("R1-E.01")}, "A2", "E"},
        {"she leaves after the number was known", {"2", "1"}, "3",
         Join({{delTalk, talk + Say("R1-E.01")}, KeycardArmed(), {Keycard + "BENUTZEN_0_1_1_SCRIPTRIDDLEDECISION_1_4"}}),
         "A2", "D"},
        {"an unknown event", {}, "9", {}, "A1", "E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Send(1, {"0"});
        Send(1, c.Before);
        // The lines of the reset and of the earlier events are dropped here, so the comparison
        // sees only those of the event under test.
        Clear();
        Send(1, {c.Event});
        EXPECT_EQ(Queued(), c.Queue);
        EXPECT_EQ(Riddle1.ExamineState, c.Examine);
        EXPECT_EQ(Riddle1.TalkState, c.Talk);
    }
}

TEST_F(Riddles, ReceptionComputerShowsTheHeroBeforeTheHaltEnds) {
    for (const std::string event : {"4", "5"}) {
        SCOPED_TRACE(event);
        Clear();
        Send(1, {event});
        const auto& q = Queued();
        ASSERT_FALSE(q.empty());
        EXPECT_EQ(q.front(), "SYSTEMHALT_HIGH");
        const auto shown = std::find(q.begin(), q.end(), "SHOWPLAYER_");
        const auto released = std::find(q.begin(), q.end(), "SYSTEMHALT_NONE");
        ASSERT_NE(shown, q.end());
        EXPECT_GT(released, shown) << "a click after the release could leave the hero hidden";
        EXPECT_EQ(q.back(), "LOOKDIRECTION_SE");
        // Both events hide and show the hero, but only event 4 reprograms the card: it alone
        // brings up item 5 and hides item 0, and it has five spoken lines where event 5 has two.
        const bool reprogram = event == "4";
        EXPECT_EQ(std::count(q.begin(), q.end(), "ITEMBRIGHTNESS_5_255"), reprogram ? 1 : 0);
        EXPECT_EQ(std::count(q.begin(), q.end(), "ITEMHIDE_0"), reprogram ? 1 : 0);
        EXPECT_EQ(Kinds(q)["PERSONSPEAK"], reprogram ? 5 : 2);
        // The position of the person line is turned into an index, and the line after it must set
        // the colour. Otherwise the hero would speak in whatever colour was set last.
        EXPECT_EQ(q[std::find(q.begin(), q.end(), "SETACTUALPERSONNR_1") - q.begin() + 1],
                  "SETCOMMONDIALOGCOLOR_255_255_0")
            << "the hero's words at the computer are yellow";
    }
}

TEST_F(Riddles, ChessPhotoDialogChoice) {
    // A reference into the item list, because riddle 2 makes its choice by rewriting this one
    // script line. Each case empties it first, so a dialog left by the case before cannot pass for
    // a result.
    std::string& line = rm::Items.ItemList[4].UsableHotSpots[0].Script[7];
    struct Case {
        std::vector<std::string> Events;
        std::string Dialog;
    };
    // Event 0 gives dialog 113, event 2 turns it into 103, and events 1 and 2 together give 100 in
    // either order. Sending 2 twice stays at 103. The third case has no event 0 and goes on from
    // the state of the second.
    for (const Case& c : std::vector<Case>{{{"0"}, "DIALOG_1_113"},
                                           {{"0", "2"}, "DIALOG_1_103"},
                                           {{"1", "2"}, "DIALOG_1_100"},
                                           {{"0", "2", "1"}, "DIALOG_1_100"},
                                           {{"0", "2", "2"}, "DIALOG_1_103"}}) {
        line.clear();
        Send(2, c.Events);
        EXPECT_EQ(line, c.Dialog) << ::testing::PrintToString(c.Events);
    }
    EXPECT_TRUE(Queued().empty()) << "choosing a dialog queues nothing";
}

TEST_F(Riddles, OldManAnimationsHaltAndRelease) {
    struct Case {
        std::string Event;
        bool HeroShownAtEnd;
        std::vector<std::string> Tail;
    };
    // Each sequence must end by releasing the input it halted at its start, or the game would stay
    // locked. Event 3 is the one that leaves the hero hidden when it ends.
    const std::vector<Case> cases = {
        {"3", false, {"SLEEP_1500", "SCRIPTITEMSUSEABLEHOTSPOTCLEAR_3_1", "SYSTEMHALT_NONE"}},
        {"4", true, {"OBJECTSHOW_17", "ENDBLOCK_", "SYSTEMHALT_NONE"}},
        {"5", true, {"OBJECTSHOW_17", "ENDBLOCK_", "SYSTEMHALT_NONE"}},
        {"6", true, {"SHOWPLAYER_", "ENDBLOCK_", "SYSTEMHALT_NONE"}},
        {"7", true, {"ITEMBRIGHTNESS_25_255", "PLAYSFX_new item.ogg", "SYSTEMHALT_NONE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Event);
        Clear();
        Send(2, {c.Event});
        const auto& q = Queued();
        ASSERT_GE(q.size(), c.Tail.size());
        EXPECT_EQ(q.front(), "SYSTEMHALT_HIGH");
        EXPECT_EQ(std::vector<std::string>(q.end() - c.Tail.size(), q.end()), c.Tail);
        const auto lastShow = std::find(q.rbegin(), q.rend(), "SHOWPLAYER_");
        const auto lastHide = std::find(q.rbegin(), q.rend(), "HIDEPLAYER_");
        // These are reverse iterators, so the smaller one lies nearer the end of the queue:
        // lastShow < lastHide means the last thing done to the hero was showing him. A line that
        // does not occur gives rend(), the largest value.
        EXPECT_EQ(lastShow < lastHide, c.HeroShownAtEnd);
        EXPECT_EQ(Kinds(q)["STARTBLOCK"], Kinds(q)["ENDBLOCK"]);
    }
}

TEST_F(Riddles, WayToTheMapOpensOnce) {
    Clear();
    Send(3, {"0"});
    EXPECT_TRUE(Queued().empty());
    Send(3, {"1"});
    // The old click lines are deleted before the new ones are added; the other way round, the
    // deletion would take the new lines with it.
    const std::vector<std::string> expected = {"PLAYSFX_new item.ogg", "OBJECTSHOW_10", "SLEEP_1000",
                                               "SCRIPTDELETEHOTSPOTCLICK_3", "SCRIPTADDHOTSPOTCLICK_3_WRITESAVESTATE_0",
                                               "SCRIPTADDHOTSPOTCLICK_3_WALKTO_397_549",
                                               "SCRIPTADDHOTSPOTCLICK_3_LOADSCENE_10",
                                               "SCRIPTADDHOTSPOTCLICK_3_POSITION_400_-1000"};
    EXPECT_EQ(Queued(), expected);
    // Until these lines have run, the action table holds no marker, and the same event would queue
    // everything again.
    ApplyWorldLines();
    Send(3, {"1"});
    EXPECT_TRUE(Queued().empty()) << "the re-wired click lines are the marker";

    // Without rows there is no marker to find, so the event counts as the first one again.
    StorageForm.SGQActionList.SetRowCount(0);
    Send(3, {"1"});
    EXPECT_EQ(Queued(), expected) << "an empty action table takes the first-time branch";
}

TEST_F(Riddles, DoorOfRoom12FirstVisitThenRepeat) {
    const std::vector<std::string> rewire = {"SCRIPTDELETEHOTSPOTUNTERSUCHEN_24",
                                             "SCRIPTADDHOTSPOTUNTERSUCHEN_24_" + Say("R4-0.01"),
                                             "SCRIPTADDHOTSPOTUNTERSUCHEN_24_" + Say("R4-0.02")};
    Send(4, {"0"});
    EXPECT_EQ(Queued(), rewire);
    Clear();

    Send(4, {"1"});
    std::vector<std::string> first = Queued();
    ASSERT_GE(first.size(), 5u);
    std::vector<std::string> head = rewire;
    // The halt, the three re-wiring lines and SLEEP_10 make up the five lines compared below.
    // Event 0 queues the same re-wiring without SLEEP_10, so this extra line is what tells a
    // visited door from a fresh one.
    head.insert(head.begin(), "SYSTEMHALT_HIGH");
    head.push_back("SCRIPTADDHOTSPOTUNTERSUCHEN_24_SLEEP_10");
    EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + 5), head)
        << "the marker is set under the halt, with everything else of the first visit";
    const auto released = std::find(first.begin(), first.end(), "SYSTEMHALT_NONE");
    ASSERT_NE(released, first.end());
    // The world changes and the scene change have to be queued before the release. Only the four
    // remarks on the room may follow it, with input already free.
    for (const char* change : {"SCRIPTHOTSPOTACTIVE_5_TRUE", "SCRIPTOBJECTPOSITION_2_3_333_224",
                               "SCRIPTOBJECTPOSITION_2_6_333_224", "LOADSCENE_9"})
        EXPECT_LT(std::find(first.begin(), first.end(), change), released) << change;
    EXPECT_EQ(std::vector<std::string>(released + 1, first.end()),
              (std::vector<std::string>{Say("R4-I.01"), Say("R4-I.02"), Say("R4-I.03"), Say("R4-I.04")}));
    EXPECT_EQ(std::count(first.begin(), first.end(), Say("R4-X.01")), 1);
    EXPECT_EQ(std::count(first.begin(), first.end(), "SLEEP_1200"), 1);

    ApplyWorldLines();
    Send(4, {"1"});
    const std::vector<std::string> repeat = Queued();
    EXPECT_EQ(repeat.front(), "SYSTEMHALT_HIGH");
    EXPECT_EQ(repeat.back(), "SYSTEMHALT_NONE");
    // The opening pause tells the branches apart: SLEEP_1200 on the first visit, SLEEP_400 on a
    // repeat.
    EXPECT_EQ(std::count(repeat.begin(), repeat.end(), "SLEEP_400"), 1);
    EXPECT_EQ(Kinds(repeat)["SPEAK"], 0);
    EXPECT_EQ(Kinds(repeat)["SCRIPTHOTSPOTACTIVE"], 0);
    // The repeat is 14 lines shorter. The first 4 are the re-wiring with its marker, and the last
    // 4 are the remarks after the release.
    EXPECT_EQ(first.size() - repeat.size(), 4u + 1 + 5 + 4) << "re-wiring, exclamation, first impressions";
}

TEST_F(Riddles, DoorMarkerComesBackWithALoadedGame) {
    testsupport::TempDir dir;
    plat::SetProgramFolder(dir.Str());
    QSaveSystem::InitialiseSaveSystem();
    {
        testsupport::CapturedWarnings warnings; // no dialog table in the folder
        Send(4, {"1"});
        // The door's lines must have run before the state is captured, because the load brings the
        // marker back by replaying the log of such lines. Capturing, writing and loading then
        // follow in this order, each working on what the one before left in slot 1.
        ApplyWorldLines();
        QSaveSystem::SaveSystem_CaptureState(1);
        QSaveSystem::SaveSystem_WriteSlot(1);
        QSaveSystem::SaveSystem_LoadSlot(1); // the tables reloaded, the log replayed
    }
    // Whatever the load itself queued is dropped, so the counts below concern the door alone.
    Clear();
    Send(4, {"1"});
    EXPECT_EQ(std::count(Queued().begin(), Queued().end(), "SLEEP_400"), 1) << "the short opening";
    EXPECT_EQ(Kinds(Queued())["SCRIPTADDHOTSPOTUNTERSUCHEN"], 0);
    plat::SetProgramFolder("");
}

TEST_F(Riddles, SafeInRoom12) {
    struct Case {
        const char* Name;
        std::vector<std::string> Before; // each followed by running its world-state lines
        std::vector<std::string> Queue;  // empty: the opening sequence
        bool EmptiedAfterTheQueue;
    };
    const std::vector<Case> cases = {
        {"number unknown", {}, {Say("R8-N.01")}, false},
        {"number known", {"2"}, {}, true},
        {"already emptied", {"2", "1"}, {Say("R8-E.01")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Send(8, {"0"});
        for (const std::string& e : c.Before) {
            Send(8, {e});
            // Event 1 on a known number only queues the opening. The safe becomes empty when the
            // queued SCRIPTRIDDLEDECISION_8_3 runs, so the case with events 2 and 1 needs this
            // call to reach the emptied state.
            ApplyWorldLines();
        }
        Send(8, {"1"});
        // An empty Queue in the table does not mean that no lines are expected; it marks the case
        // whose long opening sequence is checked piece by piece below.
        if (!c.Queue.empty()) {
            EXPECT_EQ(Queued(), c.Queue);
            EXPECT_EQ(Riddle8.SafeEmptied, c.EmptiedAfterTheQueue);
            Clear();
            continue;
        }
        const auto& q = Queued();
        EXPECT_FALSE(Riddle8.SafeEmptied) << "not before the device is taken";
        EXPECT_EQ(q.front(), "SYSTEMHALT_HIGH");
        EXPECT_EQ(q.back(), "SYSTEMHALT_NONE");
        const auto taken = std::find(q.begin(), q.end(), "ITEMBRIGHTNESS_23_255");
        ASSERT_NE(taken, q.end());
        // The emptying has to follow the taking directly. With other lines between them, the
        // device could be in the inventory while the safe still counts as full.
        EXPECT_EQ(*(taken + 1), "SCRIPTRIDDLEDECISION_8_3") << "the safe is emptied with the device";
        EXPECT_EQ(std::count(q.begin(), q.end(), "PERSONSPEAK_ _NULL_5500_1000"), 1);
        EXPECT_EQ(Kinds(q)["PERSONSPEAK"], 7) << "six lines of the hero and the silent pause";
        ApplyWorldLines();
        EXPECT_EQ(Riddle8.SafeEmptied, c.EmptiedAfterTheQueue);
    }
    // Carries on from the last case, where the safe is already empty and the queue has been
    // cleared.
    Send(8, {"1"});
    EXPECT_EQ(Queued(), std::vector<std::string>{Say("R8-E.01")}) << "after the opening, the safe is empty";
}

TEST_F(Riddles, ResetQueuesOnlyTheDoorsExamineLines) {
    // Values that differ from the start are set first, so that the reset has something to undo in
    // riddles 1, 8 and 2.
    Riddle1.TalkState = "D";
    Riddle8.NumberKnown = true;
    rm::Items.ItemList[4].UsableHotSpots[0].Script[7] = "DIALOG_1_100";
    QActionScripts::ResetRiddleDecisions();
    // Riddle 4 has its memory in the action table, so its reset must go through script lines, and
    // these carry no SLEEP_10 marker. The other riddles are set back directly and queue nothing.
    EXPECT_EQ(Queued(), (std::vector<std::string>{"SCRIPTDELETEHOTSPOTUNTERSUCHEN_24",
                                                  "SCRIPTADDHOTSPOTUNTERSUCHEN_24_" + Say("R4-0.01"),
                                                  "SCRIPTADDHOTSPOTUNTERSUCHEN_24_" + Say("R4-0.02")}));
    EXPECT_EQ(Riddle1.TalkState, "E");
    EXPECT_FALSE(Riddle8.NumberKnown);
    EXPECT_EQ(rm::Items.ItemList[4].UsableHotSpots[0].Script[7], "DIALOG_1_113");
}

TEST_F(Riddles, RiddlesOfLaterChaptersAndUnknownNumbersDoNothing) {
    testsupport::CapturedWarnings warnings; // the engine names the numbers no puzzle has
    // 01 must not be read as riddle 1, whose event 1 would queue lines from the start state.
    for (const char* line : {"SCRIPTRIDDLEDECISION_24_1", "SCRIPTRIDDLEDECISION_99_1", "SCRIPTRIDDLEDECISION_01_1"})
        Execute(line);
    EXPECT_TRUE(Queued().empty());
}

} // namespace
