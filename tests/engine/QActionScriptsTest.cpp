/*
 * Checks the script interpreter: how a line is split, which command it selects, and how the queue
 * is worked off frame by frame. The queue tests fill QGame2Form.LBActionScripts, step it with
 * Frame or RunUntilIdle, and compare the lines left, LineRunning, the rm state and the recorded
 * calls. LineRunning separates the two halves of a step: while it is clear the head line is
 * executed, and while it is set the head is only tested for completion and deleted. Execute runs a
 * line directly, past the queue and its log.
 */
#include "engine/QActionScripts.h"

#include "ScriptFixture.h"
#include "plat/strings.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

using V = std::vector<std::string>;
using QActionScripts::TCompletion;

// The first "_" ends the keyword, the next three end A1 to A3, and A4 takes the rest with its
// underscores, as in "a b.ogg_1000_6000". Text without any "_" has no keyword at all, so
// "WALKTOHERE" gives five empty parts instead of a keyword.
TEST(ScriptLine, SplitsKeywordThreeArgumentsAndTheRest) {
    const struct {
        const char* Line;
        V Expected; // keyword, a1, a2, a3, a4
    } cases[] = {
        {"WALKTO_300_400", {"WALKTO", "300", "400", "", ""}},
        {"SPEAK_Eine alte Werkbank._NULL_1500_6000",
         {"SPEAK", "Eine alte Werkbank.", "NULL", "1500", "6000"}},
        {"SCRIPTADDHOTSPOTREDEN_5_TURNSPEAK_Hallo_a b.ogg_1000_6000",
         {"SCRIPTADDHOTSPOTREDEN", "5", "TURNSPEAK", "Hallo", "a b.ogg_1000_6000"}},
        {"TERMINATE_", {"TERMINATE", "", "", "", ""}},
        {"X__b", {"X", "", "b", "", ""}},
        {"X_1_2_3_", {"X", "1", "2", "3", ""}},
        {"WALKTOHERE", {"", "", "", "", ""}},
        {"", {"", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        const TScriptLine line = QActionScripts::ParseScriptLine(c.Line);
        EXPECT_EQ((V{line.Keyword, line.A1, line.A2, line.A3, line.A4}), c.Expected) << c.Line;
    }
    // From(n) returns the unsplit text from argument n to the end, which is how a script line
    // nested in another one is taken out. Its trailing "_" matters: "HIDEPLAYER_" parses to a
    // keyword, while "HIDEPLAYER" would parse to nothing.
    const TScriptLine line = QActionScripts::ParseScriptLine("SCRIPTADDHOTSPOTCLICK_5_HIDEPLAYER_");
    EXPECT_EQ(line.From(2), "HIDEPLAYER_") << "the rest keeps its trailing \"_\"";
    EXPECT_EQ(line.From(4), "");
    EXPECT_EQ(QActionScripts::ParseScriptLine("A_1_2_3_4_5").From(4), "4_5");
}

// Every keyword of the command table, and when its line completes. No other keyword exists.
TEST(CommandTable, HoldsEveryKeywordWithItsCompletionRule) {
    using C = TCompletion;
    // The rule decides when a started line may leave the queue. AtOnce still means the frame after
    // the execution, not the same one, unless the line stands inside a block.
    const std::map<std::string, C> expected = {
        {"WALKTO", C::WaypointsEmpty},
        {"POSITION", C::AtOnce},
        {"LOOKDIRECTION", C::AtOnce},
        {"TURNDIRECTION", C::AtOnce},
        {"SPEAK", C::SpeechEnded},
        {"PERSONSPEAK", C::PersonSpeechEnded},
        {"TURNSPEAK", C::AtOnce},
        {"SETACTUALPERSONNR", C::AtOnce},
        {"SETCOMMONDIALOGCOLOR", C::AtOnce},
        {"HIDEPLAYER", C::AtOnce},
        {"SHOWPLAYER", C::AtOnce},
        {"HIDEPLAYERPROBENGERAET", C::AtOnce},
        {"SHOWPLAYERPROBENGERAET", C::AtOnce},
        {"LOADSCENE", C::AtOnce},
        {"LOADSCENENOFADING", C::AtOnce},
        {"SCENEFADE", C::AtOnce},
        {"SCENEBRIGHTNESS", C::AtOnce},
        {"SCENEBRIGHTNESSSPEED", C::AtOnce},
        {"RESTARTTEXTSCROLL", C::AtOnce},
        {"STARTBLOCK", C::AtOnce},
        {"ENDBLOCK", C::AtOnce},
        {"ESCAPEPOINT", C::AtOnce},
        {"SLEEP", C::TimePassed},
        {"OBJECTWAIT", C::LastFrameShown},
        {"OBJECTMOVEWAIT", C::ObjectArrived},
        {"TERMINATE", C::AtOnce},
        {"SYSTEMHALT", C::AtOnce},
        {"PROC", C::AtOnce},
        {"SCRIPTRIDDLEDECISION", C::AtOnce},
        {"OBJECTSHOW", C::AtOnce},
        {"OBJECTHIDE", C::AtOnce},
        {"OBJECTBRIGHTNESS", C::AtOnce},
        {"SCRIPTOBJECTSHOW", C::AtOnce},
        {"SCRIPTOBJECTHIDE", C::AtOnce},
        {"SCRIPTOBJECTPOSITION", C::AtOnce},
        {"ITEMSHOW", C::AtOnce},
        {"ITEMHIDE", C::AtOnce},
        {"ITEMBRIGHTNESS", C::AtOnce},
        {"ITEMUNPICK", C::AtOnce},
        {"SCRIPTITEMSUSEABLEHOTSPOTHOTPOTNR", C::AtOnce},
        {"SCRIPTITEMSUSEABLEHOTSPOTMOUSEOVERTEXT", C::AtOnce},
        {"SCRIPTITEMSUSEABLEHOTSPOTBENUTZEN", C::AtOnce},
        {"SCRIPTITEMSUSEABLEHOTSPOTCLEAR", C::AtOnce},
        {"HOTSPOTACTIVE", C::AtOnce},
        {"SCRIPTHOTSPOTACTIVE", C::AtOnce},
        {"SCRIPTHOTSPOTTEXT", C::AtOnce},
        {"SCRIPTHOTSPOTMENUNONE", C::AtOnce},
        {"SCRIPTADDHOTSPOTCLICK", C::AtOnce},
        {"SCRIPTADDHOTSPOTREDEN", C::AtOnce},
        {"SCRIPTADDHOTSPOTUNTERSUCHEN", C::AtOnce},
        {"SCRIPTDELETEHOTSPOTCLICK", C::AtOnce},
        {"SCRIPTDELETEHOTSPOTREDEN", C::AtOnce},
        {"SCRIPTDELETEHOTSPOTUNTERSUCHEN", C::AtOnce},
        {"DIALOG", C::AtOnce},
        {"DIALOGNOINTROANIM", C::AtOnce},
        {"DIALOGVISUAL", C::AtOnce},
        {"PLAYMUSIC", C::AtOnce},
        {"PLAYSFX", C::AtOnce},
        {"PAUSESAMPLE", C::AtOnce},
        {"PLAYSAMPLE", C::AtOnce},
        {"SETMIXERFADERMSEC", C::AtOnce},
        {"REDUCESOUNDS", C::AtOnce},
        {"NORMALIZESOUNDS", C::AtOnce},
        {"SETVOLUMEMUSIC", C::AtOnce},
        {"SETVOLUMEOTHERSOUND", C::AtOnce},
        {"MAXAMBIENCESOUND", C::AtOnce},
        {"WRITESAVESTATE", C::AtOnce},
    };
    // Executing these does nothing; the step or their completion test does the work.
    const std::set<std::string> withoutHandler = {"STARTBLOCK", "ENDBLOCK", "ESCAPEPOINT", "OBJECTWAIT",
                                                  "OBJECTMOVEWAIT"};

    std::map<std::string, TCompletion> table;
    // A map would swallow a duplicate keyword silently, so the result of emplace is checked for
    // each row.
    for (const auto& command : QActionScripts::ScriptCommandTable()) {
        EXPECT_TRUE(table.emplace(std::string(command.Keyword), command.Completes).second)
            << "twice: " << command.Keyword;
        // Tested in both directions: a listed keyword must have no handler, and an unlisted one
        // must have one.
        EXPECT_EQ(command.Handler == nullptr, withoutHandler.count(std::string(command.Keyword)) == 1)
            << command.Keyword;
    }
    // Comparing whole maps catches a missing keyword, an additional one and a changed completion
    // rule alike.
    EXPECT_EQ(table, expected);
    for (const auto& [keyword, rule] : expected)
        ASSERT_NE(QActionScripts::FindScriptCommand(keyword), nullptr) << keyword;
    EXPECT_EQ(QActionScripts::FindScriptCommand("walkto"), nullptr) << "keywords are case-sensitive";
    EXPECT_EQ(QActionScripts::FindScriptCommand(""), nullptr);
}

using Interpreter = ScriptFixture;

// With nothing queued the flag must stay clear, or the first line added later would be tested for
// completion without having run.
TEST_F(Interpreter, EmptyQueueDoesNothing) {
    Frame();
    EXPECT_FALSE(QGame2Form.LineRunning);
    EXPECT_TRUE(calls.empty());
}

// The first number of a Call is the frame in which the handler ran, counted from 1. A line stays
// at the head after running, and the frame that deletes it does not start the next one, so three
// lines need six frames.
TEST_F(Interpreter, InstantLinesRunEveryOtherFrame) {
    Queue({"PROC_INTRO", "PROC_CREDITS", "PROC_FINALE"});
    std::vector<int> queued;
    for (int f = 0; f < 6; ++f) {
        Frame();
        queued.push_back(static_cast<int>(Queued().size()));
    }
    EXPECT_EQ(calls, (std::vector<Call>{{1, "INTRO"}, {3, "CREDITS"}, {5, "FINALE"}}));
    EXPECT_EQ(queued, (std::vector<int>{3, 2, 2, 1, 1, 0})) << "executed in 1, 3, 5, deleted in 2, 4, 6";
    EXPECT_TRUE(Idle());
}

// The opening line and the block's content are gone after one frame. ENDBLOCK_ stays behind as a
// started line with LineRunning set, and the next frame deletes it like any instant line.
TEST_F(Interpreter, BlockRunsInOneFrameAndItsEndGoesInTheNext) {
    rm::SceneObjects[2].Visible = true;
    rm::SceneObjects[3].FrameCount = 4;
    Queue({"STARTBLOCK_", "OBJECTHIDE_2", "OBJECTSHOW_3", "ENDBLOCK_", "OBJECTWAIT_3"});

    Frame();
    EXPECT_FALSE(rm::SceneObjects[2].Visible);
    EXPECT_TRUE(rm::SceneObjects[3].Visible);
    EXPECT_EQ(Queued(), (V{"ENDBLOCK_", "OBJECTWAIT_3"}));
    EXPECT_TRUE(QGame2Form.LineRunning);

    Frame();
    EXPECT_EQ(Queued(), (V{"OBJECTWAIT_3"}));
    EXPECT_FALSE(QGame2Form.LineRunning);

    // OBJECTWAIT compares the object's current frame with its last one, FrameCount - 1. The third
    // frame only starts the wait, the fourth finds 0 instead of 3, and the fifth finds 3 and
    // deletes the line.
    Frame(); // the wait starts
    Frame();
    EXPECT_EQ(Queued(), (V{"OBJECTWAIT_3"})) << "frame 0 of 4 is not the last";
    rm::SceneObjects[3].Frame = 3;
    Frame();
    EXPECT_TRUE(Idle());
}

// LOADSCENE does not load by itself but inserts the lines that do. They go directly behind the
// head, ahead of what was already waiting, and the head itself stays until the next frame deletes
// it.
TEST_F(Interpreter, LoadSceneQueuesItsFourLinesBehindTheHead) {
    Queue({"LOADSCENE_5", "POSITION_1_2"});
    Frame();
    EXPECT_EQ(Queued(), (V{"LOADSCENE_5", "SCENEFADE_OUT", "SLEEP_200", "LOADSCENENOFADING_5", "SCENEFADE_IN",
                           "POSITION_1_2"}));
    EXPECT_EQ(rm::SceneChangeHalt, 2);
}

// The inserted lines land inside the running block, so the block goes on to execute them before
// PROC_CREDITS. A block does not test for completion, which is why SLEEP_200 takes no time here.
// Frame 2 then deletes ENDBLOCK_, and frame 3 runs PROC_INTRO.
TEST_F(Interpreter, LoadSceneInsideABlockRunsItsLinesInTheSameFrame) {
    Queue({"STARTBLOCK_", "LOADSCENE_2", "PROC_CREDITS", "ENDBLOCK_", "PROC_INTRO"});
    Frame();
    EXPECT_EQ(Queued(), (V{"ENDBLOCK_", "PROC_INTRO"})) << "fade, sleep and load ran without waiting";
    EXPECT_EQ(calls, (std::vector<Call>{{1, "CREDITS"}}));
    RunUntilIdle();
    EXPECT_EQ(calls.back(), (Call{3, "INTRO"}));
}

TEST_F(Interpreter, BlocksDoNotNest) {
    Queue({"STARTBLOCK_", "OBJECTSHOW_1", "STARTBLOCK_", "OBJECTSHOW_2", "ENDBLOCK_", "OBJECTSHOW_3",
           "ENDBLOCK_"});
    Frame();
    EXPECT_TRUE(rm::SceneObjects[1].Visible);
    EXPECT_TRUE(rm::SceneObjects[2].Visible);
    EXPECT_FALSE(rm::SceneObjects[3].Visible) << "the first ENDBLOCK_ ends the block";
    EXPECT_EQ(Queued(), (V{"ENDBLOCK_", "OBJECTSHOW_3", "ENDBLOCK_"}));
    // The first ENDBLOCK_ has already started and needs one frame to go; OBJECTSHOW_3 and the
    // second ENDBLOCK_ need two each: 1 + 2 + 2 = 5.
    EXPECT_EQ(RunUntilIdle(), 5) << "the second ENDBLOCK_ is an instant line of its own";
    EXPECT_TRUE(rm::SceneObjects[3].Visible);
}

// Running out of lines must also leave LineRunning clear. If it stayed set, PROC_INTRO would be
// taken for a started line and deleted without being executed.
TEST_F(Interpreter, BlockWithoutEndStopsAtTheEndOfTheQueue) {
    testsupport::CapturedWarnings warnings;
    Queue({"STARTBLOCK_", "OBJECTSHOW_1", "OBJECTSHOW_2"});
    Frame();
    EXPECT_TRUE(warnings.Lines().empty()) << "nothing runs past the end";
    EXPECT_TRUE(rm::SceneObjects[2].Visible);
    EXPECT_TRUE(Idle());
    Queue({"PROC_INTRO"});
    Frame();
    EXPECT_EQ(calls, (std::vector<Call>{{2, "INTRO"}})) << "the next line is executed, not tested";
}

TEST_F(Interpreter, SleepWaitsUntilMoreThanItsTimeHasPassed) {
    // The sleep ends only when the elapsed time is greater than the argument. SLEEP_100 still
    // waits at 100 ms and ends at 101, and SLEEP_0 needs one ms to pass, while -5 is exceeded at
    // once. In the wrapping case the elapsed times are 16 and 32 against 20, which works only if
    // they are computed as an unsigned difference of ticks.
    const struct {
        const char* Line;
        plat::Tick Start;
        std::vector<plat::Tick> Steps; // ms before each test frame
        int FramesToComplete;          // test frames until the line is deleted
    } cases[] = {
        {"SLEEP_-5", 1000, {0}, 1},
        {"SLEEP_0", 1000, {0, 1}, 2},
        {"SLEEP_100", 1000, {100, 1}, 2},
        {"SLEEP_20", 0xFFFFFFF0u, {16, 16}, 2}, // the tick count wraps during the sleep
        {"SLEEP_x", 1000, {0}, 1},
    };
    testsupport::CapturedWarnings warnings;
    for (const auto& c : cases) {
        ResetWorld();
        clock.SetTicks(c.Start);
        Queue({c.Line});
        // This frame executes the line and fixes the start of the sleep without moving the clock,
        // so the steps below count from zero.
        Frame(0);
        int frames = 0;
        for (plat::Tick ms : c.Steps) {
            // Stops at completion, so that frames holds the number of tests needed and not the
            // number of steps listed.
            if (Idle()) break;
            Frame(ms);
            ++frames;
        }
        EXPECT_TRUE(Idle()) << c.Line;
        EXPECT_EQ(frames, c.FramesToComplete) << c.Line;
    }
    // One collector spans the whole table, so this also shows that the numeric arguments, the
    // negative one included, give no warning.
    EXPECT_EQ(warnings.Lines().size(), 1u) << "SLEEP_x is reported once";
}

TEST_F(Interpreter, WalkWaitsForTheWayPointsAndMoveWaitForTheObject) {
    // The walk counts as finished when this list is empty, whatever the player's position is, so
    // the test controls the end of the walk by filling and clearing the list.
    QGame2Form.LBWaypoints.Add("300,400;5");
    rm::SceneObjects[4].PosX = 10;
    rm::SceneObjects[4].PosY = 10;
    Queue({"WALKTO_300_400", "OBJECTMOVEWAIT_4_50_12"});
    for (int f = 0; f < 4; ++f)
        Frame();
    EXPECT_EQ(Queued().front(), "WALKTO_300_400");
    QGame2Form.LBWaypoints.Clear();
    // The first of these frames deletes the walk, the second starts the move wait, and the other
    // two find the object still at 10,10 and keep the line.
    for (int f = 0; f < 4; ++f)
        Frame();
    EXPECT_EQ(Queued(), (V{"OBJECTMOVEWAIT_4_50_12"}));
    // Arrival is judged by distance, not by equality: being 0.5 and 0.8 short of 50,12 is
    // accepted, so an object moving in fractional steps need not hit the target exactly.
    rm::SceneObjects[4].PosX = 49.5;
    rm::SceneObjects[4].PosY = 11.2; // 0.94 away
    Frame();
    EXPECT_TRUE(Idle());
}

// The log takes a line that begins with "SCRIPT", even the bare word, unless it equals the entry
// logged last. The second SCRIPTHOTSPOTACTIVE_5_TRUE is therefore skipped, HOTSPOTACTIVE_5_TRUE
// does not qualify, and the later repeat is logged again because the hotspot text came in between.
TEST_F(Interpreter, LogTakesScriptLinesOnceInARowAndOnlyFromTheStep) {
    Queue({"SCRIPTHOTSPOTACTIVE_5_TRUE", "SCRIPTHOTSPOTACTIVE_5_TRUE", "HOTSPOTACTIVE_5_TRUE",
           "SCRIPTHOTSPOTTEXT_5_Wirt", "SCRIPTHOTSPOTACTIVE_5_TRUE", "SCRIPTRIDDLEDECISION_9_1", "SCRIPT"});
    {
        testsupport::CapturedWarnings warnings;
        RunUntilIdle();
        EXPECT_TRUE(warnings.Contains("SCRIPTRIDDLEDECISION_9_1"));
    }
    EXPECT_EQ(rm::ScriptStateList, (V{"SCRIPTHOTSPOTACTIVE_5_TRUE", "SCRIPTHOTSPOTTEXT_5_Wirt",
                                      "SCRIPTHOTSPOTACTIVE_5_TRUE", "SCRIPTRIDDLEDECISION_9_1", "SCRIPT"}))
        << "an unknown puzzle number is logged all the same";
    Execute("SCRIPTHOTSPOTTEXT_5_Wirt");
    EXPECT_EQ(rm::ScriptStateList.size(), 5u) << "the executor itself never logs";
    // The hotspot grid was filled by the SCRIPTHOTSPOTTEXT lines and is emptied here, so that the
    // next test does not find their entries.
    TStorageForm::ClearStringGrid(StorageForm.SGQHotspot);
}

// An unknown line costs two frames like an instant one and does not block the queue. Three of them
// use frames 1 to 6, so PROC_INTRO runs in frame 7 and is deleted in frame 8.
TEST_F(Interpreter, UnknownKeywordsCompleteAtOnceWithAWarning) {
    testsupport::CapturedWarnings warnings;
    Queue({"WALKTOHERE", "FOO_1", "walkto_1_2", "PROC_INTRO"});
    EXPECT_EQ(RunUntilIdle(), 8);
    EXPECT_EQ(calls, (std::vector<Call>{{7, "INTRO"}}));
    for (const char* line : {"\"WALKTOHERE\"", "\"FOO_1\"", "\"walkto_1_2\""})
        EXPECT_TRUE(warnings.Contains(line)) << line;
}

// A content routine that loads a game clears the queue and LineRunning and queues new
// lines; the step must neither log nor delete any of them.
TEST_F(Interpreter, HandlerThatReplacesTheQueueKeepsTheNewLines) {
    // The first new line begins with "SCRIPT" on purpose: if the step read the head again after
    // the handler returned, that line would turn up in the log without having been executed.
    const V replacement = {"SCRIPTHOTSPOTTEXT_2_Neu", "PROC_CREDITS"};
    // Each case has lines behind the replacing call that must vanish with the old queue. In the
    // block case the loop itself has to stop, or OBJECTSHOW_1 or one of the new lines would run in
    // the same frame.
    const struct {
        const char* Name;
        std::vector<std::string> Queue;
    } cases[] = {
        {"alone", {"PROC_WEITERSPIELEN", "PROC_INTRO"}},
        {"in a block", {"STARTBLOCK_", "PROC_WEITERSPIELEN", "OBJECTSHOW_1", "ENDBLOCK_"}},
        {"flag left set", {"PROC_BEENDEN", "PROC_INTRO"}},
    };
    for (const auto& c : cases) {
        ResetWorld();
        calls.clear();
        frame = 0;
        QActionScripts::SetContentHooks({[&](const std::string& name, const TScriptLine&) {
                                             calls.push_back({frame, name, "", ""});
                                             // PROC_CREDITS is part of the replacement. Without
                                             // this return it would replace the queue again each
                                             // time it ran, and the queue would never become
                                             // empty.
                                             if (name == "CREDITS") return;
                                             QGame2Form.LBActionScripts.Clear();
                                             // The faulty form forgets to clear the flag; the step copes with
                                             // that too.
                                             if (name == "WEITERSPIELEN") QGame2Form.LineRunning = false;
                                             for (const auto& line : replacement)
                                                 QGame2Form.LBActionScripts.Add(line);
                                         },
                                         {},
                                         {}});
        for (const auto& line : c.Queue)
            QGame2Form.LBActionScripts.Add(line);

        Frame();
        EXPECT_EQ(Queued(), replacement) << c.Name;
        // In the "flag left set" case the hook leaves LineRunning on, so the step has to clear it.
        // Otherwise the next frame would test the first new line instead of executing it.
        EXPECT_FALSE(QGame2Form.LineRunning) << c.Name;
        EXPECT_FALSE(rm::SceneObjects[1].Visible) << c.Name;
        EXPECT_TRUE(rm::ScriptStateList.empty()) << c.Name;
        Frame();
        EXPECT_EQ(rm::ScriptStateList, (V{"SCRIPTHOTSPOTTEXT_2_Neu"}))
            << c.Name << ": executed in the next frame";
        RunUntilIdle();
        // Frame 1 replaces the queue, frame 2 executes the hotspot text, frame 3 deletes it, and
        // frame 4 reaches PROC_CREDITS.
        EXPECT_EQ(calls.back(), (Call{4, "CREDITS"})) << c.Name;
    }
    TStorageForm::ClearStringGrid(StorageForm.SGQHotspot);
}

TEST_F(Interpreter, ProcedureNamesAreUpperCasedAndLookedUp) {
    const V names = {"WEITERSPIELEN",  "SHOWDIALOGLADEN", "SHOWDIALOGSPEICHERN",
                     "BEENDEN",        "INTRO",           "KEYCARDTUER",
                     "SCHRANKTUER",    "LORENAFOTOGEBEN", "BESUCHERZENTRUMVERLASSEN",
                     "STEINETAUSCHEN", "EISENSTANGE",     "MESSGERAETSALZKOMBINATION",
                     "CREDITS",        "WRITEFINAL",      "WRITEACTUALSAVEGAME",
                     "FINALE"};
    for (const auto& name : names) {
        std::string lower = name;
        // Plain character arithmetic is enough because the names consist of A to Z only.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return char(c - 'A' + 'a'); });
        Execute("PROC_" + lower + "_23_29");
    }
    ASSERT_EQ(calls.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(calls[i].Name, names[i]);
        // A1 holds the procedure name, so in "PROC_intro_23_29" the procedure's own arguments are
        // A2 and A3.
        EXPECT_EQ(calls[i].A2 + "/" + calls[i].A3, "23/29") << "the procedure's arguments come with the line";
    }

    calls.clear();
    testsupport::CapturedWarnings warnings;
    // A name must match in full: the beginning of WEITERSPIELEN is not accepted, and neither is an
    // empty name.
    Execute("PROC_Weiterspiel");
    Execute("PROC_");
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(warnings.Contains("PROC_Weiterspiel"));
}

TEST_F(Interpreter, RiddleNumbersAreComparedAsText) {
    const V numbers = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",
                       "11", "21", "24", "33", "35", "31", "37", "39"};
    // The comparison includes the order, in which 35 stands before 31.
    EXPECT_EQ(V(QActionScripts::RiddleNumbers.begin(), QActionScripts::RiddleNumbers.end()), numbers);
    for (const auto& n : numbers)
        Execute("SCRIPTRIDDLEDECISION_" + n + "_ev_x");
    ASSERT_EQ(calls.size(), numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(calls[i].Name, numbers[i] + ":ev");

    calls.clear();
    testsupport::CapturedWarnings warnings;
    // Read as numbers, "01" and "+1" would both be 1 and reach a riddle. Compared as text they
    // match nothing, just like the unlisted 9 and the empty argument.
    for (const char* line : {"SCRIPTRIDDLEDECISION_01_1", "SCRIPTRIDDLEDECISION_9_1",
                             "SCRIPTRIDDLEDECISION_+1_1", "SCRIPTRIDDLEDECISION__1"})
        Execute(line);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(warnings.Lines().size(), 4u);
}

// With empty hooks there is no function to call. Each of the two lines must still complete in its
// two frames, with one warning, so that missing content does not stall the queue.
TEST_F(Interpreter, WithoutContentADispatchOnlyWarns) {
    QActionScripts::SetContentHooks({});
    testsupport::CapturedWarnings warnings;
    Queue({"PROC_INTRO", "SCRIPTRIDDLEDECISION_1_1"});
    EXPECT_EQ(RunUntilIdle(), 4);
    EXPECT_EQ(warnings.Lines().size(), 2u);
}

TEST_F(Interpreter, SystemHaltSetsTheScriptLevel) {
    const struct {
        const char* Line;
        int Halt;
    } cases[] = {
        {"SYSTEMHALT_HIGH", 2}, {"SYSTEMHALT_MEDIUM", 1}, {"SYSTEMHALT_NONE", 0}, {"SYSTEMHALT_high", 0}};
    for (const auto& c : cases) {
        // The starting value is none of the expected ones, so a result of 0 proves that the line
        // wrote it. The lower-case word is not recognised as HIGH and ends up as 0 as well.
        rm::ScriptHalt = -1;
        Execute(c.Line);
        EXPECT_EQ(rm::ScriptHalt, c.Halt) << c.Line;
        EXPECT_EQ(rm::EffectiveHalt, c.Halt) << c.Line;
    }
}

// Out-of-range and malformed arguments: the line does nothing, says so, and never stalls.
TEST_F(Interpreter, BadArgumentsAreReportedAndDoNothing) {
    // Many entries sit just outside a range: scene objects are refused at 0 and 61, items at 51,
    // hotspot slots at 0 and 16. Others are not numbers, are empty, or name a file with a path in
    // it.
    const char* lines[] = {
        "OBJECTSHOW_0",
        "OBJECTSHOW_61",
        "OBJECTHIDE_x",
        "OBJECTBRIGHTNESS_1_256",
        "OBJECTWAIT_61",
        "OBJECTMOVEWAIT_1_a_2",
        "SCRIPTOBJECTHIDE_1_61",
        "ITEMSHOW_51",
        "ITEMBRIGHTNESS_-1_255",
        "ITEMHIDE_",
        "SCRIPTITEMSUSEABLEHOTSPOTHOTPOTNR_1_0_5",
        "SCRIPTITEMSUSEABLEHOTSPOTHOTPOTNR_1_16_5",
        "SCRIPTITEMSUSEABLEHOTSPOTHOTPOTNR_1_1_x",
        "SCRIPTITEMSUSEABLEHOTSPOTBENUTZEN_1_1_16_HIDEPLAYER_",
        "SCRIPTITEMSUSEABLEHOTSPOTCLEAR_50_0",
        "SETACTUALPERSONNR_11",
        "DIALOG_0_10",
        "WRITESAVESTATE_11",
        "WRITESAVESTATE_-1",
        "SETVOLUMEMUSIC_300",
        "SETMIXERFADERMSEC_-1",
        "LOADSCENE_0",
        "PLAYSFX_../x.ogg",
        "PLAYSFX_sounds\\x.ogg",
        "PLAYMUSIC_a/b.ogg",
    };
    // Packs the state these lines could alter into one string, so that a single comparison serves
    // every line. Hotspot slots 1 and 15 of the script lines are indexes 0 and 14 here.
    auto snapshot = [] {
        std::string state;
        for (const auto& o : rm::SceneObjects)
            state += o.Visible ? 'V' : '-';
        for (const auto& item : rm::Items.ItemList)
            state += std::to_string(item.BarSlot) + std::to_string(item.UsableHotSpots[0].HotSpotNr) +
                     std::to_string(item.UsableHotSpots[14].HotSpotNr) + item.UsableHotSpots[0].Script[0];
        state += std::to_string(QSound::MusicVolume) + "/" + std::to_string(rm::MixerFaderMSec) + "/" +
                 std::to_string(rm::SceneChangeHalt);
        return state;
    };
    // Gives the first slot of item 50 a visible number. SCRIPTITEMSUSEABLEHOTSPOTCLEAR_50_0 names
    // a valid item but no valid slot, and clearing the first one by mistake would now change the
    // snapshot.
    rm::Items.ItemList[50].UsableHotSpots[0].HotSpotNr = 7;
    const std::string before = snapshot();
    for (const char* line : lines) {
        testsupport::CapturedWarnings warnings;
        Queue({line});
        // Two frames is the time of an instant line. This matters most for OBJECTWAIT_61 and
        // OBJECTMOVEWAIT_1_a_2, whose conditions could otherwise never be met and would hold up
        // the queue for good.
        EXPECT_EQ(RunUntilIdle(), 2) << line;
        EXPECT_EQ(warnings.Lines().size(), 1u) << line;
        EXPECT_TRUE(warnings.Contains(std::string("\"") + line + "\"")) << line;
        EXPECT_EQ(snapshot(), before) << line;
    }
}

// A name is refused if it contains a slash, a backslash or "..", even in the middle as in
// "x..ogg". Spaces, umlauts and "&" are allowed, and an empty name passes too.
TEST_F(Interpreter, FileArgumentsArePlainNames) {
    const struct {
        const char* Name;
        bool Plain;
    } cases[] = {{"Tür auf.ogg", true}, {"Tastatur&Maus.ogg", true}, {"", true},    {"../x.ogg", false},
                 {"a/b.ogg", false},    {"a\\b.ogg", false},         {"..", false}, {"x..ogg", false}};
    for (const auto& c : cases)
        EXPECT_EQ(QActionScripts::IsPlainFileName(c.Name), c.Plain) << c.Name;

    testsupport::CapturedWarnings warnings;
    Queue({"PLAYSFX_Tür auf.ogg", "PLAYMUSIC_NIX.ogg", "SPEAK_Hallo_NULL_1000_6000",
           "PERSONSPEAK_Hallo_a.ogg_1_1"});
    RunUntilIdle();
    // Only this one message is ruled out; other warnings, such as for a sound that cannot be
    // found, would not fail the test.
    EXPECT_FALSE(warnings.Contains("no plain file name"));
    // A refused voice keeps the speech: the line runs, silent.
    Queue({"SPEAK_Hallo_..\\..\\x.ogg_0_6000"});
    EXPECT_EQ(RunUntilIdle(), 2);
    EXPECT_TRUE(warnings.Contains("without a voice"));
}

} // namespace
