// The game window's input over a small fixture scene: floor clicks and their walks, the
// debounce, hot-spot clicks and the known-exit skip, cursor kinds and mouse-over text, the
// pointer beyond the screen, the verb coin's hit areas, and the keys under a halt.
#include "engine/QDialog.h"
#include "engine/QItems.h"
#include "engine/gfxDisplay.h"
#include "engine/global.h"
#include "engine/main.h"
#include "engine/qgame2.h"
#include "engine/rm.h"
#include "engine/storage.h"
#include "plat/clock.h"
#include "plat/gfx.h"
#include "plat/random.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TQGame2Form& Form = QGame2Form;
constexpr plat::Tick Start = 9'000'000;
constexpr int Primary = 0, Secondary = 1;

class Input : public ::testing::Test {
protected:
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
        rm::EffectiveHalt = rm::SceneChangeHalt = rm::ScriptHalt = 0;
        rm::GameFlags.fill(false);
        rm::Items.HeldItem = -1;
        rm::VerbCoin = TVerbCoin{};
        rm::CursorKind = 0;
        rm::MouseOverText.clear();
        rm::ItemMouseOverText.clear();
        rm::HelpOverlay = false;
        rm::HeroPosX = 400;
        rm::HeroPosY = 500;
        rm::HeroX = 400;
        rm::HeroY = 500;
        rm::HeroScale = 100;
        Form.LBActionScripts.Clear();
        Form.LBWaypoints.Clear();
        Form.LineRunning = false;
        Form.LastClickTick = 0;

        // Floor (1) below y = 300, an exit (click id 2) at the top left, a bench (3) in the
        // middle, a cell with click id 9 that no record has, the rest without a mark.
        rm::ClickRaster.Allocate();
        for (int x = 0; x < 160; ++x)
            for (int y = 60; y < 120; ++y)
                rm::ClickRaster(x, y) = 1;
        Fill(0, 20, 10, 30, 2);
        Fill(70, 30, 90, 40, 3);
        Fill(120, 30, 130, 40, 9);
        Fill(159, 0, 160, 1, 3); // the screen's top right corner

        for (auto& h : rm::HotSpots)
            h = TQHotSpot{};
        rm::HotSpots[1] = Spot(2, 11, "Tor", 3, 0);
        rm::HotSpots[1].VisitScene = 5;
        rm::HotSpots[2] = Spot(3, 12, "Bank", 2, 3);

        TStringGrid& g = StorageForm.SGQActionList;
        const std::vector<std::vector<std::string>> rows = {
            {"HOTSPOT", "11", "CLICK", "WALKTO_30_160"}, {"HOTSPOT", "11", "CLICK", "SETSCENEBRIGHTNESS_0"},
            {"HOTSPOT", "11", "CLICK", "LOADSCENE_5"},   {"HOTSPOT", "12", "CLICK", "WALKTO_400_210"},
            {"HOTSPOT", "12", "UNTERSUCHEN", "SPEAK_a"}, {"HOTSPOT", "12", "REDEN", "SPEAK_b"},
            {"HOTSPOT", "12", "UNTERSUCHEN", "SPEAK_c"},
        };
        g.SetColCount(4);
        g.SetRowCount(static_cast<int>(rows.size()));
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            for (int c = 0; c < 4; ++c)
                g.SetCell(c, r, rows[r][c]);
    }
    void TearDown() override {
        rm::EffectiveHalt = 0;
        plat::SetClock(nullptr);
    }

    static void Fill(int x0, int y0, int x1, int y1, int id) {
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                rm::ClickRaster(x, y) = static_cast<std::uint8_t>(id);
    }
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
    static void PointAt(int x, int y) {
        auto* w = dynamic_cast<plat::HeadlessWindow*>(&gfxDisplay::GameWindow());
        ASSERT_NE(w, nullptr);
        w->SetPointer({x, y});
    }
    // A press and a release where the window delivers them: the click before the release.
    void ClickAt(int x, int y, int button = Primary) {
        PointAt(x, y);
        Form.MyMouseDown(button);
        Form.MyClick(button);
        Form.MyMouseUp(button);
        clock.Advance(600);
    }
    static std::vector<std::string> Queue() { return Form.LBActionScripts.Items; }
};

TEST_F(Input, FloorClickWalksOnlyWhenFarEnoughAndNotTooSoon) {
    ClickAt(420, 500); // 20 px from the hero
    EXPECT_TRUE(Queue().empty());

    ClickAt(200, 520);
    ASSERT_EQ(Queue().size(), 2u);
    EXPECT_EQ(Queue()[0].rfind("TURNDIRECTION_", 0), 0u);
    EXPECT_EQ(Queue()[1], "WALKTO_200_520");

    // 300 ms after the last click: dropped; 500 ms after it: taken.
    PointAt(600, 520);
    Form.LastClickTick = plat::GetTickCount() - 300;
    Form.MyClick(Primary);
    EXPECT_EQ(Queue().size(), 2u);
    clock.Advance(200);
    Form.MyClick(Primary);
    ASSERT_EQ(Queue().size(), 4u);
    EXPECT_EQ(Queue()[3], "WALKTO_600_520");
}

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

TEST_F(Input, SecondaryButtonNeverWalks) {
    ClickAt(200, 520, Secondary);
    EXPECT_TRUE(Queue().empty());
}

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

    Form.LBActionScripts.Clear();
    rm::GameFlags[5] = true;
    Form.LBWaypoints.Add("30,160;4");
    ClickAt(30, 120, Secondary);
    EXPECT_EQ(Queue(), (std::vector<std::string>{"LOADSCENE_5"}));
    EXPECT_EQ(Form.LBWaypoints.Count(), 0);
    EXPECT_FALSE(Form.LineRunning);
}

TEST_F(Input, SecondaryButtonOnOtherHotSpotsQueuesOnlyItsVerb) {
    ClickAt(400, 175, Secondary);
    EXPECT_EQ(Queue(), (std::vector<std::string>{"SPEAK_b"}));
    Form.LBActionScripts.Clear();
    ClickAt(400, 175, Primary);
    EXPECT_EQ(Queue().back(), "SPEAK_c");
    EXPECT_EQ(Queue()[Queue().size() - 2], "SPEAK_a");
}

TEST_F(Input, ClickIdsWithoutAnActiveRecord) {
    ClickAt(620, 175); // id 9: no record
    EXPECT_TRUE(Queue().empty());

    rm::HotSpots[2].Active = false;
    rm::Items.HeldItem = 4;
    ClickAt(400, 175);
    EXPECT_TRUE(Queue().empty());
    EXPECT_EQ(rm::Items.HeldItem, -1);
}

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
        rm::HotSpots[1].Cursor = c.Cursor;
        rm::VerbCoin.ButtonHeld = c.ButtonHeld;
        rm::CursorKind = 1;
        rm::MouseOverText = "alt";
        PointAt(c.X, c.Y);
        Form.MyMouseMove();
        EXPECT_EQ(rm::CursorKind, c.Kind) << c.X << "," << c.Y << " cursor " << c.Cursor;
        if (c.Kind == 1 && !c.ButtonHeld) continue; // floor, or no record: the text stays
        EXPECT_EQ(rm::MouseOverText, c.Text) << c.X << "," << c.Y;
    }
}

TEST_F(Input, PointerBeyondTheScreenReadsTheEdgeCells) {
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
    EXPECT_EQ(Queue().back(), "WALKTO_0_599");

    global::GameConfig.FullScreen = true;
    PointAt(799, 599);
    EXPECT_EQ(Form.GetMouseCoordinates(), (plat::Point{780, 580}));
}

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
    EXPECT_EQ(rm::Items.HeldItem, 3);
    EXPECT_FALSE(MessageLoop().Quitting());
}

TEST_F(Input, EscapeStopsSpeechOrDropsTheQueue) {
    Form.LBActionScripts.Items = {"SPEAK_a", "PERSONSPEAK_b", "SPEAK_c", "WALKTO_1_2", "SPEAK_d"};
    Form.LineRunning = true;
    Form.FormKeyDown(plat::Key::Escape);
    EXPECT_EQ(Queue(), (std::vector<std::string>{"SPEAK_a", "WALKTO_1_2", "SPEAK_d"}));
    EXPECT_EQ(rm::Speaking.EndTick, plat::GetTickCount());
    EXPECT_TRUE(Form.LineRunning) << "the sentence ends at the next interpreter step";

    Form.LineRunning = false;
    Form.FormKeyDown(plat::Key::Escape);
    EXPECT_TRUE(Queue().empty());
}

TEST_F(Input, EscapeInACutSceneSkipsToItsEscapePoint) {
    rm::CurrentScene = 44; // scene 45
    Form.LBActionScripts.Items = {"SLEEP_500", "SPEAK_a", "ESCAPEPOINT", "LOADSCENE_3"};
    Form.LineRunning = true;
    Form.FormKeyDown(plat::Key::Escape);
    EXPECT_EQ(Queue(), (std::vector<std::string>{"LOADSCENE_3"}));
    EXPECT_FALSE(Form.LineRunning);

    Form.LBActionScripts.Items = {"SCENEFADE_OUT_4", "ESCAPEPOINT"};
    Form.LineRunning = true;
    Form.FormKeyDown(plat::Key::Escape);
    EXPECT_EQ(Queue().size(), 2u);
}

TEST_F(Input, SpaceShowsTheHelpWhileHeld) {
    Form.FormKeyDown(plat::Key::Space);
    EXPECT_TRUE(rm::HelpOverlay);
    Form.FormKeyUp(plat::Key::Space);
    EXPECT_FALSE(rm::HelpOverlay);
}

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
    EXPECT_EQ(Queue(), (std::vector<std::string>{"SPEAK_a", "SPEAK_c"}));
    EXPECT_FALSE(rm::VerbCoin.ButtonHeld);

    // A hot spot without verbs opens no coin; its click lines still run.
    Form.LBActionScripts.Clear();
    clock.Advance(600);
    PointAt(30, 120);
    Form.MyMouseDown(Primary);
    EXPECT_FALSE(rm::VerbCoin.Shown);
    Form.MyClick(Primary);
    Form.MyMouseUp(Primary);
    EXPECT_EQ(Queue().back(), "LOADSCENE_5");
}

TEST_F(Input, ChangeSchemeAppliesTheCurrentVerbAndTheSecondaryButtonAdvancesIt) {
    global::GameConfig.Scheme = 3;
    struct Case {
        int Verb;
        bool Person;
        std::vector<std::string> Queued;
    };
    const Case cases[] = {
        {0, false, {"SPEAK_a", "SPEAK_c"}},
        {1, false, {"SPEAK_b"}},
        {1, true, {}}, // refused: no lines of the hot spot
        {2, true, {"SPEAK_b"}},
        {2, false, {}},
    };
    for (const Case& c : cases) {
        Form.ChangeVerb = c.Verb;
        rm::HotSpots[2].Person = c.Person;
        Form.LBActionScripts.Clear();
        PointAt(400, 175);
        Form.MyMouseDown(Primary);
        Form.MyMouseUp(Primary);
        EXPECT_EQ(Queue(), c.Queued) << "verb " << c.Verb << " person " << c.Person;
    }

    Form.ChangeVerb = 2;
    Form.LBActionScripts.Clear();
    Form.MyMouseDown(Secondary);
    Form.MyMouseUp(Secondary);
    EXPECT_EQ(Form.ChangeVerb, 0);
    EXPECT_TRUE(Queue().empty());
}

TEST_F(Input, MouseOverObjectShowsOnItsHotSpotOnly) {
    rm::HotSpots[2].MouseOverObject = 7;
    rm::SceneObjects[7].Visible = false;
    PointAt(400, 175);
    Form.MyMouseMove();
    EXPECT_TRUE(rm::SceneObjects[7].Visible);
    PointAt(400, 20); // no mark
    Form.MyMouseMove();
    EXPECT_FALSE(rm::SceneObjects[7].Visible);
    EXPECT_EQ(rm::MouseOverText, "");
    rm::SceneObjects[7] = TObjectAnimation{};
}

TEST_F(Input, ClickDuringTheOptionListOnlyChoosesByY) {
    TMyDialog& d = QDialog::MyDialog;
    d = TMyDialog{};
    d.Active = d.OptionsVisible = true;
    d.State = 3;
    d.OptionCount = 3;
    d.Options[1] = {"12", "Zweite", "7", "0"};
    ClickAt(200, 477); // above the first band: nothing, not even a walk
    EXPECT_TRUE(Queue().empty());
    EXPECT_EQ(d.State, 3);
    ClickAt(790, 520); // the second band, far right
    EXPECT_TRUE(Queue().empty());
    EXPECT_EQ(d.State, 1);
    EXPECT_EQ(d.CurrentRow, "12");
    EXPECT_EQ(d.CurrentGroup, "7");
    EXPECT_FALSE(d.OptionsVisible);
    d = TMyDialog{};
}

} // namespace
