#include "engine/PathTestSupport.h"
#include "engine/QSound.h"
#include "engine/pathfinding.h"
#include "engine/qgame2.h"
#include "engine/qgame2Movement.h"
#include "engine/rm.h"
#include "engine/storage.h"
#include "plat/clock.h"
#include "plat/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

TQGame2Form& Form = QGame2Form;

// The movement a frame does, driven by a fake clock at 16 ms a frame; the first frame has
// nothing elapsed.
class Movement : public ::testing::Test {
protected:
    plat::FakeClock clock{1'000'000};

    void SetUp() override {
        plat::SetClock(&clock);
        plat::SetRandomSeed(5);
        rm::FrameTick = 0;
        rm::CurrentScene = 0;
        StorageForm.SGQScene.SetRowCount(1);
        StorageForm.SGQScene.SetCell(17, 0, "200");
        rm::DepthRaster.Allocate();
        rm::WalkRaster.Allocate();
        Form.LBWaypoints.Clear();
        PlaceHero(100, 300);
        rm::HeroScale = 100;
        rm::HeroDirection = 3;
        rm::HeroFrame = 0;
        rm::HeroFrameCount = 12;
        rm::HeroFrameTick = 0;
        rm::HeroIdleFrame = 0;
        rm::HeroIdleFrameCount = 5;
        rm::HeroIdleTick = 0;
        rm::HeroIdleInterval = 1000;
        for (auto& o : rm::SceneObjects)
            o = TObjectAnimation{};
        qgame2Movement::ProcessMessages = nullptr;
        qgame2Movement::PlayStepSound = nullptr;
        qgame2Movement::StepVolume = nullptr;
    }
    void TearDown() override { plat::SetClock(nullptr); }

    static void PlaceHero(double x, double y) {
        rm::HeroPosX = x;
        rm::HeroPosY = y;
        rm::HeroX = int(x);
        rm::HeroY = int(y);
    }

    void Frame() {
        const plat::Tick now = plat::GetTickCount();
        if (rm::FrameTick == 0) rm::FrameTick = now;
        const unsigned elapsed = now - rm::FrameTick;
        for (int i = 1; i <= rm::SceneObjectCount; ++i)
            if (rm::SceneObjects[i].AnimRow != -1) Form.ObjectMover(i, elapsed);
        Form.HeroMover(elapsed);
        Form.HeroFlipper(now);
        rm::FrameTick = now;
        clock.Advance(16);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
};

// ---------------------------------------------------------------------------------------
// Directions

TEST(Directions, OfVectors) {
    const struct {
        int Dx, Dy, Direction, Initial;
    } cases[] = {
        // Single grid steps are their compass directions.
        {-1, 1, 1, 1},
        {0, 1, 2, 2},
        {1, 1, 3, 3},
        {-1, 0, 4, 4},
        {1, 0, 5, 5},
        {-1, -1, 6, 6},
        {0, -1, 7, 7},
        {1, -1, 8, 8},
        {0, 0, 5, 5}, // no movement faces east
        // Downwards counts as diagonal up to 5.5 times as wide as high, upwards only 2.5.
        {54, 10, 3, 3},
        {55, 10, 5, 5},
        {-54, 10, 1, 1},
        {-55, 10, 4, 4},
        {24, -10, 8, 8},
        {25, -10, 5, 8},
        {-24, -10, 6, 6},
        {-25, -10, 4, 4},
        // Twice as high as wide is straight up or down.
        {5, 10, 2, 2},
        {6, 10, 3, 3},
        {-5, -10, 7, 7},
        {-6, -10, 6, 6},
        // The initial direction turns north-east up to ten times steeper.
        {1, -8, 7, 8},
        {1, -9, 7, 8},
        {1, -10, 7, 7},
        {54, -10, 5, 8},
        {55, -10, 5, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TQGame2Form::GetDirection(100, 100, 100 + c.Dx, 100 + c.Dy), c.Direction)
            << c.Dx << "," << c.Dy;
        EXPECT_EQ(TQGame2Form::GetInitialDirection(100, 100, 100 + c.Dx, 100 + c.Dy), c.Initial)
            << c.Dx << "," << c.Dy;
    }
}

TEST(Directions, NamesFromTheHero) {
    rm::HeroX = 400;
    rm::HeroY = 300;
    const struct {
        int X, Y;
        const char *Name, *Initial;
    } cases[] = {{500, 300, "E", "E"},   {500, 250, "NE", "NE"}, {400, 200, "N", "N"},
                 {300, 250, "NW", "NW"}, {300, 300, "W", "W"},   {300, 350, "SW", "SW"},
                 {400, 400, "S", "S"},   {500, 350, "SE", "SE"}, {401, 292, "N", "NE"}};
    for (const auto& c : cases) {
        EXPECT_EQ(rm::DirectionName(c.X, c.Y), c.Name) << c.X << "," << c.Y;
        EXPECT_EQ(rm::InitialDirectionName(c.X, c.Y), c.Initial) << c.X << "," << c.Y;
    }
}

// ---------------------------------------------------------------------------------------
// Way points

TEST_F(Movement, DirectionDigits) {
    rm::DepthRaster(100, 350) = 50; // a figure half the size: legs over 18.75 px count
    const struct {
        const char* Name;
        int HeroScale;
        std::vector<std::string> Raw, Corrected;
    } cases[] = {
        {"one grid step", 100, {"50,25;", "55,25;"}, {"55,25;0"}},
        {"a single point", 100, {"55,25;"}, {}},
        {"straight", 100, {"100,300;", "400,300;"}, {"400,300;5"}},
        {"short last leg keeps the facing",
         100,
         {"100,300;", "400,300;", "420,310;"},
         {"400,300;5", "420,310;0"}},
        {"short head takes the next digit",
         100,
         {"100,300;", "110,300;", "110,400;"},
         {"110,300;2", "110,400;2"}},
        {"all short: head towards the second",
         100,
         {"100,300;", "110,300;", "110,340;"},
         {"110,300;2", "110,340;0"}},
        {"depth raster at the leg's start", 100, {"100,350;", "130,350;"}, {"130,350;5"}},
        {"off the screen the hero's scale counts", 200, {"0,300;", "250,300;"}, {"250,300;0"}},
        {"off the screen the hero's scale counts", 100, {"0,300;", "250,300;"}, {"250,300;5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        rm::HeroScale = c.HeroScale;
        Form.LBWaypoints.Items = c.Raw;
        Form.CorrectDirectionInPointList();
        EXPECT_EQ(Form.LBWaypoints.Items, c.Corrected);
    }
}

TEST_F(Movement, HeadAndLastWayPoint) {
    double x = -1, y = -1;
    EXPECT_FALSE(Form.GetActualDest(x, y));
    EXPECT_FALSE(Form.GetLastDest(x, y));

    Form.LBWaypoints.Items = {"120,340;7", "200,300;0"};
    EXPECT_TRUE(Form.GetActualDest(x, y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(120.0, 340.0));
    EXPECT_EQ(rm::HeroDirection, 7);
    EXPECT_TRUE(Form.GetLastDest(x, y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(200.0, 300.0));

    Form.LBWaypoints.Items = {"200,300;0"}; // 0 keeps the facing
    EXPECT_TRUE(Form.GetActualDest(x, y));
    EXPECT_EQ(rm::HeroDirection, 7);

    // An item that cannot be read is no way point and turns nobody; "9" names no direction.
    for (const char* bad : {"200,300;", "200;300;1", "a,300;1", "200,300", "200,300;9", "200,300;-1", ""}) {
        Form.LBWaypoints.Items = {bad};
        EXPECT_FALSE(Form.GetActualDest(x, y)) << bad;
        EXPECT_EQ(rm::HeroDirection, 7) << bad;
    }
}

TEST_F(Movement, WalkDistanceLongEnough) {
    const struct {
        int Scale, Distance;
        bool Long;
    } cases[] = {{100, 60, true}, {100, 50, false}, {150, 60, false},
                 {150, 76, true}, {50, 26, true},   {0, 500, false}};
    for (const auto& c : cases) {
        rm::HeroScale = c.Scale;
        EXPECT_EQ(Form.WalkDistanceLongEnough(100 + c.Distance, 300), c.Long) << c.Scale << " " << c.Distance;
    }
}

// ---------------------------------------------------------------------------------------
// The hero

TEST_F(Movement, HeroSpeedFollowsScaleAndHorizon) {
    const struct {
        const char* Horizon;
        int Scale;
        int ToX, ToY;
        double X, Y; // after 60 frames of 16 ms
    } cases[] = {
        // clang-format off
        // 208 px a second across, 62.5 up and down, at full scale and horizon 200.
        {"200", 100, 600, 300, 300, 300},
        {"200", 100, 100, 500, 100, 360},
        {"400", 100, 100, 500, 100, 420},
        {"200", 50, 600, 300, 200, 300},
        {"200", 50, 100, 500, 100, 330},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Horizon) + " " + std::to_string(c.Scale));
        StorageForm.SGQScene.SetCell(17, 0, c.Horizon);
        rm::HeroScale = c.Scale;
        PlaceHero(100, 300);
        rm::FrameTick = 0;
        Form.LBWaypoints.Items = {std::to_string(c.ToX) + "," + std::to_string(c.ToY) + ";5"};
        Frame(); // the first frame moves nothing
        EXPECT_EQ(std::make_pair(rm::HeroPosX, rm::HeroPosY), std::make_pair(100.0, 300.0));
        Frames(60);
        EXPECT_NEAR(rm::HeroPosX, c.X, 1e-9);
        EXPECT_NEAR(rm::HeroPosY, c.Y, 1e-9);
        EXPECT_EQ(std::make_pair(rm::HeroX, rm::HeroY), std::make_pair(int(rm::HeroPosX), int(rm::HeroPosY)));
    }
}

TEST_F(Movement, HeroReachesWayPointsExactly) {
    // A long frame drops a point closer than elapsed / 10 px and goes on to the next.
    Form.LBWaypoints.Items = {"105,300;5", "300,300;5"};
    Form.HeroMover(100);
    EXPECT_EQ(Form.LBWaypoints.Count(), 1);
    EXPECT_NEAR(rm::HeroPosX, 100 + 2.5 * 100 / 12, 1e-9);

    // Near the target the step stops on it; the next frame takes the point off the list.
    PlaceHero(298, 300);
    Form.HeroMover(16);
    EXPECT_EQ(std::make_pair(rm::HeroPosX, rm::HeroPosY), std::make_pair(300.0, 300.0));
    EXPECT_EQ(Form.LBWaypoints.Count(), 1);
    Form.HeroMover(16);
    EXPECT_EQ(Form.LBWaypoints.Count(), 0);

    // Without way points nothing moves.
    Form.HeroMover(16);
    EXPECT_EQ(std::make_pair(rm::HeroPosX, rm::HeroPosY), std::make_pair(300.0, 300.0));

    // An unreadable head stops the walk but stays.
    Form.LBWaypoints.Items = {"x,300;5"};
    Form.HeroMover(16);
    EXPECT_EQ(std::make_pair(rm::HeroPosX, rm::HeroPosY), std::make_pair(300.0, 300.0));
    EXPECT_EQ(Form.LBWaypoints.Count(), 1);
}

TEST_F(Movement, RasterSamplePointStaysOnTheScreen) {
    PlaceHero(795, 3);
    Form.LBWaypoints.Items = {"900,-100;8"};
    Form.HeroMover(160);
    EXPECT_GT(rm::HeroX, 799);
    EXPECT_LT(rm::HeroY, 0);
    EXPECT_EQ(std::make_pair(rm::HeroSampleX, rm::HeroSampleY), std::make_pair(799, 0));
}

// A walk round a corner from the search to the arrival: the hero faces east along the first
// leg, keeps that facing over the short diagonal at the corner, then faces south.
TEST_F(Movement, WalkRoundACorner) {
    std::vector<std::string> rows(40, std::string(31, '#'));
    rows[0] = "S" + std::string(30, '.');
    for (int y = 1; y < 40; ++y)
        rows[size_t(y)][30] = '.';
    pathtest::Draw(rows, 20, 100);
    pathfinding::PathGoalX = 50, pathfinding::PathGoalY = 139;
    pathfinding::PathTargetX = 252, pathfinding::PathTargetY = 348;
    pathfinding::SearchPath();
    Form.CreateWayPointList();
    EXPECT_EQ(Form.LBWaypoints.Items,
              (std::vector<std::string>{"100,250;", "250,252;", "250,255;", "252,348;"}));
    Form.CorrectDirectionInPointList();
    EXPECT_EQ(Form.LBWaypoints.Items, (std::vector<std::string>{"250,252;5", "250,255;0", "252,348;2"}));

    PlaceHero(100, 250);
    std::vector<int> facing{rm::HeroDirection};
    int frames = 0;
    while (Form.LBWaypoints.Count() > 0 && frames++ < 1000) {
        Frame();
        if (rm::HeroDirection != facing.back()) facing.push_back(rm::HeroDirection);
    }
    EXPECT_EQ(facing, (std::vector<int>{3, 5, 2}));
    // The last point is taken off the list once it is nearer than elapsed / 10 px.
    EXPECT_EQ(rm::HeroPosX, 252.0);
    EXPECT_NEAR(rm::HeroPosY, 348.0, 1.6);
    // 150 px across at 3.33 px and 96 px down at 1 px a frame.
    EXPECT_NEAR(frames, 45 + 96, 6);
}

// Input handlers run while the list is built; one that clears it leaves the builder to go
// on with an empty list.
TEST_F(Movement, BuildingGoesOnAfterAHandlerClearedTheList) {
    std::vector<std::string> rows(40, std::string(31, '#'));
    rows[0] = "S" + std::string(30, '.');
    for (int y = 1; y < 40; ++y)
        rows[size_t(y)][30] = '.';
    pathtest::Draw(rows, 20, 100);
    pathfinding::PathGoalX = 50, pathfinding::PathGoalY = 139;
    pathfinding::PathTargetX = 252, pathfinding::PathTargetY = 348;
    pathfinding::SearchPath();
    int calls = 0;
    qgame2Movement::ProcessMessages = [&] {
        if (++calls == 1) Form.LBWaypoints.Clear();
    };
    Form.CreateWayPointList();
    EXPECT_EQ(calls, int(pathtest::PathCells().size()) - 1); // one per path step
    EXPECT_EQ(Form.LBWaypoints.Items, (std::vector<std::string>{"250,252;", "250,255;", "252,348;"}));
}

// ---------------------------------------------------------------------------------------
// Hero frames, footsteps and the scene fade

TEST_F(Movement, WalkFramesEvery86MsWithFootstepsOnFrames3And9) {
    struct Step {
        int Level, Pan, HeroX;
    };
    std::vector<Step> steps;
    qgame2Movement::PlayStepSound = [&](int level, int pan) { steps.push_back({level, pan, rm::HeroX}); };
    qgame2Movement::StepVolume = [] { return 150; };
    Form.LBWaypoints.Items = {"700,300;5"};
    std::vector<plat::Tick> changes;
    size_t leftThreeOrNine = 0;
    for (int i = 0; i < 150; ++i) {
        const int before = rm::HeroFrame;
        Frame();
        if (rm::HeroFrame == before) continue;
        changes.push_back(plat::GetTickCount() - 16);
        leftThreeOrNine += before == 3 || before == 9;
    }
    ASSERT_GT(changes.size(), 12u);
    for (size_t i = 1; i < changes.size(); ++i)
        EXPECT_EQ(changes[i] - changes[i - 1], 96u); // 6 frames
    ASSERT_EQ(steps.size(), leftThreeOrNine);
    for (const Step& s : steps) {
        EXPECT_EQ(s.Level, 100); // 100² / (15000 / 150)
        EXPECT_EQ(s.Pan, int((s.HeroX + 50) / 850.0 * 255));
    }
}

TEST_F(Movement, FramesAdvanceOnlyAfterMoreThan85Ms) {
    Form.LBWaypoints.Items = {"700,300;5"};
    rm::HeroFrameTick = 5000;
    Form.HeroFlipper(5085);
    EXPECT_EQ(rm::HeroFrame, 0);
    Form.HeroFlipper(5086);
    EXPECT_EQ(rm::HeroFrame, 1);
    // Standing, the frame stays but the clock of the walk frames goes on.
    Form.LBWaypoints.Clear();
    Form.HeroFlipper(6000);
    EXPECT_EQ(rm::HeroFrame, 1);
    EXPECT_EQ(rm::HeroFrameTick, 6000u);
}

TEST_F(Movement, NothingDividesByZero) {
    // A step volume of 0 is silence.
    const struct {
        int Depth, Volume, Level;
    } levels[] = {{100, 150, 100}, {100, 0, 0}, {50, 255, 42}, {200, 255, 680}, {0, 255, 0}};
    for (const auto& l : levels)
        EXPECT_EQ(QSound::StepSoundLevel(l.Depth, l.Volume), l.Level) << l.Depth << " " << l.Volume;

    std::vector<int> heard;
    qgame2Movement::PlayStepSound = [&](int level, int) { heard.push_back(level); };
    qgame2Movement::StepVolume = [] { return 0; };
    Form.LBWaypoints.Items = {"700,300;5"};
    rm::HeroFrame = 3;
    Form.HeroFlipper(10'000);
    EXPECT_EQ(heard, std::vector<int>{0});

    // An idle rate of 0 stops the idle cycle.
    rm::HeroIdleFrame = 0;
    rm::HeroIdleInterval = 0;
    rm::HeroIdleTick = 1;
    Form.HeroFlipper(20'000);
    EXPECT_EQ(rm::HeroIdleFrame, 0);

    // A fade speed of 0 goes to the target at once.
    rm::SceneBrightness = 255;
    rm::SceneBrightnessTarget = 40;
    rm::SceneFadeSpeed = 0;
    Form.SceneFader(16);
    EXPECT_EQ(rm::SceneBrightness, 40);
}

TEST_F(Movement, SceneFadeSteps) {
    const struct {
        double From, Target, Speed;
        unsigned Elapsed;
        double To;
    } cases[] = {
        {0, 255, 2.0, 16, 8},           // fade in
        {250, 255, 2.0, 16, 255},       // stops at full brightness
        {255, 0, 0.2, 16, 175},         // fade out
        {50, 0, 0.2, 16, 0},            // stops at black
        {100.7, 100.2, 4.0, 16, 100.7}, // equal whole parts: nothing to do
        {100, 128, 4.0, 16, 104},
        {130, 128, 4.0, 16, 126}, // the target is passed, not held
    };
    for (const auto& c : cases) {
        rm::SceneBrightness = c.From;
        rm::SceneBrightnessTarget = c.Target;
        rm::SceneFadeSpeed = c.Speed;
        Form.SceneFader(c.Elapsed);
        EXPECT_NEAR(rm::SceneBrightness, c.To, 1e-9) << c.From << " -> " << c.Target;
    }
}

TEST_F(Movement, IdleFrames) {
    Frame(); // 1 000 000: the first idle period is 1000 ms
    EXPECT_EQ(rm::HeroIdleFrame, 1);
    const int next = rm::HeroIdleInterval;
    EXPECT_GE(next, 500);
    EXPECT_LT(next, 5500);
    const plat::Tick period = 1000000 / next;
    const plat::Tick start = rm::HeroIdleTick;
    while (rm::HeroIdleFrame == 1)
        Frame();
    EXPECT_GT(rm::HeroIdleTick - start, period);
    EXPECT_LE(rm::HeroIdleTick - start, period + 16);
}

// ---------------------------------------------------------------------------------------
// Scene objects

class ObjectMovement : public Movement {
protected:
    TObjectAnimation& Object(const std::string& style, const TStringList& given, int speed,
                             bool oneWay = false) {
        TObjectAnimation& o = rm::SceneObjects[1];
        o.AnimRow = 0;
        o.Style = style;
        o.Speed = speed;
        o.OneWay = oneWay;
        o.WaypointsGiven = given;
        o.Waypoints.clear();
        return o;
    }
};

TEST_F(ObjectMovement, SpeedHundredIsTwoAndAHalfPixelsASecond) {
    TObjectAnimation& o = Object("WAYPOINTLIST", {"100,100,0,0", "200,100,0,0"}, 100);
    o.PosX = o.X = 100;
    o.PosY = o.Y = 100;
    o.Waypoints = {"100,100,0,0", "200,100,0,0"};
    Frames(1 + 250); // 4 s
    EXPECT_NEAR(o.PosX, 110, 1e-6);
    EXPECT_EQ(o.X, int(o.PosX));
    EXPECT_EQ(o.PosY, 100);
}

TEST_F(ObjectMovement, ClosedLoopTurnsAtBothEndsWithoutVisitingTheStartTwice) {
    TObjectAnimation& o = Object("WAYPOINTLIST", {"100,100,0,0", "110,100,0,0", "100,100,0,0"}, 4000);
    o.PosX = o.X = 100;
    o.PosY = o.Y = 100;
    Frame(); // an empty working list is filled; the object moves from the next frame
    EXPECT_EQ(o.Waypoints, (TStringList{"110,100,0,0", "100,100,0,0"}));
    int turns = 0, still = 0;
    double last = o.PosX, direction = 1;
    for (int i = 0; i < 200; ++i) {
        Frame();
        ASSERT_GE(o.PosX, 100);
        ASSERT_LE(o.PosX, 110);
        if (o.PosX == last) ++still;
        if ((o.PosX - last) * direction < 0) {
            ++turns;
            direction = -direction;
        }
        last = o.PosX;
    }
    // 1.6 px a frame: a leg of 10 px takes 7 frames, and each turn costs at most one more.
    EXPECT_GE(turns, 200 / 8 - 1);
    EXPECT_LE(still, turns + 1);
}

TEST_F(ObjectMovement, NoLoopJumpsBackToItsRandomisedFirstPoint) {
    TObjectAnimation& o = Object("WAYPOINTLIST_NOLOOP", {"100,100,10,0", "120,100,0,0"}, 4000);
    o.PosX = o.X = 120;
    o.PosY = o.Y = 100;
    std::vector<int> jumps;
    for (int i = 0; i < 200; ++i) {
        const double before = o.PosX;
        Frame();
        if (before - o.PosX > 2) jumps.push_back(o.X);
    }
    ASSERT_GE(jumps.size(), 5u);
    bool varied = false;
    for (int x : jumps) {
        EXPECT_GE(x, 100);
        EXPECT_LE(x, 109);
        varied |= x != jumps.front();
    }
    EXPECT_TRUE(varied);
}

TEST_F(ObjectMovement, OneWayStopsAtItsLastPointForGood) {
    TObjectAnimation& o = Object("WAYPOINTLIST", {"100,100,0,0", "120,130,0,0"}, 4000, true);
    o.PosX = o.X = 100;
    o.PosY = o.Y = 100;
    o.Waypoints = {"100,100,0,0", "120,130,0,0"};
    Frames(100);
    // A way point counts as reached less than 1 px from it.
    const std::pair<double, double> end{o.PosX, o.PosY};
    EXPECT_LT(std::hypot(end.first - 120, end.second - 130), 1.0);
    EXPECT_TRUE(o.Waypoints.empty());
    Frames(100);
    EXPECT_EQ(std::make_pair(o.PosX, o.PosY), end);
    EXPECT_TRUE(o.Waypoints.empty());

    // Without ONEWAY the same object starts over.
    o.OneWay = false;
    Frames(2);
    EXPECT_FALSE(o.Waypoints.empty());
}

TEST_F(ObjectMovement, WithoutTemplateOrWithAnUnreadableHeadNothingMoves) {
    TObjectAnimation& o = Object("STATIC", {}, 4000);
    o.PosX = o.X = 100;
    o.Waypoints = {"200,100,0,0"}; // the working list alone does not move an object
    Frames(10);
    EXPECT_EQ(o.PosX, 100);

    o.WaypointsGiven = {"100,0,0,0", "200,0,0,0"};
    o.Waypoints = {"2x0,100,0,0"};
    Frames(10);
    EXPECT_EQ(o.PosX, 100);
    EXPECT_EQ(o.Waypoints.size(), 1u);
}

} // namespace
