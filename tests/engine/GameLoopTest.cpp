// The game loop's animation step and the loading sequence, driven by a fake clock far from 0
// and a seeded random source: object, cursor and credits animators, object fades and where
// they apply, the loading steps with their pacing and the save-slot rule, and a WALKTO line
// walked to its end over a small walk raster.
#include "engine/QActionScripts.h"
#include "engine/QSaveSystem.h"
#include "engine/global.h"
#include "engine/main.h"
#include "engine/qgame2.h"
#include "engine/qgame2Movement.h"
#include "engine/rm.h"
#include "engine/storage.h"
#include "plat/clock.h"
#include "plat/paths.h"
#include "plat/random.h"
#include "support/TestSupport.h"
#include "tools/qprlib/Qpr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Global form shared by all the tests, so queue and waypoint state left by one test would reach
// the next if SetUp did not clear it.
TQGame2Form& Form = QGame2Form;
constexpr plat::Tick Start = 7'000'000;

class GameLoop : public ::testing::Test {
protected:
    // The engine is given this member's address, so the fake clock has to be unregistered in
    // TearDown before the fixture is destroyed.
    plat::FakeClock clock{Start};
    struct Step {
        int Level, Pan;
    };
    // Filled by the PlayStepSound hook, one entry per sound, in the order they were played.
    std::vector<Step> steps;

    void SetUp() override {
        plat::SetClock(&clock);
        plat::SetRandomSeed(11);
        // With no previous frame tick, the first DoGameAnimations call counts no elapsed time.
        // Without this reset, a tick left by an earlier test would give the first frame a false
        // time span.
        rm::FrameTick = 0;
        rm::CurrentScene = 0;
        for (auto& o : rm::SceneObjects)
            o = TObjectAnimation{};
        for (auto& c : rm::Cursors)
            c = TObjectAnimation{};
        rm::TextScroll = TTextScroll{};
        // Current and target brightness start equal, so no scene fade is under way when a test
        // begins.
        rm::SceneBrightness = rm::SceneBrightnessTarget = 255;
        rm::SceneFadeSpeed = 4;
        Form.LBWaypoints.Clear();
        Form.LBActionScripts.Clear();
        Form.LineRunning = false;
        qgame2Movement::ProcessMessages = nullptr;
        // The lambda captures this fixture, so the hook must be emptied in TearDown; a later step
        // sound would otherwise write into a destroyed vector.
        qgame2Movement::PlayStepSound = [this](int level, int pan) { steps.push_back({level, pan}); };
        // A fixed volume makes the expected sound level a plain number: it is the 150 in the 15000
        // / 150 divisor checked below.
        qgame2Movement::StepVolume = [] { return 150; };
    }
    void TearDown() override {
        qgame2Movement::PlayStepSound = nullptr;
        qgame2Movement::StepVolume = nullptr;
        plat::SetClock(nullptr);
    }

    // Object 1, animating at 10 frames a second (a 100 ms period).
    static TObjectAnimation& Object(const std::string& style, int frames) {
        // The same slot is handed out on every call, so a second call in one test resets the
        // object that an earlier reference still names.
        TObjectAnimation& o = rm::SceneObjects[1];
        o = TObjectAnimation{};
        o.AnimRow = 0;
        o.Visible = true;
        o.Style = style;
        o.FrameCount = frames;
        // Rates are in thousandths of a frame per second: 1,000,000 / 10000 gives the 100 ms
        // period.
        o.Fps = o.CurrentFps = 10000;
        // The first period is counted from the fake clock's start. A tick of 0 would make the
        // object overdue at once.
        o.LastTick = Start;
        return o;
    }
    // One animation step 16 ms after the last.
    void Frame() {
        // The step runs before the clock moves, so the first call sees the starting tick and each
        // later one sees 16 ms more.
        Form.DoGameAnimations();
        clock.Advance(16);
    }
};

TEST_F(GameLoop, ObjectFramesByStyle) {
    const struct {
        const char* Style;
        int Frames, Advances, Frame;
        bool Visible;
    } cases[] = {
        {"STATIC", 3, 2, 2, true},       {"STATIC", 3, 3, 0, true}, // every other style wraps
        {"WAYPOINTLIST", 3, 4, 1, true}, {"SINGLE", 3, 5, 2, true}, // holds its last frame
        {"SINGLEHIDE", 3, 3, 0, false},                             // back to 0, hidden
    };
    for (const auto& c : cases) {
        TObjectAnimation& o = Object(c.Style, c.Frames);
        // Ticks lie 101 ms apart, just over the 100 ms period, so each call is due for exactly one
        // advance. Four advances over three frames go 1, 2, 0, 1.
        for (int i = 1; i <= c.Advances; ++i)
            Form.AnimationFlipper(1, Start + 101 * i);
        EXPECT_EQ(o.Frame, c.Frame) << c.Style << " " << c.Advances;
        EXPECT_EQ(o.Visible, c.Visible) << c.Style << " " << c.Advances;
    }
}

TEST_F(GameLoop, ObjectPeriodRateVariationAndStops) {
    TObjectAnimation& o = Object("", 10);
    // On an advance the next rate is drawn from 10000 up to, but not including, 15000. The checks
    // below therefore test a range and not one seeded value.
    o.FpsVariation = 5000;
    Form.AnimationFlipper(1, Start + 100); // strictly more than the period
    EXPECT_EQ(o.Frame, 0);
    EXPECT_EQ(o.LastTick, Start) << "the tick stays when the object did not advance";
    Form.AnimationFlipper(1, Start + 101);
    EXPECT_EQ(o.Frame, 1);
    EXPECT_EQ(o.LastTick, Start + 101);
    EXPECT_GE(o.CurrentFps, 10000);
    EXPECT_LT(o.CurrentFps, 15000);

    // Neither a stopped object, nor a hidden one, nor a rate of 0 moves (and none divides).
    TObjectAnimation& stopped = Object("", 10);
    stopped.Running = false;
    // 5000 ms is fifty periods, so elapsed time cannot be what keeps the object on frame 0.
    Form.AnimationFlipper(1, Start + 5000);
    EXPECT_EQ(stopped.Frame, 0);
    TObjectAnimation& zero = Object("", 10);
    zero.Fps = zero.CurrentFps = 0;
    Form.AnimationFlipper(1, Start + 5000);
    EXPECT_EQ(zero.Frame, 0);
}

TEST_F(GameLoop, ObjectStepSoundsOnFrames3_9_15_21) {
    // With 24 frames, the 48 advances below make two full rounds, which shows that the sounds
    // repeat after the wrap.
    TObjectAnimation& o = Object("", 24);
    o.StepSound = true;
    o.Depth = 100;
    // The pan is taken from the object's right edge: X 300 plus width 40 gives the 340 in the
    // expected value below.
    o.X = 300;
    o.FrameWidth = 40;
    std::vector<int> framesWithStep;
    for (int i = 1; i <= 48; ++i) {
        // Comparing the count before and after the call ties a sound to the frame that this very
        // advance reached.
        const size_t before = steps.size();
        Form.AnimationFlipper(1, Start + 101 * i);
        if (steps.size() > before) framesWithStep.push_back(o.Frame);
    }
    EXPECT_EQ(framesWithStep, (std::vector<int>{3, 9, 15, 21, 3, 9, 15, 21}));
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps[0].Level, 100); // 100² / (15000 / 150)
    EXPECT_EQ(steps[0].Pan, 102);   // Trunc(340 / 850 × 255)

    // Three frames never reach frame 3.
    steps.clear();
    // This resets slot 1 to a three-frame object, which cycles through 0, 1 and 2 only.
    Object("", 3).StepSound = true;
    for (int i = 1; i <= 30; ++i)
        Form.AnimationFlipper(1, Start + 101 * i);
    EXPECT_TRUE(steps.empty());
}

TEST_F(GameLoop, CursorsAdvanceShownOrNot) {
    TObjectAnimation& c = rm::Cursors[3];
    c.Fps = 12000; // 83 ms
    c.FrameCount = 2;
    c.LastTick = Start;
    Form.CursorFlipper(Start + 83);
    EXPECT_EQ(c.Frame, 0);
    Form.CursorFlipper(Start + 84);
    Form.CursorFlipper(Start + 168);
    EXPECT_EQ(c.Frame, 0) << "wraps at the frame count";
    // Frame 0 alone would also fit a cursor that never moved. The tick shows that the call at 168
    // did advance, 84 ms after the previous one.
    EXPECT_EQ(c.LastTick, Start + 168);
}

// Brightness moves elapsed/4 a frame (4 per 16 ms frame) and is clamped to 0..255 only.
TEST_F(GameLoop, ObjectBrightnessInFadingScenesOnly) {
    const struct {
        int Scene;
        double From, Target;
        std::vector<double> Seen;
    } cases[] = {
        {44, 117, 128, {117, 117, 121, 125, 129, 125}}, // passes 128, then circles it
        {75, 10, 0, {10, 10, 6, 2, 0, 0}},
        {49, 250, 255, {250, 250, 254, 255, 255, 255}},
        {1, 117, 128, {117, 117, 117, 117, 117, 117}}, // other scenes never approach
        {45, 117, 128, {117, 117, 117, 117, 117, 117}},
    };
    for (const auto& c : cases) {
        // CurrentScene counts from 0 while the table uses scene numbers from 1, so scene 44 is
        // stored as 43.
        rm::CurrentScene = c.Scene - 1;
        // Each case needs its own first step without elapsed time, otherwise the second value in
        // every fading row would already have moved.
        rm::FrameTick = 0;
        TObjectAnimation& o = Object("", 1);
        // A stopped object still fades: Running holds back the frame animation, not the
        // brightness.
        o.Running = false;
        o.Brightness = c.From;
        o.BrightnessTarget = c.Target;
        std::vector<double> seen;
        seen.push_back(o.Brightness);
        for (int i = 0; i < 5; ++i) {
            Frame(); // the first step has nothing elapsed
            seen.push_back(o.Brightness);
        }
        // Exact comparison of doubles works because each step is a whole 4. From 10 the values go
        // 6, 2, then -2 clamped to 0; from 250 they go 254, then 258 clamped to 255.
        EXPECT_EQ(seen, c.Seen) << "scene " << c.Scene;
    }
}

TEST_F(GameLoop, CreditsRestartOnceTheLastLineHasLeft) {
    TTextScroll& t = rm::TextScroll;
    // Three lines of 20 px make a block 60 px high. It restarts when Y + 60 falls below TopLimit,
    // so -10 (bottom at 50) stays and -11 (bottom at 49) goes back to BottomLimit.
    t.Lines = {"a", "b", "c"};
    t.LineHeight = 20;
    t.TopLimit = 50;
    t.BottomLimit = 500;
    t.Position = 11;
    Form.DoTextScrollMovement(1000, 800); // 20 px a second
    EXPECT_EQ(t.Y, -9);
    Form.DoTextScrollMovement(50, 800);
    EXPECT_EQ(t.Y, -10) << "60 - 10 is not below 50 yet";
    Form.DoTextScrollMovement(50, 800);
    EXPECT_EQ(t.Y, 500);
    EXPECT_EQ(t.Position, 500);

    // The loop scrolls it in the credits scene only.
    t.Position = t.Y = 300;
    // Two frames are needed: the first has no elapsed time and would leave the text still in any
    // scene. They also set the frame tick, so all 63 frames below count 16 ms.
    Frame();
    Frame();
    EXPECT_EQ(t.Y, 300);
    rm::CurrentScene = 48;
    for (int i = 0; i < 63; ++i)
        Frame();
    // Position keeps the fraction, since one frame moves only 0.32 px. 300 - 20.16 is 279.84, and
    // Y drops the fraction.
    EXPECT_EQ(t.Y, 279); // 63 steps of 16 ms: 20.16 px
}

// ---------------------------------------------------------------------------------------
// Loading sequence

class Loading : public GameLoop {
protected:
    testsupport::TempDir dir;
    // Owns the project data. The engine only gets a pointer to its view, so this must outlive that
    // use.
    std::optional<qpr::OwnedProjectTable> table;

    void SetUp() override {
        GameLoop::SetUp();
        plat::SetProgramFolder(dir.Str());
        rm::ProjectFolder = dir.Str();
        // Paths resolved under an earlier test's folder must not be reused for this one.
        plat::ClearResolveCache();
        table = qpr::LoadFixtureProject(testsupport::FixturePath("mini/mini.qpr"));
        // A fatal failure here makes GoogleTest skip the test body, and the lines below never
        // dereference an empty optional.
        ASSERT_TRUE(table.has_value());
        global::UseProjectTable(&table->View());
        rm::CreateLMPs();
        MainForm.AutoStartGame = false;
        MainForm.StartScene = 1;
        rm::LoadingStep = 0;
        rm::LoadingStepTick = 0;
        rm::LoadingText.clear();
    }
    void TearDown() override {
        // Detach the engine from the table while the table still exists; members are destroyed
        // only after TearDown.
        global::UseProjectTable(nullptr);
        plat::SetProgramFolder("");
        GameLoop::TearDown();
    }
};

TEST_F(Loading, StepsInOrderMoreThan10MsApart) {
    testsupport::CapturedWarnings warnings; // the folder holds no pictures or rasters
    struct Seen {
        int Call, Step;
        std::string Text;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    int last = rm::LoadingStep;
    for (int call = 0; call < 40; ++call) {
        Form.AppEventsIdleLoading();
        // Only changes are recorded, with the number of the call that made them, so both the order
        // and the pacing can be compared.
        if (rm::LoadingStep != last) seen.push_back({call, rm::LoadingStep, rm::LoadingText});
        last = rm::LoadingStep;
        clock.Advance(4);
    }
    // The first call is long after tick 0; then every third call (12 ms > 10 ms). Steps 4 and 5
    // find nothing to load and still go on, once each; 6 waits for the editor's start.
    const std::vector<Seen> expected = {
        {0, 1, "Lade Scripts: Scenes..."},
        {3, 2, "Lade Scripts: Anims..."},
        {6, 3, "Lade Scripts: HotSpots..."},
        {9, 4, "Lade Grafiken..."},
        {12, 5, "Lade Titel..."},
        {15, 6, ""},
        {18, 7, ""},
        {21, 8, ""},
        {24, 9, ""},
        {27, 10, ""},
        {30, 11, ""},
        {33, 12, ""},
        {36, 13, ""},
        {39, 14, ""},
    };
    EXPECT_EQ(seen.size(), expected.size());
    // The size check above does not stop the test, so the shorter length bounds the loop and a
    // missing step cannot cause a read past the end.
    for (size_t i = 0; i < std::min(seen.size(), expected.size()); ++i) {
        EXPECT_EQ(seen[i].Call, expected[i].Call) << i;
        EXPECT_EQ(seen[i].Step, expected[i].Step) << i;
        EXPECT_EQ(seen[i].Text, expected[i].Text) << i;
    }
    EXPECT_GT(StorageForm.SGQScene.RowCount(), 1) << "the tables were read";
}

TEST_F(Loading, AnyUsedSaveSlotActivatesHotSpots55And88) {
    // The unsaved pass must come first: the archive written in the second pass stays in the
    // temporary folder until the test ends.
    for (const bool saved : {false, true}) {
        testsupport::CapturedWarnings warnings;
        if (saved) {
            std::filesystem::create_directories(dir.Path() / "Saves");
            // The path is joined without a separator, so dir.Str() has to end in one. A single
            // used slot is enough to show the rule.
            ASSERT_TRUE(
                QSaveSystem::WriteSlotArchive(dir.Str() + "Saves/Save3.svx", 3, QSaveSystem::NewGameState()));
        }
        // The Saves folder may have just appeared, so earlier lookups have to be forgotten before
        // the loading step searches for slots.
        plat::ClearResolveCache();
        TStringGrid& g = StorageForm.SGQHotspot;
        g.SetRowCount(3);
        // Column 0 holds the hotspot key and column 6 its active flag. Key 56 is the control row
        // that must stay FALSE in both passes.
        const char* keys[] = {"55", "88", "56"};
        for (int row = 0; row < 3; ++row) {
            g.SetCell(0, row, keys[row]);
            g.SetCell(6, row, "FALSE");
        }
        rm::LoadingStep = 4;
        // Runs one step directly instead of through the idle handler. The clock does not move
        // between the two passes.
        Form.DoLoadingActions();
        EXPECT_EQ(rm::LoadingStep, 5);
        EXPECT_EQ(g.Cell(6, 0), saved ? "TRUE" : "FALSE");
        EXPECT_EQ(g.Cell(6, 1), saved ? "TRUE" : "FALSE");
        EXPECT_EQ(g.Cell(6, 2), "FALSE");
    }
}

// ---------------------------------------------------------------------------------------
// A walk from the queue to its end

TEST_F(GameLoop, WalkToReachesItsTarget) {
    StorageForm.SGQScene.SetRowCount(1);
    StorageForm.SGQScene.SetCell(17, 0, "200");
    rm::DepthRaster.Allocate();
    rm::WalkRaster.Allocate();
    // A floor from x 100 to 700 and y 300 to 500, with a wall in the middle that leaves a gap.
    for (int x = 20; x < 140; ++x)
        for (int y = 120; y < 200; ++y)
            rm::WalkRaster(x, y) = (x >= 78 && x <= 81 && y < 180) ? 0 : 1;
    // A raster cell covers 5 by 2.5 pixels: x 20 is pixel 100 and y 120 is pixel 300. The wall
    // spans about x 390 to 410 down to y 450, so the straight line at y 320 is blocked and the
    // route must dip through the gap below.
    rm::HeroScale = 100;
    Form.LBActionScripts.Add("POSITION_150_320");
    Form.LBActionScripts.Add("WALKTO_650_320");
    int frames = 0;
    // An empty queue alone is not the end, as a line may still be running. The cap of 1000 frames,
    // 16 seconds of fake time, turns a stuck walk into a failure instead of a hang.
    for (; frames < 1000 && (Form.LBActionScripts.Count() > 0 || Form.LineRunning); ++frames) {
        QActionScripts::ProcessActionScripts();
        Frame();
    }
    EXPECT_LT(frames, 1000) << "the walk did not end";
    EXPECT_NEAR(rm::HeroX, 650, 2);
    EXPECT_NEAR(rm::HeroY, 320, 2);
    EXPECT_GT(frames, 60) << "the hero walked round the wall rather than appearing there";

    // A target off the floor makes no walk and completes at once.
    Form.LBActionScripts.Add("WALKTO_50_50");
    QActionScripts::ProcessActionScripts();
    QActionScripts::ProcessActionScripts();
    EXPECT_EQ(Form.LBWaypoints.Count(), 0);
    EXPECT_EQ(Form.LBActionScripts.Count(), 0);
}

TEST_F(GameLoop, TurnDirectionQueuesTheSteps) {
    // Facing codes match the table further down: 5 E, 3 SE, 2 S, 1 SW, 4 W, 6 NW, 7 N, 8 NE. From
    // E, SW is reached through the south in three steps, while W, equally far both ways, goes
    // through the north. Turns to E and W queue steps only as far as the neighbouring diagonal, so
    // NE to E queues nothing.
    const struct {
        int Facing;
        const char* Word;
        std::vector<std::string> Queued;
    } cases[] = {
        {5,
         "SW",
         {"LOOKDIRECTION_SE", "SLEEP_80", "LOOKDIRECTION_S", "SLEEP_80", "LOOKDIRECTION_SW", "SLEEP_80"}},
        {2, "E", {"LOOKDIRECTION_SE", "SLEEP_80"}},
        {8, "E", {}},
        {5,
         "W",
         {"LOOKDIRECTION_NE", "SLEEP_80", "LOOKDIRECTION_N", "SLEEP_80", "LOOKDIRECTION_NW", "SLEEP_80"}},
        {2, "S", {}},
        {2, "XX", {}},
    };
    for (const auto& c : cases) {
        Form.LBActionScripts.Clear();
        // The previous case leaves its turn line unfinished, so the flag is reset for the new
        // first line to be started.
        Form.LineRunning = false;
        rm::HeroDirection = c.Facing;
        Form.LBActionScripts.Add(std::string("TURNDIRECTION_") + c.Word);
        // A line already waiting shows where the steps go: directly behind the turn line and ahead
        // of older entries.
        Form.LBActionScripts.Add("LATER");
        QActionScripts::ProcessActionScripts();
        // After one call the turn line itself is still at the head of the queue.
        std::vector<std::string> expected = {std::string("TURNDIRECTION_") + c.Word};
        expected.insert(expected.end(), c.Queued.begin(), c.Queued.end());
        expected.push_back("LATER");
        EXPECT_EQ(Form.LBActionScripts.Items, expected) << c.Facing << " " << c.Word;
    }
    const struct {
        const char* Word;
        int Direction;
    } look[] = {{"E", 5},  {"SE", 3}, {"NE", 8}, {"W", 4}, {"SW", 1},
                {"NW", 6}, {"S", 2},  {"N", 7},  {"up", 7}};
    for (const auto& l : look) {
        Form.LBActionScripts.Clear();
        Form.LineRunning = false;
        Form.LBActionScripts.Add(std::string("LOOKDIRECTION_") + l.Word);
        // One call is enough, since a look line sets the direction at once without queueing steps.
        // The lower-case word "up" gives the same code as N.
        QActionScripts::ProcessActionScripts();
        EXPECT_EQ(rm::HeroDirection, l.Direction) << l.Word;
    }
}

} // namespace
