// The game window's input over a small fixture scene: floor clicks and their walks, the
// debounce, hot-spot clicks and the known-exit skip, cursor kinds and mouse-over text, the
// pointer beyond the screen, the verb coin's hit areas, each control scheme gesture by gesture
// with the frame drawn while the button is down, the refusal sets, and the keys.
#include "engine/OverlaySupport.h"
#include "engine/QActionScripts.h"
#include "engine/QDialog.h"
#include "engine/QGUILaden.h"
#include "engine/QGUIMenue.h"
#include "engine/QGUISmall.h"
#include "engine/QGUISpeichern.h"
#include "engine/QItems.h"
#include "engine/QSaveSystem.h"
#include "engine/gfxDisplay.h"
#include "engine/gfxWrapper.h"
#include "engine/global.h"
#include "engine/main.h"
#include "engine/qgame2Movement.h"
#include "engine/qgame2.h"
#include "engine/rm.h"
#include "engine/storage.h"
#include "plat/clock.h"
#include "plat/gfx.h"
#include "plat/paths.h"
#include "plat/random.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Refers to the program's one form object, not a copy, so whatever a test leaves in its queue,
// waypoints or counters is still there for the next test. SetUp resets them for that reason.
TQGame2Form& Form = QGame2Form;
// Far above zero on purpose: SetUp sets the last click to tick 0, so the first click of a test
// comes nine million milliseconds later and cannot fall into the debounce interval.
constexpr plat::Tick Start = 9'000'000;
// Button numbers as the mouse handlers receive them, matching the assignment SetUp writes into the
// configuration. The mirrored gestures swap that assignment and pass plain 1 and 0 instead,
// because these two names would then be misleading.
constexpr int Primary = 0, Secondary = 1;

// Builds one small scene in the global game state and drives the form's mouse and key handlers
// directly, with no event loop running. Tests read the outcome from the script queue, the
// waypoints, the cursor kind and the open screens. As all of this is global, a field that SetUp or
// TearDown does not reset has to be put back by the test that changes it.
class Input : public ::testing::Test {
protected:
    // Time moves only when a test calls Advance, so the debounce checks do not depend on how fast
    // the machine runs.
    plat::FakeClock clock{Start};

    void SetUp() override {
        plat::SetClock(&clock);
        plat::SetRandomSeed(5);
        global::GameConfig.Scheme = 1;
        global::GameConfig.PrimaryButton = 0;
        global::GameConfig.SecondaryButton = 1;
        global::GameConfig.OrientationRight = true;
        global::GameConfig.FullScreen = false;
        rm::CurrentScene = 0;
        // A leftover halt would make the handlers ignore every click and key, so all three
        // counters start at zero.
        rm::EffectiveHalt = rm::SceneChangeHalt = rm::ScriptHalt = 0;
        rm::GameFlags.fill(false);
        // -1 means an empty hand; 0 would be a valid item index. With an item in hand a floor
        // click drops it instead of walking, so most tests rely on this value.
        rm::Items.HeldItem = -1;
        rm::VerbCoin = TVerbCoin{};
        rm::CursorKind = 0;
        rm::MouseOverText.clear();
        rm::ItemMouseOverText.clear();
        rm::HelpOverlay = false;
        // The floor tests measure from this point: a click at (420, 500) is 20 px away and too
        // near for a walk, one at (200, 520) is about 200 px away and far enough.
        rm::HeroPosX = 400;
        rm::HeroPosY = 500;
        rm::HeroX = 400;
        rm::HeroY = 500;
        rm::HeroScale = 100;
        Form.LBActionScripts.Clear();
        Form.LBWaypoints.Clear();
        Form.LineRunning = false;
        Form.LastClickTick = 0;
        // Both start at 0: the first refusal is then entry 0 of its set, and the third control
        // scheme starts on the look verb. The expected queues of the gesture tests are counted
        // from here.
        Form.ChangeVerb = Form.RefusalIndex = 0;
        QDialog::MyDialog = TMyDialog{};
        QItems::Items_Init(false);
        rm::SceneLoading = false;
        // While a screen is open, a key does nothing but close it, so one left over from an
        // earlier test would swallow this test's first key.
        QGUIMenue::CloseInGameScreens();
        // Gives the interface pictures known names, without which Overlays could not turn the
        // recorded draw calls into text such as "cursor2 399 174".
        overlays::UseNamedInterfacePictures();

        // Floor (1) below y = 300, an exit (click id 2) at the top left, a bench (3) in the
        // middle, a cell with click id 9 that no record has, the rest without a mark.
        rm::ClickRaster.Allocate();
        // The raster holds 160 x 120 cells for an 800 x 600 screen, so a cell is 5 px wide and
        // high: row 60 begins at y = 300, and a click at (200, 520) reads cell (40, 104).
        for (int x = 0; x < 160; ++x)
            for (int y = 60; y < 120; ++y)
                rm::ClickRaster(x, y) = 1;
        // Cells, not pixels: columns 0-9 and rows 20-29 cover x 0-49 and y 100-149, so the tests'
        // click at (30, 120) reads cell (6, 24) and finds the exit.
        Fill(0, 20, 10, 30, 2);
        Fill(70, 30, 90, 40, 3);
        Fill(120, 30, 130, 40, 9);
        // A single cell, x 795-799 and y 0-4. It lets a test tell that a pointer far right and
        // above the screen is read at exactly this corner, since the cells around it carry no
        // mark.
        Fill(159, 0, 160, 1, 3); // the screen's top right corner

        // Records are found by using the raster value as index, so each one is blanked before the
        // two used here are filled in. Value 9 then meets a blank record.
        for (auto& h : rm::HotSpots)
            h = TQHotSpot{};
        // Index and id are both 2, the value in the raster; 11 is the separate number by which the
        // action list's rows name this hot spot. Its verb value 0 means the verb coin does not
        // open on it.
        rm::HotSpots[2] = Spot(2, 11, "Tor", 3, 0);
        // Ties the exit to game flag 5: once that flag is set the exit counts as known, which
        // changes its cursor and lets the secondary button skip the walk.
        rm::HotSpots[2].VisitScene = 5;
        rm::HotSpots[3] = Spot(3, 12, "Bank", 2, 3);

        TStringGrid& g = StorageForm.SGQActionList;
        // Row order matters, as matching lines are queued from top to bottom. The talk line stands
        // between the two look lines on purpose: a look at the bench has to give SPEAK_a, SPEAK_c
        // and pass over SPEAK_b.
        const std::vector<std::vector<std::string>> rows = {
            {"HOTSPOT", "11", "CLICK", "WALKTO_30_160"}, {"HOTSPOT", "11", "CLICK", "SETSCENEBRIGHTNESS_0"},
            {"HOTSPOT", "11", "CLICK", "LOADSCENE_5"},   {"HOTSPOT", "12", "CLICK", "WALKTO_400_210"},
            {"HOTSPOT", "12", "UNTERSUCHEN", "SPEAK_a"}, {"HOTSPOT", "12", "REDEN", "SPEAK_b"},
            {"HOTSPOT", "12", "UNTERSUCHEN", "SPEAK_c"},
        };
        // The grid is global, so its size is set to this table before the cells are written; rows
        // left from a larger table would otherwise take part in the lookup.
        g.SetColCount(4);
        g.SetRowCount(static_cast<int>(rows.size()));
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            for (int c = 0; c < 4; ++c)
                g.SetCell(c, r, rows[r][c]);
    }
    // Clears the state that other test classes do not expect to find changed, above all open
    // screens, a halt and an active conversation.
    void TearDown() override {
        QGUIMenue::CloseInGameScreens();
        rm::EffectiveHalt = 0;
        rm::Items = TQItems{};
        QDialog::MyDialog = TMyDialog{};
        global::GameConfig.Scheme = 1;
        // The clock is a member of this fixture and is destroyed right after TearDown, so the
        // platform layer must stop pointing to it first.
        plat::SetClock(nullptr);
    }

    // Works in raster cells with the upper bounds left out: Fill(70, 30, 90, 40, 3) marks columns
    // 70-89 and rows 30-39, the bench's x 350-449 and y 150-199. Nothing checks the bounds, so
    // callers have to stay within 160 x 120.
    static void Fill(int x0, int y0, int x1, int y1, int id) {
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                rm::ClickRaster(x, y) = static_cast<std::uint8_t>(id);
    }
    // Leaves the person flag, the visit scene and the mouse-over object at their defaults; a test
    // that needs one of them sets it on the stored record afterwards.
    static TQHotSpot Spot(int id, int number, const std::string& text, int cursor, int verbs) {
        TQHotSpot h;
        h.Id = id;
        h.Number = number;
        h.Text = text;
        h.Cursor = cursor;
        h.Verbs = verbs;
        h.Active = true;
        return h;
    }
    // Only places the pointer; no handler runs. A test of hovering has to call MyMouseMove itself.
    // The assertion leaves just this helper when the window has the wrong type, it does not end
    // the calling test.
    static void PointAt(int x, int y) {
        auto* w = dynamic_cast<plat::HeadlessWindow*>(&gfxDisplay::GameWindow());
        ASSERT_NE(w, nullptr);
        w->SetPointer({x, y});
    }
    // A press and a release where the window delivers them: the click before the release.
    void ClickAt(int x, int y, int button = Primary) {
        // No mouse move is sent, so the click handlers have to take the position from the window
        // themselves; the walk targets in the queue show that they do.
        PointAt(x, y);
        Form.MyMouseDown(button);
        Form.MyClick(button);
        Form.MyMouseUp(button);
        // Clears the debounce for the next click: 300 ms after a click is still too soon, 500 ms
        // is enough. Without this step the second of two ClickAt calls could be dropped.
        clock.Advance(600);
    }
    // Returns a copy, so a result a test has stored does not change when later input alters the
    // queue.
    static std::vector<std::string> Queue() { return Form.LBActionScripts.Items; }
    // The in-game screens open, by name.
    static std::string OpenScreens() {
        // The order is fixed and each name ends in a blank, so expected values are written like
        // "box " and an empty string means that no screen is open.
        std::string open;
        if (QGUIMenue::GUIMenueState.Open) open += "menu ";
        if (QGUISmall::GUISmallState.Open) open += "box ";
        if (QGUISpeichern::GUISpeichernState.Open) open += "save ";
        if (QGUILaden::GUILadenState.Open) open += "load ";
        return open;
    }
    // The interface pictures of one frame at the pointer, as "name x y" (the options button,
    // always there, left out).
    static std::vector<std::string> Overlays() {
        std::vector<std::string> calls;
        gfxWrapper::SetCallRecorder(&calls);
        Form.DrawScene();
        // Has to happen before the local list goes out of scope, or the next draw call would write
        // into a destroyed vector.
        gfxWrapper::SetCallRecorder(nullptr);
        std::vector<std::string> shown;
        for (const std::string& o : overlays::NamedSprites(calls))
            if (!o.starts_with("options")) shown.push_back(o);
        return shown;
    }
    // Drops the unused empty entries of a sequence, because the queue contains only real lines and
    // the two are compared as whole lists.
    static std::vector<std::string> Lines(const TScriptSequenceArray& sequence) {
        std::vector<std::string> lines;
        for (const std::string& line : sequence)
            if (!line.empty()) lines.push_back(line);
        return lines;
    }

    // One gesture of a control scheme: press, move to the release point, a frame drawn with
    // the button still down, release there. An expected line ending in "*" matches by prefix.
    struct Gesture {
        const char* What;
        int Button;
        // Both in screen pixels. The hot spot or item comes from the press, the verb of the coin
        // from the release, so the two points differ mainly in the coin scheme.
        plat::Point Press, Release;
        std::vector<std::string> Held;  // the frame's interface pictures while the button is down
        std::vector<std::string> Queue; // the queue after the release
        int VerbAfter = -1;             // ChangeVerb afterwards; -1: not checked
    };
    // Runs the gestures one after the other on the same state. Only the queue and the running flag
    // are cleared in between; the chosen verb, the refusal counter and the held item carry over,
    // so moving or inserting a gesture can change what later ones must expect.
    void Play(const std::vector<Gesture>& gestures) {
        for (const Gesture& g : gestures) {
            SCOPED_TRACE(g.What);
            Form.LBActionScripts.Clear();
            Form.LineRunning = false;
            PointAt(g.Press.X, g.Press.Y);
            // The move before the press sets the cursor and the item under the pointer, as in
            // play, where a pointer arrives before it clicks.
            Form.MyMouseMove();
            Form.MyMouseDown(g.Button);
            PointAt(g.Release.X, g.Release.Y);
            Form.MyMouseMove();
            // Drawn between press and release because the verb coin exists only then. It also
            // means the frame shows the state before the release takes effect, such as the old
            // verb in the third scheme.
            EXPECT_EQ(Overlays(), g.Held);
            // The click comes before the release, and the order is essential: the release clears
            // the held flag.
            Form.MyClick(g.Button);
            Form.MyMouseUp(g.Button);
            const std::vector<std::string> q = Queue();
            // A wrong length is reported but does not stop the gesture; the loop below is limited
            // to the shorter list, so the lines that do exist are still compared and no index runs
            // past the end.
            EXPECT_EQ(q.size(), g.Queue.size()) << ::testing::PrintToString(q);
            for (size_t i = 0; i < std::min(q.size(), g.Queue.size()); ++i) {
                const std::string& want = g.Queue[i];
                // Used where the rest of a line is not fixed by the test, such as the direction in
                // "TURNDIRECTION_*". The star is cut off and what remains must begin the actual
                // line.
                if (want.ends_with("*")) {
                    EXPECT_TRUE(q[i].starts_with(want.substr(0, want.size() - 1))) << q[i];
                } else {
                    EXPECT_EQ(q[i], want);
                }
            }
            if (g.VerbAfter >= 0) {
                EXPECT_EQ(Form.ChangeVerb, g.VerbAfter);
            }
            // Holds after each gesture, whatever the button or target: a flag left set would keep
            // the plain cursor and the coin on the screen.
            EXPECT_FALSE(rm::VerbCoin.ButtonHeld);
            clock.Advance(600);
        }
    }
    // An olivine (one look line) in the bar's first slot, x 160-207.
    static constexpr int BarItem = 7;
    // Slot 0 is the leftmost place in the bar, which a pointer at (180, 20) hits. TearDown
    // replaces the whole item table, so nothing has to be undone.
    static void PutItemInTheBar() { rm::Items.ItemList[BarItem].BarSlot = 0; }
};

// The number of the direction depends on where the hero stands and is left open; that a turn comes
// before the walk is what the expected queues check.
const std::string TurnAnyWay = "TURNDIRECTION_*";
const std::vector<std::string> BenchWalk = {TurnAnyWay, "WALKTO_400_210"};
// Takes its left side by value, so BenchWalk keeps its two lines while longer expected queues are
// built from it.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Checks distance first, then time. The third walk is added behind the second rather than
// replacing it, as no line is running; the next test covers the running case.
TEST_F(Input, FloorClickWalksOnlyWhenFarEnoughAndNotTooSoon) {
    ClickAt(420, 500); // 20 px from the hero
    EXPECT_TRUE(Queue().empty());

    ClickAt(200, 520);
    ASSERT_EQ(Queue().size(), 2u);
    EXPECT_EQ(Queue()[0].rfind("TURNDIRECTION_", 0), 0u);
    EXPECT_EQ(Queue()[1], "WALKTO_200_520");

    // 300 ms after the last click: dropped; 500 ms after it: taken.
    PointAt(600, 520);
    // Sets the last click by hand to 300 ms ago, as ClickAt has already moved the clock past the
    // interval.
    Form.LastClickTick = plat::GetTickCount() - 300;
    Form.MyClick(Primary);
    EXPECT_EQ(Queue().size(), 2u);
    // Makes 500 ms since the last accepted click but only 200 ms since the dropped one. That the
    // next click is taken shows that a dropped click does not start the interval again.
    clock.Advance(200);
    Form.MyClick(Primary);
    ASSERT_EQ(Queue().size(), 4u);
    EXPECT_EQ(Queue()[3], "WALKTO_600_520");
}

// With a line running, the old walk, the speech queued behind it and the waypoints all go; the two
// lines left are the new turn and the new walk. A waypoint kept here would lead the hero along the
// old path.
TEST_F(Input, FloorClickDuringAWalkReplacesIt) {
    Form.LBActionScripts.Add("WALKTO_100_400");
    Form.LBActionScripts.Add("SPEAK_x");
    Form.LBWaypoints.Add("100,400;4");
    Form.LineRunning = true;
    ClickAt(650, 550);
    EXPECT_FALSE(Form.LineRunning);
    EXPECT_EQ(Form.LBWaypoints.Count(), 0);
    ASSERT_EQ(Queue().size(), 2u);
    EXPECT_EQ(Queue()[1], "WALKTO_650_550");
}

// The same point gives a walk with the primary button in the test above, so the empty queue is due
// to the button alone.
TEST_F(Input, SecondaryButtonNeverWalks) {
    ClickAt(200, 520, Secondary);
    EXPECT_TRUE(Queue().empty());
}

// The turn is put in front by the click itself; the three lines after it are the exit's rows of
// the action list in their order.
TEST_F(Input, ClickOnAHotSpotQueuesItsClickLines) {
    ClickAt(30, 120);
    const std::vector<std::string> q = Queue();
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].rfind("TURNDIRECTION_", 0), 0u);
    EXPECT_EQ((std::vector<std::string>(q.begin() + 1, q.end())),
              (std::vector<std::string>{"WALKTO_30_160", "SETSCENEBRIGHTNESS_0", "LOADSCENE_5"}));
}

TEST_F(Input, SecondaryButtonOnAnExitSkipsTheWalkOnlyWhenItsSceneWasEntered) {
    ClickAt(30, 120, Secondary);
    EXPECT_EQ(Queue().size(), 4u) << "an exit not yet taken keeps its walk";

    // The leftover lines have to go first, since the walk is skipped only when nothing is queued;
    // a later case with a waiting SLEEP_100 shows the click doing nothing.
    Form.LBActionScripts.Clear();
    rm::GameFlags[5] = true;
    Form.LBWaypoints.Add("30,160;4");
    ClickAt(30, 120, Secondary);
    // The scene change is the one line left: the turn, the walk and the brightness line are all
    // passed over, and the waypoint added above is dropped with them.
    EXPECT_EQ(Queue(), (std::vector<std::string>{"LOADSCENE_5"}));
    EXPECT_EQ(Form.LBWaypoints.Count(), 0);
    EXPECT_FALSE(Form.LineRunning);
}

// No turn and no walk go before the verb here, unlike a look with the primary button, whose lines
// follow a walk to the bench.
TEST_F(Input, SecondaryButtonOnOtherHotSpotsQueuesOnlyItsVerb) {
    ClickAt(400, 175, Secondary);
    EXPECT_EQ(Queue(), (std::vector<std::string>{"SPEAK_b"}));
    // Between two lines of a sequence the click cuts nothing; its verb follows the sequence.
    const struct {
        int X, Y;
        std::vector<std::string> After;
    } gaps[] = {
        {400, 175, {"SLEEP_100", "SPEAK_b"}}, // the bench
        {30, 120, {"SLEEP_100"}},             // an exit already taken: no skip, no walk
    };
    rm::GameFlags[5] = true;
    for (const auto& g : gaps) {
        // A queue with a line in it while LineRunning is false is the moment between two lines.
        // The tests set it up this way wherever input must not cut a sequence.
        Form.LBActionScripts.Items = {"SLEEP_100"};
        ClickAt(g.X, g.Y, Secondary);
        EXPECT_EQ(Queue(), g.After);
    }
    rm::GameFlags[5] = false;
    Form.LBActionScripts.Clear();
    ClickAt(400, 175, Primary);
    // Only the last two lines are compared, because a turn and the walk to the bench stand before
    // them.
    EXPECT_EQ(Queue().back(), "SPEAK_c");
    EXPECT_EQ(Queue()[Queue().size() - 2], "SPEAK_a");
}

// Two ways to have no target: a raster value whose record is blank, and a record that is switched
// off. In both the click queues nothing, and with an item in hand it still empties the hand.
TEST_F(Input, ClickIdsWithoutAnActiveRecord) {
    ClickAt(620, 175); // id 9: no record
    EXPECT_TRUE(Queue().empty());

    rm::HotSpots[3].Active = false;
    rm::Items.HeldItem = 4;
    ClickAt(400, 175);
    EXPECT_TRUE(Queue().empty());
    EXPECT_EQ(rm::Items.HeldItem, -1);
}

// Traces the exit's cursor: kind 3 stays 3 until flag 5 is set and then becomes 8; kind 6 becomes
// 11, and so does 12. A held button forces the plain cursor 1 but leaves the name. The bench keeps
// 2 whatever the flag says.
TEST_F(Input, CursorKindAndMouseOverText) {
    struct Case {
        int X, Y;
        bool Entered;
        int Cursor; // of the exit
        bool ButtonHeld;
        int Kind;
        const char* Text;
    };
    const Case cases[] = {
        {200, 520, false, 3, false, 1, ""},    {30, 120, false, 3, false, 3, "Tor"},
        {30, 120, true, 3, false, 8, "Tor"},   {30, 120, true, 6, false, 11, "Tor"},
        {30, 120, true, 12, false, 11, "Tor"}, {30, 120, true, 3, true, 1, "Tor"},
        {400, 175, true, 3, false, 2, "Bank"}, {620, 175, false, 3, false, 1, ""},
    };
    for (const Case& c : cases) {
        rm::GameFlags[5] = c.Entered;
        rm::HotSpots[2].Cursor = c.Cursor;
        rm::VerbCoin.ButtonHeld = c.ButtonHeld;
        rm::CursorKind = 1;
        // A text no hot spot has, so a handler that failed to set the name would be noticed.
        rm::MouseOverText = "alt";
        PointAt(c.X, c.Y);
        Form.MyMouseMove();
        EXPECT_EQ(rm::CursorKind, c.Kind) << c.X << "," << c.Y << " cursor " << c.Cursor;
        // The empty texts in those rows of the table are therefore not compared with anything.
        if (c.Kind == 1 && !c.ButtonHeld) continue; // floor, or no record: the text stays
        EXPECT_EQ(rm::MouseOverText, c.Text) << c.X << "," << c.Y;
    }
}

TEST_F(Input, PointerBeyondTheScreenReadsTheEdgeCells) {
    // Both points are brought to (799, 0), which is cell (159, 0) with the bench's mark and so
    // cursor 2. Without the limit they would index outside the raster.
    for (const plat::Point p : {plat::Point{900, -40}, plat::Point{5000, -5000}}) {
        rm::CursorKind = 0;
        PointAt(p.X, p.Y);
        Form.MyMouseMove();
        EXPECT_EQ(rm::CursorKind, 2) << p.X << "," << p.Y;
    }
    PointAt(-30, 900);
    Form.MyMouseMove();
    EXPECT_EQ(rm::CursorKind, 1);
    ClickAt(-30, 900);
    // The click is limited like the move: (-30, 900) becomes (0, 599), a floor cell in the bottom
    // left corner, and the walk goes to the limited point.
    EXPECT_EQ(Queue().back(), "WALKTO_0_599");

    // Full screen keeps the pointer further from the edge: the last pixel (799, 599) reads as
    // (780, 580), while the windowed mode above reaches 599.
    global::GameConfig.FullScreen = true;
    PointAt(799, 599);
    EXPECT_EQ(Form.GetMouseCoordinates(), (plat::Point{780, 580}));
}

// A halt blocks clicks and keys alike, whether the counter is 1 or 2, but a mouse move still
// clears the name under the pointer, so no old text stays on the screen during the halt.
TEST_F(Input, NothingWhileAHaltHolds) {
    rm::EffectiveHalt = 1;
    ClickAt(200, 520);
    EXPECT_TRUE(Queue().empty());
    rm::MouseOverText = "Tor";
    Form.MyMouseMove();
    EXPECT_EQ(rm::MouseOverText, "");

    rm::EffectiveHalt = 2;
    Form.LBActionScripts.Add("SPEAK_a");
    rm::Items.HeldItem = 3;
    for (plat::Key k : {plat::Key::Escape, plat::Key::F5, plat::Key::F6, plat::Key::F10})
        Form.FormKeyDown(k);
    EXPECT_EQ(Queue().size(), 1u);
    // Function keys normally empty the hand, so the item still held shows that the key was ignored
    // from the start and not just stopped half way.
    EXPECT_EQ(rm::Items.HeldItem, 3);
    EXPECT_FALSE(MessageLoop().Quitting());
}

// Three steps of Esc on one queue: during speech it cuts speech, between two lines it does
// nothing, and with an empty queue it clears the waypoints and opens the menu.
TEST_F(Input, EscapeStopsSpeechOrDropsTheQueue) {
    Form.LBActionScripts.Items = {"SPEAK_a", "PERSONSPEAK_b", "SPEAK_c", "WALKTO_1_2", "SPEAK_d"};
    Form.LineRunning = true;
    Form.FormKeyDown(plat::Key::Escape);
    // The running SPEAK_a stays as the line being worked on. The two speeches directly behind it
    // go, and the cut stops at the walk, so SPEAK_d after it survives.
    EXPECT_EQ(Queue(), (std::vector<std::string>{"SPEAK_a", "WALKTO_1_2", "SPEAK_d"}));
    EXPECT_EQ(rm::Speaking.EndTick, plat::GetTickCount());
    EXPECT_TRUE(Form.LineRunning) << "the sentence ends at the next interpreter step";
    EXPECT_FALSE(QGUIMenue::GUIMenueState.Open);

    // Between two lines the queue is still at work: Esc waits for it.
    Form.LineRunning = false;
    Form.FormKeyDown(plat::Key::Escape);
    EXPECT_EQ(Queue(), (std::vector<std::string>{"SPEAK_a", "WALKTO_1_2", "SPEAK_d"}));
    EXPECT_FALSE(QGUIMenue::GUIMenueState.Open);

    Form.LBActionScripts.Clear();
    Form.LBWaypoints.Add("10,10");
    Form.FormKeyDown(plat::Key::Escape);
    EXPECT_EQ(Form.LBWaypoints.Count(), 0);
    EXPECT_TRUE(QGUIMenue::GUIMenueState.Open) << "with nothing to stop Esc opens the menu";
}

TEST_F(Input, EscapeInACutSceneSkipsToItsEscapePoint) {
    // CurrentScene counts from 0 and the scene numbers in the tests from 1, so scene n is stored
    // as n - 1 throughout this file.
    rm::CurrentScene = 44; // scene 45
    Form.LBActionScripts.Items = {"SLEEP_500", "SPEAK_a", "ESCAPEPOINT", "LOADSCENE_3"};
    Form.LineRunning = true;
    int pumped = 0;
    // Counts the times the game would handle messages during the skip. The function refers to a
    // local variable and is therefore removed directly after the key.
    qgame2Movement::ProcessMessages = [&] { ++pumped; };
    Form.FormKeyDown(plat::Key::Escape);
    qgame2Movement::ProcessMessages = nullptr;
    // Everything up to and including the escape point goes, the running SLEEP_500 among it. The
    // line behind it stays, and LineRunning must be false so that it can start.
    EXPECT_EQ(Queue(), (std::vector<std::string>{"LOADSCENE_3"}));
    EXPECT_FALSE(Form.LineRunning);
    EXPECT_EQ(pumped, 0) << "no input may work on the half-skipped queue";

    // While a scene fade is the running line Esc skips nothing, although an escape point follows;
    // both lines stay.
    Form.LBActionScripts.Items = {"SCENEFADE_OUT_4", "ESCAPEPOINT"};
    Form.LineRunning = true;
    Form.FormKeyDown(plat::Key::Escape);
    EXPECT_EQ(Queue().size(), 2u);
}

TEST_F(Input, EscapeInTheCreditsAndTheReserveSceneGoesBackToTheTitle) {
    const std::vector<std::string> title = {"SETMIXERFADERMSEC_10", "LOADSCENE_43", "POSITION_400_-1000"};
    for (const bool final : {false, true})
        for (const int scene : {49, 64}) {
            SCOPED_TRACE(std::to_string(scene) + (final ? " finished" : ""));
            // SetUp does not reset this field, so the test sets it in each round and puts it back
            // to false further down.
            global::GameConfig.Final = final;
            rm::CurrentScene = scene - 1;
            Form.LBActionScripts.Items = {"SLEEP_100"};
            Form.LineRunning = false;
            Form.FormKeyDown(plat::Key::Escape);
            // The waiting SLEEP_100 is replaced, not kept in front: the way back to the title does
            // not wait for the queue, unlike the menu in a regular scene.
            EXPECT_EQ(Queue(), title);
            EXPECT_EQ(OpenScreens(), "") << "no menu outside the regular scenes";
        }
    // While the finished story's credits run, Esc skips to their escape point instead.
    rm::CurrentScene = 48;
    Form.LBActionScripts.Items = {"SLEEP_100", "ESCAPEPOINT", "SLEEP_5"};
    Form.LineRunning = true;
    Form.FormKeyDown(plat::Key::Escape);
    EXPECT_EQ(Queue(), (std::vector<std::string>{"SLEEP_5"}));
    global::GameConfig.Final = false;
    // In a cut scene without a running line, and during a conversation elsewhere: nothing.
    for (const int scene : {45, 49}) {
        rm::CurrentScene = scene - 1;
        // One loop covers both refusals: scene 45 without a conversation, where only the missing
        // running line stops Esc, and scene 49 with one, where the conversation does.
        QDialog::MyDialog.Active = scene == 49;
        Form.LBActionScripts.Items = {"SLEEP_100"};
        Form.LineRunning = false;
        Form.FormKeyDown(plat::Key::Escape);
        EXPECT_EQ(Queue(), (std::vector<std::string>{"SLEEP_100"})) << scene;
    }
}

TEST_F(Input, FunctionKeysSaveDropTheQueueAndQuit) {
    testsupport::TempDir dir;
    plat::SetProgramFolder(dir.Str());
    plat::ClearResolveCache();
    std::filesystem::create_directories(dir.Path() / "Saves");
    // Comes after the program folder is set and the Saves folder made, so that slot 0 is written
    // into the temporary folder and the file check below looks in the right place.
    QSaveSystem::InitialiseSaveSystem();
    const auto saved = [&] { return dir.Exists("Saves/Save0.svx"); };
    struct Case {
        plat::Key Key;
        int Scene;
        bool Dialog;
        bool Waiting; // a queued line waits for its turn: the queue is at work
        bool Dropped, Saved, Quits;
        std::string Opens; // the screens open afterwards
    };
    const Case cases[] = {
        {plat::Key::F6, 1, false, false, true, false, false, "save "},
        {plat::Key::F6, 43, false, false, true, false, false, ""},
        {plat::Key::F5, 43, false, false, true, false, false, "load "},
        {plat::Key::F10, 1, true, false, false, false, true, ""},
        {plat::Key::F5, 1, true, false, false, false, false, ""},
        {plat::Key::F5, 45, false, false, false, false, false, ""},
        {plat::Key::F5, 1, false, false, true, true, false, "load "},
        {plat::Key::F10, 1, false, false, true, true, true, "box "},
        // Between two lines of a sequence the keys cut nothing; F10 still ends the program.
        {plat::Key::F5, 1, false, true, false, false, false, ""},
        {plat::Key::F6, 1, false, true, false, false, false, ""},
        {plat::Key::F10, 1, false, true, false, false, true, ""},
        // The map: F10 keeps the game in slot 0 before it ends the program; the other keys
        // have no screen there.
        {plat::Key::F10, 10, false, false, false, true, true, ""},
        {plat::Key::F10, 10, true, false, false, false, true, ""},
        {plat::Key::F10, 10, false, true, false, false, true, ""},
        {plat::Key::F5, 10, false, false, false, false, false, ""},
        {plat::Key::F6, 10, false, false, false, false, false, ""},
        {plat::Key::Escape, 10, false, false, false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.Key)) + " in scene " + std::to_string(c.Scene) +
                     (c.Waiting ? " between two lines" : ""));
        // Slot 0 of an earlier case would make a case without a save look as if it had written
        // one. A file that does not exist is no error for this call.
        std::filesystem::remove(dir.Path() / "Saves" / "Save0.svx");
        // The wish to quit stays in the loop once raised, so each case starts with a new one;
        // otherwise every case after the first F10 would count as quitting.
        MessageLoop() = plat::EventLoop{};
        QGUIMenue::CloseInGameScreens(); // with a screen open a key only closes it
        rm::CurrentScene = c.Scene - 1;
        QDialog::MyDialog.Active = c.Dialog;
        rm::Items.HeldItem = 3;
        Form.LBActionScripts.Clear();
        if (c.Waiting) Form.LBActionScripts.Add("SLEEP_100");
        Form.LBWaypoints.Clear();
        Form.LBWaypoints.Add("10,10"); // a walk's points, dropped with the queue
        Form.FormKeyDown(c.Key);
        // The waypoint is the evidence for a drop: in the cases that drop the queue it was empty
        // to begin with, so its length alone would prove nothing.
        EXPECT_EQ(Form.LBWaypoints.Count() == 0, c.Dropped);
        // A waiting line survives every key in the table, including F10, which ends the program
        // without touching it.
        EXPECT_EQ(Form.LBActionScripts.Count(), c.Waiting ? 1 : 0);
        EXPECT_EQ(saved(), c.Saved);
        EXPECT_EQ(MessageLoop().Quitting(), c.Quits);
        EXPECT_EQ(OpenScreens(), c.Opens);
        EXPECT_EQ(rm::Items.HeldItem, -1) << "every function key drops the held item";
    }
    // Later tests expect a loop that is not quitting, and the last cases may have left it so.
    MessageLoop() = plat::EventLoop{};
    QSaveSystem::SaveSystem_Free();
    // The save system is global while the temporary folder belongs to this test alone, so the path
    // is forgotten before the folder goes away.
    QSaveSystem::SaveSystem.Folder.clear();
    plat::SetProgramFolder("");
    plat::ClearResolveCache();
}

TEST_F(Input, AKeyWithAScreenOpenOnlyClosesTheScreens) {
    // Pointers to the four flags themselves, so a test can open a screen without its opening
    // routine, which could empty the queue or write a save. Four keys over four screens give
    // sixteen rounds.
    bool* const screens[] = {&QGUIMenue::GUIMenueState.Open, &QGUISmall::GUISmallState.Open,
                             &QGUISpeichern::GUISpeichernState.Open, &QGUILaden::GUILadenState.Open};
    for (plat::Key key : {plat::Key::Escape, plat::Key::F5, plat::Key::F6, plat::Key::F10})
        for (bool* open : screens) {
            MessageLoop() = plat::EventLoop{};
            QGUIMenue::CloseInGameScreens();
            *open = true;
            // Placed after the flag is set, so that the trace names the screen that is open.
            SCOPED_TRACE(std::to_string(static_cast<int>(key)) + " over " + OpenScreens());
            rm::Items.HeldItem = 3;
            Form.LBActionScripts.Items = {"SLEEP_100"};
            Form.FormKeyDown(key);
            EXPECT_EQ(OpenScreens(), "");
            EXPECT_EQ(Queue(), std::vector<std::string>{"SLEEP_100"});
            // With no screen open the function keys drop the held item; keeping it here shows that
            // the key's usual work is not done at all.
            EXPECT_EQ(rm::Items.HeldItem, 3);
            EXPECT_FALSE(MessageLoop().Quitting());
        }
    MessageLoop() = plat::EventLoop{};
}

// The points mark the button's edges: x 750-799 and y 0-49 open the menu, while x 749 and y 50
// just miss it. The last two lie well inside, and there the cut scene and the conversation are
// what keep it shut.
TEST_F(Input, TheOptionsButtonOpensTheMenuInARegularScene) {
    const struct {
        int X, Y, Scene;
        bool Dialog, Opens;
    } cases[] = {
        {750, 0, 1, false, true},   {799, 49, 1, false, true},   {749, 20, 1, false, false},
        {760, 50, 1, false, false}, {760, 20, 44, false, false}, {760, 20, 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.X) + "," + std::to_string(c.Y) + " in scene " +
                     std::to_string(c.Scene));
        // A menu opened by one point would take the click meant for the next.
        QGUIMenue::CloseInGameScreens();
        rm::CurrentScene = c.Scene - 1;
        QDialog::MyDialog.Active = c.Dialog;
        ClickAt(c.X, c.Y);
        EXPECT_EQ(OpenScreens(), c.Opens ? "menu " : "");
    }
}

TEST_F(Input, SpaceShowsTheHelpWhileHeld) {
    Form.FormKeyDown(plat::Key::Space);
    // The overlay follows the key and is no switch: pressing shows it and releasing hides it, so a
    // second press is not needed.
    EXPECT_TRUE(rm::HelpOverlay);
    Form.FormKeyUp(plat::Key::Space);
    EXPECT_FALSE(rm::HelpOverlay);
}

// Offsets from the coin's centre (400, 300): mouth 29 px above, hand 29 px below, eye 27 px to the
// left. Turning the orientation moves only the eye to the same distance on the right, x 427.
TEST_F(Input, VerbCoinHitAreasFollowTheOrientation) {
    rm::VerbCoin.X = 400;
    rm::VerbCoin.Y = 300;
    EXPECT_TRUE(rm::InMouthVerb(400, 271));
    EXPECT_TRUE(rm::InHandVerb(400, 329));
    EXPECT_TRUE(rm::InEyeVerb(373, 300));
    EXPECT_FALSE(rm::InEyeVerb(427, 300));
    // The centre and the corners lie outside every verb.
    for (const plat::Point p : {plat::Point{400, 300}, plat::Point{400, 242}, plat::Point{345, 300}})
        EXPECT_FALSE(rm::InMouthVerb(p.X, p.Y) || rm::InHandVerb(p.X, p.Y) || rm::InEyeVerb(p.X, p.Y));
    global::GameConfig.OrientationRight = false;
    EXPECT_TRUE(rm::InEyeVerb(427, 300));
    EXPECT_FALSE(rm::InEyeVerb(373, 300));
}

TEST_F(Input, CoinSchemeQueuesTheVerbReleasedOn) {
    global::GameConfig.Scheme = 2;
    PointAt(400, 175);
    Form.MyMouseDown(Primary);
    EXPECT_TRUE(rm::VerbCoin.Shown);
    EXPECT_TRUE(rm::VerbCoin.ButtonHeld);
    PointAt(373, 175); // the look verb
    Form.MyClick(Primary);
    Form.MyMouseUp(Primary);
    // The coin scheme adds no turn and no walk before the verb's lines, unlike the other two
    // schemes, where BenchWalk comes first.
    EXPECT_EQ(Queue(), (std::vector<std::string>{"SPEAK_a", "SPEAK_c"}));
    EXPECT_FALSE(rm::VerbCoin.ButtonHeld);

    // A hot spot without verbs opens no coin; its click lines still run.
    Form.LBActionScripts.Clear();
    // The handlers are called directly here, so nothing has moved the clock yet, and the second
    // click would otherwise come at the same tick as the first.
    clock.Advance(600);
    PointAt(30, 120);
    Form.MyMouseDown(Primary);
    EXPECT_FALSE(rm::VerbCoin.Shown);
    Form.MyClick(Primary);
    Form.MyMouseUp(Primary);
    EXPECT_EQ(Queue().back(), "LOADSCENE_5");
}

// The bench (click id 3, record 3) lies at x 350-449, y 150-199; its look lines are SPEAK_a
// and SPEAK_c, its talk line SPEAK_b; its click line walks to (400, 210). The exit (no verbs)
// lies at x 0-49, y 100-149. Cursors: 1 plain, 2 highlighted (hot point 1, 1), 3 exit right.

TEST_F(Input, SimpleSchemeGestures) {
    // Needed for the bar gestures at (180, 20); with the slot empty they would find no item to
    // look at or take.
    PutItemInTheBar();
    // The "cursor" positions are the pointer minus the picture's hot point: (400, 175) gives 399
    // 174 with hot point (1, 1), and the exit's arrow at (30, 120) gives 22 112, a hot point of
    // (8, 8).
    Play({
        {"look at the bench", Primary, {400, 175}, {400, 175}, {"cursor2 399 174"},
         BenchWalk + std::vector<std::string>{"SPEAK_a", "SPEAK_c"}},
        {"talk to the bench", Secondary, {400, 175}, {400, 175}, {"cursor2 399 174"}, {"SPEAK_b"}},
        {"the exit", Primary, {30, 120}, {30, 120}, {"cursor3 22 112"},
         {TurnAnyWay, "WALKTO_30_160", "SETSCENEBRIGHTNESS_0", "LOADSCENE_5"}},
        {"walk", Primary, {200, 520}, {200, 520}, {"cursor1 199 519"}, {TurnAnyWay, "WALKTO_200_520"}},
        {"look at a bar item", Primary, {180, 20}, {180, 20}, {"cursor2 179 19"}, {"TURNSPEAK_*"}},
    });
    // Separates the two buttons on the bar: the look before this line leaves the hand empty, and
    // the secondary click after it takes the item without queueing a line.
    EXPECT_EQ(rm::Items.HeldItem, -1);
    Play({{"take a bar item", Secondary, {180, 20}, {180, 20}, {"cursor2 179 19"}, {}}});
    EXPECT_EQ(rm::Items.HeldItem, BarItem);

    // Mirrored: the right button looks and walks.
    rm::Items.HeldItem = -1;
    global::GameConfig.PrimaryButton = 1;
    global::GameConfig.SecondaryButton = 0;
    // The changed orientation has no effect on the results below, as this scheme has no coin whose
    // look verb could change sides.
    global::GameConfig.OrientationRight = false;
    Play({
        {"look with the right button", 1, {400, 175}, {400, 175}, {"cursor2 399 174"},
         BenchWalk + std::vector<std::string>{"SPEAK_a", "SPEAK_c"}},
        {"the left button does not walk", 0, {200, 520}, {200, 520}, {"cursor1 199 519"}, {}},
    });
}

TEST_F(Input, CoinSchemeGestures) {
    global::GameConfig.Scheme = 2;
    PutItemInTheBar();
    // A press on the bench at (400, 175): talk above, look to the left, use below.
    const std::vector<std::string> coin = {"talk1 373 117", "look1 345 146", "use1 373 175"};
    // The releases at y 146 and y 204 lie outside the bench, which spans y 150-199, and still act
    // on it: the hot spot is fixed by the press. Order matters too, as the talk refused here takes
    // entry 0 and moves the shared counter to 1.
    Play({
        {"look", Primary, {400, 175}, {372, 175}, {"talk1 373 117", "look2 345 146", "use1 373 175", "cursor1 371 174"},
         {"SPEAK_a", "SPEAK_c"}},
        {"talk to a thing", Primary, {400, 175}, {400, 146},
         {"talk2 373 117", "look1 345 146", "use1 373 175", "cursor1 399 145"}, Lines(RefusalSetA()[0])},
        {"use", Primary, {400, 175}, {400, 204}, {"talk1 373 117", "look1 345 146", "use2 373 175", "cursor1 399 203"},
         {"SPEAK_b"}},
        {"release on no verb", Primary, {400, 175}, {400, 175}, coin + std::vector<std::string>{"cursor1 399 174"}, {}},
        {"the secondary button opens no coin", Secondary, {400, 175}, {400, 175}, {"cursor1 399 174"}, {}},
        {"an exit has no verbs: its click lines run", Primary, {30, 120}, {30, 120}, {"cursor1 29 119"},
         {TurnAnyWay, "WALKTO_30_160", "SETSCENEBRIGHTNESS_0", "LOADSCENE_5"}},
        {"walk", Primary, {200, 520}, {200, 520}, {"cursor1 199 519"}, {TurnAnyWay, "WALKTO_200_520"}},
        // While held, the pressed slot counts as the one under the pointer: it stays highlighted.
        {"a bar item's coin has no talk verb", Primary, {180, 20}, {152, 20},
         {"look2 125 -9", "use1 153 20", "cursor2 151 19"}, {"TURNSPEAK_*"}},
    });
    // The pointer ends 29 px below the press, on the use verb, which for a bar item means taking
    // it. Played on its own so that the full hand does not affect the gestures above.
    Play({{"take a bar item", Primary, {180, 20}, {180, 49}, {"look1 125 -9", "use2 153 20", "cursor2 179 48"}, {}}});
    EXPECT_EQ(rm::Items.HeldItem, BarItem);

    // A person answers the talk verb and refuses the use verb (set B, the shared counter at 1).
    rm::Items.HeldItem = -1;
    // From here on the same talk gesture that was refused for a thing gives the bench's own line,
    // and the use gesture is refused from the other set.
    rm::HotSpots[3].Person = true;
    Play({
        {"talk to a person", Primary, {400, 175}, {400, 146},
         {"talk2 373 117", "look1 345 146", "use1 373 175", "cursor1 399 145"}, {"SPEAK_b"}},
        {"use a person", Primary, {400, 175}, {400, 204},
         {"talk1 373 117", "look1 345 146", "use2 373 175", "cursor1 399 203"}, Lines(RefusalSetB()[1])},
    });
    // Two refusals so far, one from each set; the looks and the answered talk have not moved the
    // counter.
    EXPECT_EQ(Form.RefusalIndex, 2);

    // Mirrored: the right button opens the coin, and the look verb lies right of the press.
    rm::HotSpots[3].Person = false;
    // Back to a thing, although the look tested below would not be refused either way.
    global::GameConfig.PrimaryButton = 1;
    global::GameConfig.SecondaryButton = 0;
    global::GameConfig.OrientationRight = false;
    Play({
        {"look, mirrored", 1, {400, 175}, {428, 175}, {"talk1 373 117", "look2 401 146", "use1 373 175", "cursor1 427 174"},
         {"SPEAK_a", "SPEAK_c"}},
        {"the left button opens no coin", 0, {400, 175}, {400, 175}, {"cursor1 399 174"}, {}},
    });
}

// The secondary button over a hot spot or bar item steps the verb on from 0 look to 1 use to 2
// talk and back to 0; the primary button applies it. The gestures form one chain, and the frame
// during a secondary press still shows the old verb, as the step happens at the click.
TEST_F(Input, ChangeSchemeGestures) {
    global::GameConfig.Scheme = 3;
    PutItemInTheBar();
    Play({
        {"look", Primary, {400, 175}, {400, 175}, {"look1 398 173", "cursor2 399 174"},
         BenchWalk + std::vector<std::string>{"SPEAK_a", "SPEAK_c"}, 0},
        {"the secondary button on the bench: use", Secondary, {400, 175}, {400, 175},
         {"look1 398 173", "cursor2 399 174"}, {}, 1},
        {"use a thing", Primary, {400, 175}, {400, 175}, {"use1 398 173", "cursor2 399 174"},
         BenchWalk + std::vector<std::string>{"SPEAK_b"}, 1},
        {"the secondary button on a bar item: talk", Secondary, {180, 20}, {180, 20},
         {"use1 178 18", "cursor2 179 19"}, {}, 2},
        {"talk to a thing", Primary, {400, 175}, {400, 175}, {"talk1 398 173", "cursor2 399 174"},
         BenchWalk + Lines(RefusalSetA()[0]), 2},
        {"talk to a bar item", Primary, {180, 20}, {180, 20}, {"talk1 178 18", "cursor2 179 19"},
         {"TURNSPEAK_*"}, 2},
        {"the verb is shown over hot spots only", Primary, {200, 520}, {200, 520}, {"cursor1 199 519"},
         {TurnAnyWay, "WALKTO_200_520"}, 2},
        {"the secondary button on the bench: look", Secondary, {400, 175}, {400, 175},
         {"talk1 398 173", "cursor2 399 174"}, {}, 0},
    });
    EXPECT_EQ(Form.RefusalIndex, 2) << "the bar's talk refusal counts on the same counter";

    rm::HotSpots[3].Person = true;
    // The chain above ended on look, so the verb is set directly instead of by more clicks. The
    // counter stands at 2, and so the refusal is entry 2 of the second set.
    Form.ChangeVerb = 1;
    Play({{"use a person", Primary, {400, 175}, {400, 175}, {"use1 398 173", "cursor2 399 174"},
           BenchWalk + Lines(RefusalSetB()[2]), 1}});
    Form.ChangeVerb = 2;
    Play({{"talk to a person", Primary, {400, 175}, {400, 175}, {"talk1 398 173", "cursor2 399 174"},
           BenchWalk + std::vector<std::string>{"SPEAK_b"}, 2}});
}

TEST_F(Input, TheRefusalSetsTakeTurnsThroughOneCounter) {
    for (const auto* set : {&RefusalSetA(), &RefusalSetB()})
        for (const TScriptSequenceArray& entry : *set) {
            // Each refusal begins by turning the hero as he speaks; the sets are checked as plain
            // data here, before any click uses them.
            EXPECT_TRUE(entry[0].starts_with("TURNSPEAK_")) << entry[0];
            EXPECT_NE(entry[0].find(".ogg_"), std::string::npos) << "every entry has its voice: " << entry[0];
        }
    EXPECT_EQ(RefusalSetB()[1][1], "SPEAK_Das wäre unhöflich._NULL_1300_6000");

    global::GameConfig.Scheme = 2;
    // Six talks on five entries: rounds 0 to 4 give each entry once and round 5 gives entry 0
    // again, which shows where the counter wraps around.
    for (int i = 0; i < 6; ++i) {
        Form.LBActionScripts.Clear();
        PointAt(400, 175);
        Form.MyMouseDown(Primary);
        // 29 px above the press, so the release falls on the talk verb, which a thing refuses.
        PointAt(400, 146);
        Form.MyClick(Primary);
        Form.MyMouseUp(Primary);
        clock.Advance(600);
        EXPECT_EQ(Queue(), Lines(RefusalSetA()[static_cast<size_t>(i % 5)])) << "refusal " << i;
    }
}
TEST_F(Input, FloorClickWithAnItemHeldDropsItAndDoesNotWalk) {
    // At (200, 520) an empty hand would have given a walk, so the empty queue shows that the drop
    // uses up the click.
    for (const int y : {520, 100}) { // floor (1) and a cell without a mark (0)
        rm::Items.HeldItem = 4;
        Form.LBActionScripts.Clear();
        ClickAt(200, y);
        EXPECT_EQ(rm::Items.HeldItem, -1);
        EXPECT_TRUE(Queue().empty());
    }
}

TEST_F(Input, APersonRefusesAWrongItemOnce) {
    // The bench serves as the person; only this flag makes the handlers ask for the item's own
    // refusals.
    rm::HotSpots[3].Person = true;
    for (const int scheme : {1, 2, 3}) {
        global::GameConfig.Scheme = scheme;
        rm::Items.HeldItem = BarItem;
        // Counts from 1, so 1 stands for GiveRefusals[0]. It is set again in each round, so all
        // three schemes begin with the same refusal and can be compared with the same lines.
        rm::Items.ItemList[BarItem].NextGiveRefusal = 1;
        Form.LBActionScripts.Clear();
        ClickAt(400, 175);
        EXPECT_EQ(Queue(), Lines(rm::Items.ItemList[BarItem].GiveRefusals[0])) << "scheme " << scheme;
        // A refused item stays in the hand, whereas a click on the floor or on an inactive hot
        // spot drops it.
        EXPECT_EQ(rm::Items.HeldItem, BarItem);
    }
}

TEST_F(Input, APressOnAHotSpotKeepsAConversationsWalk) {
    QDialog::MyDialog.Active = true;
    // A conversation has queued a walk with a speech behind it. Outside a conversation a click
    // during a walk may replace the whole queue, which here would lose the speech.
    Form.LBActionScripts.Items = {"WALKTO_300_400", "PERSONSPEAK_Da._NULL_900_6000"};
    Form.LBWaypoints.Add("300,400;4");
    Form.LineRunning = true;
    for (const int scheme : {1, 3}) {
        global::GameConfig.Scheme = scheme;
        ClickAt(400, 175);
        EXPECT_EQ(Queue().size(), 2u) << "scheme " << scheme;
        EXPECT_TRUE(Form.LineRunning);
    }
}

TEST_F(Input, EveryReleaseLiftsTheButtonAlsoUnderAHalt) {
    global::GameConfig.Scheme = 2;
    PointAt(400, 175);
    Form.MyMouseDown(Primary);
    ASSERT_TRUE(rm::VerbCoin.ButtonHeld);
    // The halt starts between press and release, so the click does nothing; the release must still
    // get through to clear the flag.
    rm::EffectiveHalt = 1;
    Form.MyClick(Primary);
    Form.MyMouseUp(Primary);
    EXPECT_FALSE(rm::VerbCoin.ButtonHeld) << "the coin would show again once the halt ends";
}

TEST_F(Input, BarClicksAreNeverDebouncedAndAClickEndsASentence) {
    PutItemInTheBar();
    PointAt(180, 20);
    Form.MyClick(Primary);
    // 100 ms would be too soon for a floor click, which is refused even after 300 ms.
    clock.Advance(100);
    Form.MyClick(Primary);
    EXPECT_EQ(Queue().size(), 2u) << "two looks 100 ms apart";

    // A click during speech ends the sentence and the speech queued right behind it, and
    // starts nothing itself.
    Form.LBActionScripts.Items = {"SPEAK_a", "SPEAK_b", "PERSONSPEAK_c", "WALKTO_1_2", "SPEAK_d"};
    Form.LineRunning = true;
    rm::Speaking.Active = true;
    rm::Speaking.EndTick = plat::GetTickCount() + 5000;
    // Moves past the debounce, so that the floor click below can be refused or used only because
    // of the speech.
    clock.Advance(600);
    ClickAt(200, 520);
    // The same cut as with Esc: the running line stays, the speech right behind it goes, and the
    // rest from the walk onward is kept. No walk to (200, 520) is added.
    EXPECT_EQ(Queue(), (std::vector<std::string>{"SPEAK_a", "WALKTO_1_2", "SPEAK_d"}));
    // The end moves from 5000 ms ahead to the moment of the click: 100 ms between the bar clicks
    // plus the 600 ms advance. The further 600 ms that ClickAt adds come after it.
    EXPECT_EQ(rm::Speaking.EndTick, Start + 700);
    EXPECT_FALSE(rm::Speaking.Active);
    Form.LineRunning = false;
}

TEST_F(Input, TheGameLoopStartsWithAFreshClickTimeAndNoSystemCursor) {
    int resets = 0;
    // Only the third hook is filled, and it counts its calls. It refers to a local variable, so
    // the hooks are emptied again as soon as the loop has been set up.
    QActionScripts::SetContentHooks({{}, {}, [&] { ++resets; }});
    auto& window = dynamic_cast<plat::HeadlessWindow&>(gfxDisplay::GameWindow());
    // Shown first, so that finding it hidden afterwards is the work of the call under test; the
    // last line shows it again, as the window is shared by all tests.
    window.ShowSystemCursor(true);
    // Values other than 0 for both counters, or their reset could not be told from never having
    // been changed.
    Form.ChangeVerb = 2;
    Form.RefusalIndex = 3;
    Form.InitialiseGameLoop();
    QActionScripts::SetContentHooks({});
    MessageLoop() = plat::EventLoop{};
    // The start counts as a click, so one made in the first moments of the game falls into the
    // debounce.
    EXPECT_EQ(Form.LastClickTick, plat::GetTickCount());
    EXPECT_FALSE(window.SystemCursorShown());
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(Form.ChangeVerb, 0);
    EXPECT_EQ(Form.RefusalIndex, 0);
    window.ShowSystemCursor(true);
}

TEST_F(Input, MouseOverObjectShowsOnItsHotSpotOnly) {
    rm::HotSpots[3].MouseOverObject = 7;
    rm::SceneObjects[7].Visible = false;
    PointAt(400, 175);
    Form.MyMouseMove();
    EXPECT_TRUE(rm::SceneObjects[7].Visible);
    PointAt(400, 20); // no mark
    Form.MyMouseMove();
    // Leaving the hot spot hides the object again, so the handler has to remember or find which
    // object it had shown.
    EXPECT_FALSE(rm::SceneObjects[7].Visible);
    EXPECT_EQ(rm::MouseOverText, "");
    // SetUp does not touch the scene objects, so the changed one is put back here.
    rm::SceneObjects[7] = TObjectAnimation{};

    // Numbers that name nothing are reported once and ignored.
    testsupport::CapturedWarnings warnings;
    rm::HotSpots[3].MouseOverObject = 99;
    rm::HotSpots[2].VisitScene = 300;
    // Marks x 700-749 and y 150-199 with a value no record answers to; the point (720, 175) below
    // lies inside.
    Fill(140, 30, 150, 40, 30);
    // Three faulty places, each visited twice. Moving away and back is what tests the single
    // report: six moves must give three lines.
    for (const plat::Point p : {plat::Point{400, 175}, plat::Point{720, 175}, plat::Point{30, 120},
                                plat::Point{400, 175}, plat::Point{720, 175}, plat::Point{30, 120}}) {
        PointAt(p.X, p.Y);
        Form.MyMouseMove();
    }
    // The last point was the exit. Its visit scene 300 has no flag to look up, so it counts as not
    // entered and keeps cursor 3 instead of 8.
    EXPECT_EQ(rm::CursorKind, 3) << "an exit whose visit scene is unknown is not green";
    ClickAt(720, 175);
    EXPECT_TRUE(Queue().empty());
    EXPECT_EQ(warnings.Lines().size(), 3u);
    // The warnings give the hot spot's number, 12 or 11, and not its raster value 3 or 2, which is
    // what one needs to find it in the scene's tables.
    EXPECT_TRUE(warnings.Contains("hot spot 12: mouse-over object 99"));
    EXPECT_TRUE(warnings.Contains("hot spot 11: visit scene 300"));
    EXPECT_TRUE(warnings.Contains("click raster of scene 1: value 30"));
}

TEST_F(Input, ClickDuringTheOptionListOnlyChoosesByY) {
    TMyDialog& d = QDialog::MyDialog;
    d = TMyDialog{};
    d.Active = d.OptionsVisible = true;
    d.State = 3;
    d.OptionCount = 3;
    // Only the second option is filled in; its first and third fields are the ones that must turn
    // up as the current row and group.
    d.Options[1] = {"12", "Zweite", "7", "0"};
    // The point lies on the floor and far from the hero, so without the option list it would start
    // a walk.
    ClickAt(200, 477); // above the first band: nothing, not even a walk
    EXPECT_TRUE(Queue().empty());
    EXPECT_EQ(d.State, 3);
    // The height alone chooses, which is why x 790 works as well as any other. Index 1 is taken,
    // the state goes from 3 to 1 and the list closes.
    ClickAt(790, 520); // the second band, far right
    EXPECT_TRUE(Queue().empty());
    EXPECT_EQ(d.State, 1);
    EXPECT_EQ(d.CurrentRow, "12");
    EXPECT_EQ(d.CurrentGroup, "7");
    EXPECT_FALSE(d.OptionsVisible);
    d = TMyDialog{};
}

} // namespace

// The bar's text follows the pointer at once: a move onto an item shows its name before any
// frame has drawn the bar for the new position, in every scheme; a held verb-coin press keeps
// the text of the pressed item.
TEST_F(Input, ABarItemIsNamedTheMomentThePointerRestsOnIt) {
    // Two neighbouring slots: x 180 falls into the first and x 230 into the second, so a short
    // move changes the item.
    rm::Items.ItemList[2].BarSlot = 0;
    rm::Items.ItemList[3].BarSlot = 1;
    const TQItem& money = rm::Items.ItemList[2];
    const TQItem& photo = rm::Items.ItemList[3];
    for (int scheme : {1, 2, 3}) {
        SCOPED_TRACE(scheme);
        global::GameConfig.Scheme = scheme;
        rm::Items.HeldItem = -1;
        // Empty at the start of each round, so the name found after the move has to come from the
        // move itself.
        rm::ItemMouseOverText.clear(); // as the last frame left it, the pointer elsewhere
        PointAt(180, 20);
        Form.MyMouseMove();
        EXPECT_EQ(rm::MouseOverText, money.Name);
        rm::Items.HeldItem = 2;
        PointAt(230, 20);
        Form.MyMouseMove();
        // With an item in hand the text is joined from two items: the held one gives the opening
        // words and the one under the pointer gives its name.
        EXPECT_EQ(rm::MouseOverText, money.UseWithText + photo.Name);
        PointAt(180, 20);
        Form.MyMouseMove();
        EXPECT_EQ(rm::MouseOverText, "") << "the held item's own slot";
        rm::Items.HeldItem = -1;
        PointAt(650, 20);
        Form.MyMouseMove();
        EXPECT_EQ(rm::MouseOverText, "") << "the bar beside the items";
    }
    global::GameConfig.Scheme = 2;
    rm::VerbCoin.ButtonHeld = true;
    // The press is taken to be on the second item while the pointer moves to the first; keeping
    // the second one's name ties the text to the item whose coin is open.
    rm::ItemMouseOverText = photo.Name;
    PointAt(180, 20);
    Form.MyMouseMove();
    EXPECT_EQ(rm::ItemMouseOverText, photo.Name);
}
