// The editor mode's models on the mini project: the raster editor's pens, shifts, "All Change...",
// exports and imports, saves and views; the object inspector; the animation preview's frame
// names, timer steps and slots; the debug controls of the runtime window.
#include "engine/EditorView.h"
#include "engine/QAnimationPlayer.h"
#include "engine/QAnimationPlayerView.h"
#include "engine/QCryptedFilenames.h"
#include "engine/QObjektInspektor.h"
#include "engine/QScene.h"
#include "engine/QSceneView.h"
#include "engine/QSound.h"
#include "engine/gfxDisplay.h"
#include "engine/gfxWrapper.h"
#include "engine/global.h"
#include "engine/main.h"
#include "engine/qgame2.h"
#include "engine/rm.h"
#include "engine/storage.h"
#include "engine/storageView.h"
#include "plat/audio.h"
#include "plat/events.h"
#include "plat/files.h"
#include "plat/image.h"
#include "plat/ini.h"
#include "plat/paths.h"

#include "platform/gfx/DummyVideo.h"
#include "support/TestSupport.h"
#include "tools/qprlib/Qpr.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;
using testsupport::CapturedWarnings;
using Form = TQSceneForm;

// One byte per cell: the walk raster is 160 x 240 half-rows, the depth raster 800 x 600 pixels,
// and the click and light rasters are 160 x 120 cells each. On the 800 x 600 view a click or light
// cell therefore covers 5 x 5 pixels and a walk half-row two and a half pixel rows.
constexpr int WalkBytes = 38400, DepthBytes = 480000, ClickBytes = 19200, LightBytes = 19200;

// Gives each test a temporary project folder with three scenes, the mini project's tables and a
// fake clock, then loads scene row 0. The forms, rasters and settings under test are globals, so
// whatever a test changes outlives it unless SetUp, TearDown or the test itself puts it back.
class Editor : public ::testing::Test {
protected:
    // The order matters: the tables are filled from the project table before a scene is loaded,
    // the folders are set before files are looked up, and the raster files are written before
    // Load(0) reads them. A failed ASSERT here makes the test framework skip the test body, while
    // TearDown still runs.
    void SetUp() override {
        plat::SetClock(&clock);
        global::GameConfig = TGameConfig{};
        global::GameConfig.Editor = true;
        global::GameConfig.Scheme = 1;
        global::GameConfig.PrimaryButton = 0;
        global::GameConfig.SecondaryButton = 1;
        table = qpr::LoadFixtureProject(testsupport::FixturePath("mini/mini.qpr"));
        ASSERT_TRUE(table.has_value());
        // Only a pointer into the table member is handed over, so the member has to stay alive
        // until TearDown takes the pointer back.
        global::UseProjectTable(&table->View());
        for (int kind = 0; kind <= 2; ++kind)
            MainForm.OpenProjectScripts(kind);
        // The folder string ends with a slash, since file names are appended to it directly here
        // and throughout the tests.
        rm::ProjectFolder = dir.Str();
        rm::ResFolder = dir.Str() + "Res/";
        // Each test has a new temporary folder, so paths resolved for an earlier one must not be
        // reused.
        plat::ClearResolveCache();
        gfxWrapper::UseDirect3D = false;
        rm::CreateLMPs();
        QSceneForm.CreateSceneDimensions();
        rm::ResetGameFlags();
        plat::audio::UseNullDevice();
        QSound::InitialiseSoundsystem(1);
        // The fill values are the baseline the tests count against: walk 0, depth 100, click 0,
        // light 255. An untouched depth raster thus holds DepthBytes cells of value 100.
        for (int scene = 1; scene <= 3; ++scene) {
            const std::string folder = "scenes/scene" + std::to_string(scene) + "/";
            dir.Write(folder + "scene.wsc", std::string(WalkBytes, '\0'));
            dir.Write(folder + "scene.dsc", std::string(DepthBytes, char(100)));
            dir.Write(folder + "scene.csc", std::string(ClickBytes, '\0'));
            dir.Write(folder + "scene.lsc", std::string(LightBytes, char(255)));
        }
        // Two pictures side by side, 512 + 291 = 803 pixels, cover the 800 pixel view. Their plain
        // grey of 200 is what the view tests expect wherever nothing is drawn over the background.
        // They are also two of the six files counted in the scene 1 folder after a failed save.
        Picture("scenes/scene1/scene_werkstatt01.png", 512, 500, plat::Rgb(200, 200, 200));
        Picture("scenes/scene1/scene_werkstatt01right.png", 291, 500, plat::Rgb(200, 200, 200));
        // Each frame has its own red, 20 times its number, so a pixel tells which frame was drawn:
        // obj003 gives 60. The highest value, 240, still fits a colour byte.
        for (int k = 1; k <= 12; ++k) {
            char name[64];
            std::snprintf(name, sizeof name, "anims/anim2/obj%03d.png", k);
            Picture(name, 40, 24, plat::Rgb(k * 20, 0, 0));
        }
        // form is a reference to the global QSceneForm, so this resets the real form, with its
        // pens, messages and status texts, before the scene is loaded.
        form = Form{};
        QScene::TestX = QScene::TestY = 0;
        QScene::RasterDrawing = false;
        Load(0);
    }
    // Everything that points into the fixture, the clock and the project table, is taken back
    // here, because the members are destroyed right after TearDown. The sound system is closed
    // while the null device is still chosen.
    void TearDown() override {
        QSound::CloseSoundsystem();
        plat::audio::UseSystemDevice();
        global::UseProjectTable(nullptr);
        global::GameConfig = TGameConfig{};
        plat::SetClock(nullptr);
        QAnimationPlayerForm = TQAnimationPlayerForm{};
        QAnimationPlayer::PreviewAnimation = TObjectAnimation{};
        MainForm.Messages.clear();
        qgame2Debug::DisplaySwitch = {};
    }
    // Takes a path relative to the project folder and creates the folders on the way. ASSERT_TRUE
    // leaves only this helper when the picture cannot be written; the caller goes on with a
    // recorded failure.
    void Picture(const std::string& relative, int w, int h, std::uint32_t colour) {
        fs::create_directories((dir.Path() / relative).parent_path());
        ASSERT_TRUE(plat::SavePng(dir.Str() + relative, plat::MakeImage(w, h, colour)));
    }
    // Raises the loading flag first, then loads. Rows count from 0, so Load(0) reads scenes/scene1
    // and Load(1) reads scenes/scene2.
    static void Load(int row) {
        rm::SceneLoading = true;
        QSceneForm.LoadScene(row);
    }
    // An Id of -1 marks a free texture slot. Tests compare this number before and after a load to
    // see that slots are given back.
    static int UsedSlots() {
        return int(std::count_if(rm::TextureSlots.begin(), rm::TextureSlots.end(),
                                 [](const TQBMPs& s) { return s.Id != -1; }));
    }
    // Works for the walk, click, depth and light rasters alike, as each keeps its cells in one
    // flat byte sequence. The value is narrowed to a byte first, so 255 is compared as the cells
    // store it.
    template <class Raster>
    static int Count(const Raster& r, int value) {
        return int(std::count(r.Cells.begin(), r.Cells.end(), std::uint8_t(value)));
    }

    // Declared first and so destroyed last, after the members below it.
    testsupport::TempDir dir;
    CapturedWarnings quiet; // the mini scene's missing sounds and frames
    // Starts at 1000 ms; tests move it with Advance, so timer steps do not depend on how fast the
    // test runs.
    plat::FakeClock clock{1000};
    // Optional because loading the fixture can fail; SetUp checks it before taking the view. It
    // owns the data that the global project table pointer refers to.
    std::optional<qpr::OwnedProjectTable> table;
    Form& form = QSceneForm;
};

// ---- Start-up ---------------------------------------------------------------------------

TEST_F(Editor, TheEditorModeLoadsTheStartSceneAtOnceAndWaitsForGame2) {
    // The start scene counts from 1 while CurrentScene counts from 0, so 3 here becomes 2 below.
    MainForm.StartScene = 3;
    MainForm.AutoStartGame = false;
    // Empties the idle handler, so that finding one afterwards proves Timer1Timer installed it.
    MessageLoop().SetIdleHandler({});
    MainForm.Timer1Timer();
    EXPECT_EQ(rm::CurrentScene, 2) << "the start scene is loaded before the first frame";
    EXPECT_FALSE(rm::SceneLoading);
    EXPECT_EQ(StorageForm.SGQAnimation.Cell(1, 1), "Katze läuft") << "the tables are filled";
    EXPECT_EQ(QObjektInspektorForm.CBObjects.ItemIndex, 0);
    EXPECT_TRUE(MainForm.Visible);
    EXPECT_TRUE(QObjektInspektorForm.Visible);
    ASSERT_TRUE(MessageLoop().IdleHandler()) << "the editor windows run from the idle handler";
    EXPECT_FALSE(gfxDisplay::GameWindow().Visible()) << "the game window waits for \"> Game2 <\"";

    // Set to a value other than -1000, so the check after the click can only pass if starting the
    // game moved the hero.
    rm::HeroY = 0;
    MainForm.Button3Click();
    EXPECT_EQ(rm::HeroY, -1000) << "\"> Game2 <\" started the game loop";
    EXPECT_TRUE(gfxDisplay::GameWindow().Visible());
    // TearDown does not reset this flag of the global form, so the test does.
    MainForm.Visible = false;
}

// ---- Pens -------------------------------------------------------------------------------

TEST_F(Editor, PensPaintTheirValueInBlocksOfTheirWidthAndTheSecondaryButtonErases) {
    // One press and release on one raster. Choose sets pens and fills before the press; X and Y
    // are view pixels, while Cells holds raster cells. On the walk raster pixel (500, 500) is cell
    // 500 / 5 = 100 and half-row 500 * 2 / 5 = 200. A pen 100 wide from there is cut at 159 and
    // 239, leaving 60 x 40 cells.
    struct Case {
        const char* What;
        int Tab, Button, X, Y;
        std::function<void()> Choose;
        // Cells expected afterwards: (x, y, value) samples, and how many cells hold value.
        std::vector<std::tuple<int, int, int>> Cells;
        // Painted is the number of cells in the whole raster that hold Value after the press, not
        // only those the pen touched. A case that must paint nothing on the depth raster therefore
        // expects value 100 in all DepthBytes cells.
        int Value, Painted;
        // Exchanges the primary and secondary button numbers, so button 0 erases and button 1
        // paints.
        bool Left = false; // CONTROL ORIENTATION LEFT: the buttons swapped
    };
    // Gives an erase case something to erase, since the walk and click files hold only zeros.
    const auto fill = [](auto& raster, int value) {
        std::fill(raster.Cells.begin(), raster.Cells.end(), value);
    };
    // clang-format off
    const Case cases[] = {
        {"walk 'PenWidth 100' at column 100, half-row 200 stops at the raster's edges",
         Form::TabSheet2, 0, 500, 500, [&] { form.CBWalkPenWidth.Select(9); },
         {{100, 200, 1}, {159, 239, 1}, {99, 200, 0}, {100, 199, 0}}, 1, 60 * 40},
        {"walk pointer less than a cell above and left of the view still paints the first cell",
         Form::TabSheet2, 0, -4, -2, [] {}, {{0, 0, 1}}, 1, 1},
        {"walk pointer a cell outside paints nothing",
         Form::TabSheet2, 0, -5, 300, [] {}, {}, 1, 0},
        {"click value is the object item + 1",
         Form::TabSheetClickRaster, 0, 12, 7, [&] { form.CBClickObjekt.Select(6); form.CBClickPenWidth.Select(1); },
         {{2, 1, 7}, {3, 2, 7}, {4, 1, 0}}, 7, 4},
        {"click at the last cell",
         Form::TabSheetClickRaster, 0, 799, 599, [&] { form.CBClickPenWidth.Select(3); }, {{159, 119, 2}}, 2, 1},
        {"depth 'PenWidth 3' paints 11 x 11 pixels where the button goes down",
         Form::TabSheetDepthRaster, 0, 10, 20, [&] { form.CBDepthPenWidth.Select(2); form.TB1.Position = 150; },
         {{10, 20, 150}, {20, 30, 150}, {21, 20, 100}}, 150, 121},
        {"depth outside the view paints nothing",
         Form::TabSheetDepthRaster, 0, -1, 20, [] {}, {}, 100, DepthBytes},
        {"light paints the track bar's brightness",
         Form::TabSheetLightRaster, 0, 50, 50, [&] { form.CBLightPenWidth.Select(1); form.TBLight.Position = 40; },
         {{10, 10, 40}, {11, 11, 40}}, 40, 4},
        {"the secondary button erases the light",
         Form::TabSheetLightRaster, 1, 50, 50, [] {}, {{10, 10, 0}}, 0, 1},
        {"the secondary button erases the walk area",
         Form::TabSheet2, 1, 500, 500, [&] { fill(rm::WalkRaster, 1); form.CBWalkPenWidth.Select(1); },
         {{100, 200, 0}, {101, 201, 0}, {102, 200, 1}}, 0, 4},
        {"the secondary button erases the click ids, whatever object is chosen",
         Form::TabSheetClickRaster, 1, 12, 7, [&] { fill(rm::ClickRaster, 5); form.CBClickObjekt.Select(6); },
         {{2, 1, 0}, {3, 1, 5}}, 0, 1},
        {"the secondary button erases the depth, whatever the track bar holds",
         Form::TabSheetDepthRaster, 1, 10, 20, [&] { form.TB1.Position = 150; }, {{10, 20, 0}, {11, 20, 100}}, 0, 1},
        {"orientation left: the left button erases",
         Form::TabSheetLightRaster, 0, 50, 50, [] {}, {{10, 10, 0}}, 0, 1, true},
        {"orientation left: the right button paints",
         Form::TabSheet2, 1, 500, 500, [] {}, {{100, 200, 1}}, 1, 1, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        global::GameConfig.OrientationRight = !c.Left;
        global::GameConfig.PrimaryButton = c.Left ? 1 : 0;
        global::GameConfig.SecondaryButton = c.Left ? 0 : 1;
        // Load brings the rasters back to the files' bytes and the new form brings back the
        // default pens. Choose must come after both, or its fills and selections would be lost.
        // The cases can then run in any order.
        Load(0);
        form = Form{};
        c.Choose();
        form.RasterMouseDown(c.Tab, c.Button, c.X, c.Y);
        form.RasterMouseUp(c.Tab);
        for (const auto& [x, y, v] : c.Cells) {
            // Each tab edits a raster of its own, so the same sample list is read from the raster
            // that belongs to the tab.
            switch (c.Tab) {
            case Form::TabSheet2:
                EXPECT_EQ(rm::WalkRaster(x, y), v) << x << "," << y;
                break;
            case Form::TabSheetClickRaster:
                EXPECT_EQ(rm::ClickRaster(x, y), v) << x << "," << y;
                break;
            case Form::TabSheetDepthRaster:
                EXPECT_EQ(rm::DepthRaster(x, y), v) << x << "," << y;
                break;
            default:
                EXPECT_EQ(rm::LightRaster(x, y), v) << x << "," << y;
                break;
            }
        }
        // The samples check the block's corners; this count over the whole raster also catches
        // cells painted anywhere else.
        switch (c.Tab) {
        case Form::TabSheet2:
            EXPECT_EQ(Count(rm::WalkRaster, c.Value), c.Painted);
            break;
        case Form::TabSheetClickRaster:
            EXPECT_EQ(Count(rm::ClickRaster, c.Value), c.Painted);
            break;
        case Form::TabSheetDepthRaster:
            EXPECT_EQ(Count(rm::DepthRaster, c.Value), c.Painted);
            break;
        default:
            EXPECT_EQ(Count(rm::LightRaster, c.Value), c.Painted);
            break;
        }
    }
}

// The number in the text is used as the cell value itself, not as a share of 255: "150%" paints
// 150 and "255%" paints 255. The leading blank in " 0%" belongs to the item's text and is needed
// to find it.
TEST_F(Editor, TheScalingBoxesSetThePenToTheValueTheirTextSays) {
    const struct {
        int Tab;
        const char* Text;
        int Value;
    } cases[] = {
        {Form::TabSheetDepthRaster, " 0%", 0},    {Form::TabSheetDepthRaster, "150%", 150},
        {Form::TabSheetDepthRaster, "200%", 200}, {Form::TabSheetLightRaster, "10%", 10},
        {Form::TabSheetLightRaster, "250%", 250}, {Form::TabSheetLightRaster, "255%", 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const bool depth = c.Tab == Form::TabSheetDepthRaster;
        plat::ComboBox& box = depth ? form.CBDepthSkalierung : form.CBLightSkalierung;
        // Looks the item up by its text, so the test does not depend on the order of the list.
        const auto item = std::find(box.Items.begin(), box.Items.end(), c.Text);
        ASSERT_NE(item, box.Items.end());
        box.Select(int(item - box.Items.begin()));
        depth ? form.CBDepthSkalierungChage() : form.CBLightSkalierungChange();
        EXPECT_EQ(depth ? form.LblSkalierung : form.LblSkalierungLight, std::to_string(c.Value));
        // The same pixel (40, 40) is depth cell (40, 40) but light cell (8, 8), because a light
        // cell is 5 pixels wide and high. Each case overwrites the value of the one before.
        form.RasterMouseDown(c.Tab, 0, 40, 40);
        form.RasterMouseUp(c.Tab);
        EXPECT_EQ(depth ? rm::DepthRaster(40, 40) : rm::LightRaster(8, 8), c.Value);
    }
}

TEST_F(Editor, ADepthDragPaintsSmallBlocksAndTheStatusBarTellsWhatLiesUnderThePointer) {
    form.CBDepthPenWidth.Select(2);
    form.TB1.Position = 30;
    // The press paints a block of 11 x 11 = 121 cells at (100, 100), while the move to (300, 300)
    // paints only 3 x 3 = 9, and this form of the move leaves nothing on the way between them.
    form.RasterMouseDown(Form::TabSheetDepthRaster, 0, 100, 100);
    form.RasterMouseMove(Form::TabSheetDepthRaster, 300, 300);
    form.RasterMouseUp(Form::TabSheetDepthRaster);
    EXPECT_EQ(Count(rm::DepthRaster, 30), 121 + 9);
    // The dragged block covers 300 to 302 in both directions. A 3 x 3 block painted at (302, 301)
    // would reach (303, 303), so that cell still holding 100 shows the move did not paint.
    form.RasterMouseMove(Form::TabSheetDepthRaster, 302, 301);
    EXPECT_EQ(rm::DepthRaster(302, 302), 30) << "no paint after the button came up";
    EXPECT_EQ(rm::DepthRaster(303, 303), 100);
    EXPECT_EQ(form.StatusBar1[0], " Depth: 30");
    EXPECT_EQ(form.StatusBar1[2], " x/y: 302/301  Zelle: 302/301  Wert: 30");

    // Pixel (17, 22) lies in click cell 17 / 5 = 3, 22 / 5 = 4. On the walk raster the same pixel
    // is half-row 22 * 2 / 5 = 8, which is why its status text names cell 3/8.
    rm::ClickRaster(3, 4) = 0;
    form.RasterMouseMove(Form::TabSheetClickRaster, 17, 22);
    EXPECT_EQ(form.StatusBar1[0], " Objekt: 0");
    form.RasterMouseMove(Form::TabSheet2, 17, 22);
    EXPECT_EQ(form.StatusBar1[0], " Koord.:17_22");
    EXPECT_EQ(form.StatusBar1[2], " x/y: 17/22  Zelle: 3/8  Wert: 0");
    // Column 900 lies beyond the 800 pixel view, so the status bar gives the pointer but no cell
    // or value.
    form.RasterMouseMove(Form::TabSheetLightRaster, 900, 22);
    EXPECT_EQ(form.StatusBar1[2], " x/y: 900/22  außerhalb");
}

TEST_F(Editor, AQuickStrokeLeavesNoGaps) {
    // With both end points given, the move fills the line between them: pixels 2 to 103 are cells
    // 0 to 20, which makes 21 cells, and pixel row 101 is half-row 40. Painting only at the end
    // points would leave 2 cells.
    form.RasterMouseDown(Form::TabSheet2, 0, 2, 101);
    form.RasterMouseMove(Form::TabSheet2, 2, 101, 103, 101); // one frame's jump of 100 pixels
    form.RasterMouseUp(Form::TabSheet2);
    for (int x = 0; x <= 20; ++x)
        EXPECT_EQ(rm::WalkRaster(x, 40), 1) << x;
    EXPECT_EQ(Count(rm::WalkRaster, 1), 21);
    form.RasterMouseMove(Form::TabSheet2, 103, 101, 103, 300);
    EXPECT_EQ(Count(rm::WalkRaster, 1), 21) << "no pen after the button came up";
}

TEST_F(Editor, ShiftsMoveTheWalkRasterByAHalfRowAndDoubleTheEndRow) {
    // Alternating 0 and 1 makes a shift by one half-row visible in every row. Shifting up turns
    // row y into (y + 1) % 2 and repeats row 239; shifting down then restores y % 2 from row 1 on.
    // Row 0 keeps the 1 that came from row 1, so the pair of shifts does not give back the first
    // half-row.
    for (int y = 0; y < 240; ++y)
        rm::WalkRaster(5, y) = std::uint8_t(y % 2);
    form.SBNachObenSchiebenClick();
    EXPECT_EQ(rm::WalkRaster(5, 0), 1);
    EXPECT_EQ(rm::WalkRaster(5, 238), 1);
    EXPECT_EQ(rm::WalkRaster(5, 239), 1) << "the last half-row is doubled";
    form.SBNachUntenSchiebenClick();
    for (int y = 1; y < 240; ++y)
        EXPECT_EQ(rm::WalkRaster(5, y), y % 2) << y;
    EXPECT_EQ(rm::WalkRaster(5, 0), 1) << "the first half-row now holds the former second";
}

TEST_F(Editor, AllChangeAddsTheOffsetHeldTo0To255AndRefusesWhatIsNoNumber) {
    // With +10, 250 would become 260 and is held at 255, while the file's 100 becomes 110. With
    // -20 afterwards, 5 + 10 - 20 = -5 is held at 0 and 110 becomes 90. Blanks around the number
    // are accepted.
    rm::DepthRaster(0, 0) = 250;
    rm::DepthRaster(1, 0) = 5;
    form.AllChange(std::string("10"));
    EXPECT_EQ(rm::DepthRaster(0, 0), 255) << "no wrap in the byte";
    EXPECT_EQ(rm::DepthRaster(2, 0), 110);
    form.AllChange(std::string(" -20 "));
    EXPECT_EQ(rm::DepthRaster(1, 0), 0);
    EXPECT_EQ(rm::DepthRaster(2, 0), 90);
    // An empty optional stands for a cancelled input box. It adds no message either, as the single
    // message counted below comes from the text that is no number.
    form.AllChange(std::nullopt);
    EXPECT_EQ(rm::DepthRaster(2, 0), 90) << "cancelling changes nothing";
    CapturedWarnings warnings;
    form.AllChange(std::string("zehn"));
    EXPECT_EQ(rm::DepthRaster(2, 0), 90);
    ASSERT_EQ(form.Messages.size(), 1u);
    EXPECT_TRUE(warnings.Contains("zehn"));
}

// ---- Files ------------------------------------------------------------------------------

TEST_F(Editor, ExportThenImportGivesBackTheSameBytesAndAWrongPictureIsRefused) {
    // A pattern that differs along both axes, so swapped axes or a picture stored upside down
    // would not compare equal. The light pattern runs through all 256 byte values, which shows
    // that none is altered on its way through the picture file.
    for (int x = 0; x < 800; ++x)
        for (int y = 0; y < 600; ++y)
            rm::DepthRaster(x, y) = std::uint8_t((x * 7 + y * 13) % 251);
    for (int x = 0; x < 160; ++x)
        for (int y = 0; y < 120; ++y)
            rm::LightRaster(x, y) = std::uint8_t((x + 3 * y) % 256);
    // Copies of the cells, taken before the rasters are allocated anew, so the equality after the
    // import has to come from the exported files.
    const auto depth = rm::DepthRaster.Cells, light = rm::LightRaster.Cells;
    ASSERT_TRUE(form.SpeedButton7Click());
    ASSERT_TRUE(form.SpeedButton13Click());
    ASSERT_TRUE(dir.Exists("scenes/scene1/scene_depth.bmp"));
    rm::DepthRaster.Allocate();
    rm::LightRaster.Allocate();
    ASSERT_TRUE(form.SpeedButton8Click());
    ASSERT_TRUE(form.SpeedButton14Click());
    EXPECT_TRUE(rm::DepthRaster.Cells == depth);
    EXPECT_TRUE(rm::LightRaster.Cells == light);

    CapturedWarnings warnings;
    // Three imports that must be refused: a picture of the wrong size, a picture of the right size
    // whose bytes are PNG under a .bmp name, and a file that only begins like a bitmap. Each
    // leaves one message, hence three at the end.
    ASSERT_TRUE(plat::SaveBmp(dir.Str() + "scenes/scene1/scene_light.bmp", plat::MakeImage(80, 60, 0)));
    EXPECT_FALSE(form.SpeedButton14Click());
    dir.Write("scenes/scene1/scene_depth.bmp",
              plat::EncodePng(plat::MakeImage(800, 600, plat::Rgb(1, 1, 1))));
    EXPECT_FALSE(form.SpeedButton8Click());
    dir.Write("scenes/scene1/scene_depth.bmp", "BM broken");
    EXPECT_FALSE(form.SpeedButton8Click());
    EXPECT_TRUE(rm::DepthRaster.Cells == depth) << "a refused import changes nothing";
    EXPECT_TRUE(rm::LightRaster.Cells == light);
    EXPECT_EQ(form.Messages.size(), 3u);
    EXPECT_TRUE(warnings.Contains("scene_light.bmp hat 80 x 60 Pixel"));
}

TEST_F(Editor, SaveThenLoadSceneGivesBackTheRasters) {
    // Draws something different into each of the four rasters. The releases between the presses
    // are left out; one at the end closes the stroke.
    form.CBWalkPenWidth.Select(5);
    form.RasterMouseDown(Form::TabSheet2, 0, 200, 300);
    form.RasterMouseDown(Form::TabSheetClickRaster, 0, 200, 300);
    form.TB1.Position = 42;
    form.RasterMouseDown(Form::TabSheetDepthRaster, 0, 200, 300);
    form.TBLight.Position = 9;
    form.RasterMouseDown(Form::TabSheetLightRaster, 0, 790, 590);
    form.RasterMouseUp(0);
    const auto walk = rm::WalkRaster.Cells, depth = rm::DepthRaster.Cells, click = rm::ClickRaster.Cells,
               light = rm::LightRaster.Cells;
    ASSERT_TRUE(form.SaveScene());
    // Going through another scene replaces the rasters in memory, so what Load(0) shows afterwards
    // was read from the saved files.
    Load(1);
    EXPECT_EQ(Count(rm::WalkRaster, 1), 0);
    Load(0);
    EXPECT_TRUE(rm::WalkRaster.Cells == walk);
    EXPECT_TRUE(rm::DepthRaster.Cells == depth);
    EXPECT_TRUE(rm::ClickRaster.Cells == click);
    EXPECT_TRUE(rm::LightRaster.Cells == light);
    // The pen chosen at item 5 is 10 cells wide, and from cell (40, 120) the whole block fits: 10
    // x 10 = 100.
    EXPECT_EQ(Count(rm::WalkRaster, 1), 100);
    // Checks that a finished save leaves no temporary file beside the rasters.
    for (const auto& e : fs::directory_iterator(dir.Path() / "scenes/scene1"))
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path() << " left behind";
}

TEST_F(Editor, InTheEditorModeTheGameReadsTheRastersTheEditorSaved) {
    // The shipped walk raster lies under a stored name; the editor writes the project folder.
    static const TCryptedFilename names[] = {{"SCENES\\SCENE1\\SCENE.WSC", "000001.mvx"}};
    // Maps the scene's walk file to a stored file of zeros, so the two places hold different
    // rasters and the count tells which was read: 100 x 100 painted cells from the project folder,
    // none from the stored file.
    QCryptedFilenames::UseCryptedFilenameTable(names, 1);
    dir.Write("Res/000001.mvx", std::string(WalkBytes, '\0'));
    form.CBWalkPenWidth.Select(9);
    form.RasterMouseDown(Form::TabSheet2, 0, 0, 0);
    form.RasterMouseUp(Form::TabSheet2);
    ASSERT_TRUE(form.SaveScene());
    Load(1);
    Load(0);
    EXPECT_EQ(Count(rm::WalkRaster, 1), 100 * 100) << "the walk area the editor saved";
    // Only the mode changes between the two loads; the files on disk stay as they are.
    global::GameConfig.Editor = false;
    Load(0);
    EXPECT_EQ(Count(rm::WalkRaster, 1), 0) << "the game itself reads its stored files";
    // The table is global and TearDown does not touch it, so it is removed here before the next
    // test loads a scene.
    QCryptedFilenames::UseCryptedFilenameTable(nullptr, 0);
}

TEST_F(Editor, ASaveThatCannotWriteOneFileWritesNoneAndKeepsTheRasters) {
    // Changes memory only. After the refused save these values must still be there while the files
    // keep their old bytes, so the author can save again without losing work.
    rm::WalkRaster(0, 0) = 1;
    rm::LightRaster(0, 0) = 7;
    StorageForm.SGQScene.SetCell(6, 0, "missing\\scene.csc"); // the click file's folder is not there
    CapturedWarnings warnings;
    EXPECT_FALSE(form.SaveScene());
    ASSERT_EQ(form.Messages.size(), 1u);
    EXPECT_NE(form.Messages[0].find("missing/scene.csc"), std::string::npos) << form.Messages[0];
    EXPECT_EQ(dir.Read("scenes/scene1/scene.wsc"), std::string(WalkBytes, '\0')) << "walk was replaced";
    EXPECT_EQ(dir.Read("scenes/scene1/scene.lsc"), std::string(LightBytes, char(255)));
    EXPECT_EQ(rm::WalkRaster(0, 0), 1);
    EXPECT_EQ(rm::LightRaster(0, 0), 7);
    for (const auto& e : fs::directory_iterator(dir.Path() / "scenes/scene1"))
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path() << " left behind";

    // Column 6 of the scene row holds the click raster's file name. This one would resolve to
    // scene 2's own click file, which must keep its zeros.
    StorageForm.SGQScene.SetCell(6, 0, "..\\scene2\\scene.csc");
    EXPECT_FALSE(form.SaveScene()) << "a name leaving the scene's folder";
    EXPECT_EQ(dir.Read("scenes/scene2/scene.csc"), std::string(ClickBytes, '\0'));

    // The click file cannot be replaced after the walk and depth files were: they are put back.
    StorageForm.SGQScene.SetCell(6, 0, "scene.csc");
    form.Messages.clear();
    // Lets replacing the click file fail after the new contents have been prepared, which is a
    // later stage than the missing folder above. Removed again right after the save, as the fault
    // is global.
    plat::SetReplaceFault([](const std::string& path) { return path.ends_with("scene.csc"); });
    EXPECT_FALSE(form.SaveScene());
    plat::SetReplaceFault(nullptr);
    ASSERT_EQ(form.Messages.size(), 1u);
    EXPECT_NE(form.Messages[0].find("scene1/scene.csc cannot be replaced"), std::string::npos)
        << form.Messages[0];
    // The walk and depth files hold their first bytes again although memory still has the changed
    // walk cell: the save takes effect for the raster files together or not at all.
    EXPECT_EQ(dir.Read("scenes/scene1/scene.wsc"), std::string(WalkBytes, '\0'));
    EXPECT_EQ(dir.Read("scenes/scene1/scene.dsc"), std::string(DepthBytes, char(100)));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path() / "scenes/scene1"), {}), 6)
        << "the four raster files and the two pictures, nothing beside them";
}

TEST_F(Editor, SaveAsClickRasterWritesTheEvenHalfRows) {
    // Sets only the odd half-rows. The written click file still being all zeros shows that those
    // rows are skipped, and the 4 placed in the click raster shows that the file comes from the
    // walk raster instead.
    for (int x = 0; x < 160; ++x)
        for (int y = 1; y < 240; y += 2)
            rm::WalkRaster(x, y) = 1;
    rm::ClickRaster(0, 0) = 4;
    ASSERT_TRUE(form.SBSaveAsClickRasterClick());
    EXPECT_EQ(dir.Read("scenes/scene1/scene.csc"), std::string(ClickBytes, '\0'));
    EXPECT_EQ(rm::ClickRaster(0, 0), 4) << "the click raster in memory stays";
    // Half-row 2 is the second even one and becomes click row 1, so column 3 lands at byte 1 * 160
    // + 3.
    rm::WalkRaster(3, 2) = 1;
    ASSERT_TRUE(form.SBSaveAsClickRasterClick());
    EXPECT_EQ(dir.Read("scenes/scene1/scene.csc")[160 + 3], 1);
}

// ---- Views ------------------------------------------------------------------------------

TEST_F(Editor, TheViewsShowCellsInTheirColoursWithAGridOverTheBackground) {
    form.CBClickTransparent.Select(0); // opaque
    // Cell (1, 1) covers pixels 5 to 9 in both directions. Pixels 5 to 8 carry the colour and
    // pixel 9 is the gap; likewise (13, 8) is the last coloured pixel of cell (2, 1) and row 9 is
    // its gap.
    rm::ClickRaster(1, 1) = 1;
    rm::ClickRaster(2, 1) = 2;
    rm::ClickRaster(3, 1) = 11;
    rm::ClickRaster(4, 1) = 12;
    form.TabSheetClickRasterShow();
    const plat::Image& v = form.PBClickRaster;
    ASSERT_EQ(v.Width, 800);
    EXPECT_EQ(v.At(5, 5), plat::Rgb(0, 0, 255));
    EXPECT_EQ(v.At(13, 8), plat::Rgb(255, 0, 0));
    EXPECT_EQ(v.At(9, 5), plat::Rgb(0, 0, 0))
        << "the last pixel column of a cell is a gap (black above the bar)";
    EXPECT_EQ(v.At(12, 9), plat::Rgb(0, 0, 0)) << "and so is the last row";
    // Pixel (16, 6) lies in cell (3, 1) with value 11 and (21, 6) in cell (4, 1) with value 12.
    // Only the difference is checked, not which colours they get.
    EXPECT_NE(v.At(16, 6), plat::Rgb(0, 0, 0)) << "values above 10 are still shown";
    EXPECT_NE(v.At(16, 6), v.At(21, 6)) << "in colours of their own";
    EXPECT_EQ(v.At(400, 300), plat::Rgb(200, 200, 200)) << "no cell: the background";

    rm::WalkRaster(0, 40) = 1; // an even half-row: one pixel row
    rm::WalkRaster(0, 41) = 1; // an odd one: two
    form.CBWalkTransparent.Select(0);
    form.TabSheet2Show();
    const plat::Image& w = form.PBWalkRaster;
    // Two half-rows share five pixel rows from 40 * 5 / 2 = 100 on: the even one shows at 100 with
    // its gap at 101, the odd one at 102 and 103 with its gap at 104. Treating both alike would
    // make the pair drift from the pixels.
    for (int y : {100, 102, 103})
        EXPECT_EQ(w.At(0, y), plat::Rgb(0, 0, 255)) << y;
    for (int y : {99, 101, 104})
        EXPECT_EQ(w.At(0, y), plat::Rgb(200, 200, 200)) << y;

    // 20% transparent: master alpha 200 over the grey background.
    rm::LightRaster(0, 20) = 0;
    form.TabSheetLightRasterShow();
    // Light 0 is drawn as black over grey 200: (0 * 200 + 200 * 55) / 255 = 43. The tolerance of 1
    // leaves room for rounding in the blend.
    const int c = plat::RedOf(form.PBLightRaster.At(0, 100));
    EXPECT_NEAR(c, (0 * 200 + 200 * 55) / 255, 1);
}

TEST_F(Editor, TheTestViewClampsItsPointAndDrawsTheFigureByDepthAndLight) {
    CapturedWarnings warnings;
    form.PBTestMouseDown(false, 300, 300);
    EXPECT_FALSE(form.MoveCursor) << "only the right button moves the point";
    // The point lies right of and above the view and is held at its nearest pixel, (799, 0). The
    // 100 in the status text is the depth raster's value there.
    form.PBTestMouseDown(true, 1200, -50);
    EXPECT_TRUE(form.MoveCursor);
    form.PBTestMouseMove(true, 1200, -50);
    EXPECT_EQ(QScene::TestX, 799);
    EXPECT_EQ(QScene::TestY, 0);
    EXPECT_EQ(form.StatusBar1[0], " x/y:799/0              %:100");
    EXPECT_EQ(form.StatusBar1[1], "P1-P4:0 0 0 0");
    form.PBTestMouseUp();
    EXPECT_FALSE(form.MoveCursor);

    // Depth 0 scales the figure to nothing; drawing has to get through that without a message.
    rm::DepthRaster(400, 300) = 0;
    QScene::TestX = 400;
    QScene::TestY = 300;
    form.DrawScene();
    EXPECT_EQ(form.StatusBar1[0], " x/y:400/300              %:0");
    EXPECT_TRUE(form.Messages.empty());

    // Column 8 of the animation row holds BOTTOMDISTANCE, here a text that is no number. The scene
    // is drawn twice with it, by DrawScene and by the move, yet only one message may be waiting.
    StorageForm.SGQAnimation.SetCell(8, 0, "unten");
    form.DrawScene();
    form.PBTestMouseMove(true, 300, 300);
    ASSERT_EQ(form.Messages.size(), 1u) << "a broken BOTTOMDISTANCE is reported, once while it waits";
    EXPECT_EQ(form.PBTest.Width, 800) << "the background and status are drawn first";
}

TEST_F(Editor, TheRasterEditorWindowHandsAPressOnItsViewToThePenAndKeepsItFromTheGame) {
    // The window tests run on SDL's dummy video driver, so they need no display, while events
    // still pass through the real SDL queue.
    gfxtest::UseDummyVideo();
    std::string error;
    auto source = plat::OpenSdlEventSource(&error);
    ASSERT_TRUE(source) << error;
    form.Visible = true;
    form.ActivePage = Form::TabSheetClickRaster;
    QSceneView::Frame(form);
    SDL_Window* window = gfxtest::WindowTitled("QScene");
    ASSERT_NE(window, nullptr);

    std::vector<plat::InputEvent> gameEvents;
    // Each round first drains the queue as the game loop does, keeping what the source hands on to
    // the game, and then draws the editor's frame with the input it was given. gameEvents must
    // stay empty for input aimed at the editor window.
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            for (plat::InputEvent e; source->Poll(e);)
                gameEvents.push_back(e);
            QSceneView::Frame(form);
        }
    };
    // The button events carry no position; the pen uses the one from the motion pushed before
    // them, so the motion has to come first. Every event gets two frames, so that a press is seen
    // before its release arrives.
    const auto push = [&](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(window);
            e.motion.x = int(QSceneView::PaintLeft) + 52; // view pixel (52, 52): cell (10, 10)
            e.motion.y = int(QSceneView::PaintTop) + 52;
        } else {
            e.button.windowID = SDL_GetWindowID(window);
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
        }
        SDL_PushEvent(&e);
        frames(2);
    };
    push(SDL_MOUSEMOTION);
    EXPECT_EQ(form.StatusBar1[0], " Objekt: 0");
    push(SDL_MOUSEBUTTONDOWN);
    push(SDL_MOUSEBUTTONUP);
    // Pixel 52 / 5 gives cell 10. The form's default object is item 1, and a click value is the
    // item plus 1, hence 2.
    EXPECT_EQ(rm::ClickRaster(10, 10), 2) << "the pen of \"02 Objekt\"";
    EXPECT_EQ(rm::ClickRaster(11, 10), 0);
    EXPECT_FALSE(QScene::RasterDrawing);
    EXPECT_TRUE(gameEvents.empty()) << "the window's input reached the game";

    // A close request hides the form through its Visible flag; the window itself is released by
    // Close below.
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.windowID = SDL_GetWindowID(window);
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
    frames(1);
    EXPECT_FALSE(form.Visible);
    QSceneView::Close();
}

// Each tab shows its own grid: a text put into the grid's first cell is drawn on that tab.
TEST_F(Editor, TheTableWindowDrawsEachOfItsNineGrids) {
    gfxtest::UseDummyVideo();
    TStorageForm& t = StorageForm;
    t.Visible = true;
    storageView::Frame(t);
    SDL_Window* window = gfxtest::WindowTitled(t.Caption.c_str());
    ASSERT_NE(window, nullptr);
    // Draws two frames, as a tab chosen through NextSelectedTabId is only taken up when the tab
    // bar is laid out again, and then counts the light pixels. A missing surface gives -1, so the
    // comparison below fails instead of reading nothing.
    const auto light = [&] {
        storageView::Frame(t);
        storageView::Frame(t);
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        return surface ? gfxtest::LightPixels(surface) : -1;
    };
    const struct {
        const char* Caption;
        TStringGrid& Grid;
    } pages[] = {{"QScene", t.SGQScene},           {"QObject", t.SGQObject},
                 {"QWaypoint", t.SGQWaypoint},     {"QHotSpotList", t.SGQHotSpotList},
                 {"QActionList", t.SGQActionList}, {"QPersonList", t.SGQPersonList},
                 {"QAnimation", t.SGQAnimation},   {"QHotspot", t.SGQHotspot},
                 {"QDialog", t.SGDialog}};
    for (const auto& page : pages) {
        SCOPED_TRACE(page.Caption);
        // The window's ImGui context is current after its frame; the tab is chosen as a click would.
        ImGuiTabBar* bar = GImGui->TabBars.GetByIndex(0);
        const auto tab = std::find_if(bar->Tabs.begin(), bar->Tabs.end(), [&](const ImGuiTabItem& i) {
            return std::string(bar->GetTabName(&i)) == page.Caption;
        });
        ASSERT_NE(tab, bar->Tabs.end());
        bar->NextSelectedTabId = tab->ID;
        // A grid the mini project leaves empty has no first cell to write to, so it gets one row
        // and one column.
        if (page.Grid.RowCount() == 0) page.Grid.SetRowCount(1);
        if (page.Grid.ColCount() == 0) page.Grid.SetColCount(1);
        // The grids are the project's live tables; the cell's text is put back after the two
        // measurements.
        const std::string kept = page.Grid.Cell(0, 0);
        page.Grid.SetCell(0, 0, "");
        const int without = light();
        page.Grid.SetCell(0, 0, "WWWWWWWW");
        const int with = light();
        page.Grid.SetCell(0, 0, kept);
        EXPECT_EQ(bar->SelectedTabId, tab->ID);
        // The same tab is drawn with the cell empty and then filled, so only the text can add
        // light pixels. The margin of 50 keeps small changes in the drawing from passing as text.
        EXPECT_GT(with, without + 50) << "the cell's text is not drawn";
    }
    t.Visible = false;
    storageView::Close();
}

// ---- Object inspector and animation preview ------------------------------------------------

TEST_F(Editor, TheInspectorOpensScenesAndAnimationsByName) {
    // Sets the text and runs the change handler as picking a list entry would. An entry is a name,
    // blanks, a colon and the class that decides which editor opens.
    auto choose = [](const std::string& text) {
        QObjektInspektorForm.CBObjects.Text = text;
        QObjektInspektorForm.CBObjectsChange();
    };
    choose("02_Hof   :QScene");
    EXPECT_EQ(rm::CurrentScene, 1);
    EXPECT_TRUE(QSceneForm.Visible);
    EXPECT_EQ(QSceneForm.ActivePage, Form::TabSheetTest);
    EXPECT_EQ(QSceneForm.PBTest.Width, 800);

    choose("Katze läuft   :QAnimation");
    EXPECT_TRUE(QAnimationPlayerForm.Visible);
    EXPECT_EQ(QAnimationPlayer::PreviewAnimation.FrameCount, 12);
    EXPECT_EQ(QObjektInspektorForm.PageControl2, TQObjektInspektorForm::TabSheetEigenschaftenQAnimation);

    // Taken after the preview is loaded. The entries below have an unknown name, an unknown class
    // or no class, and must neither change the scene nor load pictures.
    const int slots = UsedSlots();
    choose("Niemand   :QScene");
    choose("Niemand   :QAnimation");
    choose("02_Hof   :QOther");
    choose("02_Hof");
    EXPECT_EQ(rm::CurrentScene, 1) << "a name not found does nothing";
    EXPECT_EQ(UsedSlots(), slots);
}

TEST_F(Editor, ThePreviewNamesItsFramesAndStepsThemAtItsRate) {
    const int row = 1; // "Katze läuft": FRAMECOUNT 12, 12 frames a second
    // Frame names count from 1 while PreviewAnimation.Frame counts from 0, so Frame 2 below shows
    // obj003 with red 60. The names end in .jpg although the fixture wrote .png files, and the
    // pictures are found all the same.
    EXPECT_EQ(QAnimationPlayer::FrameName(row, 1), "anims\\anim2\\obj001.jpg");
    EXPECT_EQ(QAnimationPlayer::FrameName(row, 12), "anims\\anim2\\obj012.jpg");
    EXPECT_EQ(QAnimationPlayer::AlphaName(row, 12), "anims\\anim2\\obj012alpha.jpg");

    TQAnimationPlayerForm& p = QAnimationPlayerForm;
    p.LoadAnimation(row);
    p.SpeedButton1Click();
    EXPECT_TRUE(p.Timer1Enabled);
    EXPECT_EQ(p.Timer1Interval, 1000u / 12);
    std::vector<int> shown;
    // The interval is 1000 / 12 = 83 ms in whole numbers, and each pass advances the clock by just
    // that. The frame before each tick is recorded, so shown counts 0 to 11 and the thirteenth
    // entry is 0 again. The last pass is recorded whether or not the frame changes.
    for (int t = 0; t < 13; ++t) {
        clock.Advance(83);
        const int before = QAnimationPlayer::PreviewAnimation.Frame;
        p.DoTimer(plat::GetTickCount());
        if (QAnimationPlayer::PreviewAnimation.Frame != before || t == 12) shown.push_back(before);
    }
    ASSERT_GE(shown.size(), 13u);
    EXPECT_EQ(shown[11], 11);
    EXPECT_EQ(shown[12], 0) << "after frame 11 the next tick shows frame 0";
    // The frame is drawn at the preview's corner over the scene.
    QAnimationPlayer::PreviewX = 100;
    QAnimationPlayer::PreviewY = 200;
    QAnimationPlayer::PreviewAnimation.Frame = 2;
    p.Drawanimation();
    // The 40 x 24 picture with its corner at (100, 200) covers this pixel, so it shows the frame's
    // red; with the frame hidden the same pixel shows the grey scene.
    EXPECT_EQ(p.PBTest.At(110, 210), plat::Rgb(60, 0, 0));
    EXPECT_EQ(p.StatusBar1[0], " x/y:100/200");
    p.SpeedButton2Click();
    p.Drawanimation();
    EXPECT_EQ(p.PBTest.At(110, 210), plat::Rgb(200, 200, 200)) << "'o' hides the frame, the scene stays";
    EXPECT_EQ(p.StatusBar1[0], "");
}

TEST_F(Editor, ThePreviewFollowsARightDragAndALeftDragLeavesIt) {
    gfxtest::UseDummyVideo();
    std::string error;
    auto source = plat::OpenSdlEventSource(&error);
    ASSERT_TRUE(source) << error;
    TQAnimationPlayerForm& p = QAnimationPlayerForm;
    p.LoadAnimation(1);
    p.Visible = true;
    QAnimationPlayerView::Frame(p, plat::GetTickCount());
    SDL_Window* window = gfxtest::WindowTitled(p.Caption.c_str());
    ASSERT_NE(window, nullptr);
    const Uint32 id = SDL_GetWindowID(window);
    // One frame with the pointer at (x, y) in the window. The back end counts a press event as
    // the button held for that frame, so a press each frame is a button held down.
    const auto frame = [&](int x, int y, Uint8 held) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
        if (held) {
            e = SDL_Event{};
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.windowID = id;
            e.button.button = held;
            e.button.state = SDL_PRESSED;
            SDL_PushEvent(&e);
        }
        // Empties the queue into the editor windows before the frame is drawn; what is left over
        // for the game does not matter here.
        for (plat::InputEvent ignored; source->Poll(ignored);) {
        }
        QAnimationPlayerView::Frame(p, plat::GetTickCount());
    };
    const struct {
        const char* What;
        int X, Y;
        Uint8 Held;
        bool Follows; // the preview's corner lies under the pointer afterwards
    } steps[] = {
        {"right press", 200, 200, SDL_BUTTON_RIGHT, true},
        {"right drag", 260, 230, SDL_BUTTON_RIGHT, true},
        {"released", 260, 230, 0, true},
        {"moved without a button", 150, 180, 0, false},
        {"left press", 300, 300, SDL_BUTTON_LEFT, false},
        {"left drag", 340, 320, SDL_BUTTON_LEFT, false},
        {"released", 340, 320, 0, false},
        {"right press elsewhere", 120, 150, SDL_BUTTON_RIGHT, true},
    };
    // The paint box's corner in the window, from where the first press put the preview.
    int left = 0, top = 0;
    // The corner set by the last step that moved the preview. Steps that do not follow compare
    // against it, so they check that the preview stayed where it was.
    std::pair<int, int> last;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.What);
        frame(step.X, step.Y, step.Held);
        const std::pair preview{QAnimationPlayer::PreviewX, QAnimationPlayer::PreviewY};
        // The paint box's place depends on the window's layout, so it is worked out from the first
        // press: pointer minus preview corner. The range check keeps a wrong first result from
        // being taken as the base for all later steps.
        if (&step == &steps[0]) {
            left = step.X - preview.first;
            top = step.Y - preview.second;
            ASSERT_TRUE(left >= 0 && left < 100 && top >= 0 && top < 150) << left << "," << top;
        }
        if (step.Follows) {
            last = {step.X - left, step.Y - top};
        }
        EXPECT_EQ(preview, last);
    }
    p.Visible = false;
    QAnimationPlayerView::Close();
}

TEST_F(Editor, ThePreviewAtRate0ShowsItsFirstFrameAndALongOneIsClamped) {
    TQAnimationPlayerForm& p = QAnimationPlayerForm;
    // Column 4 is the rate. At 0 there is no interval to compute from it, so the timer stays off.
    StorageForm.SGQAnimation.SetCell(4, 1, "0");
    p.LoadAnimation(1);
    // Starts away from 0, so the check shows that the play button went back to the first frame,
    // and the later tick that it stays there after five seconds.
    QAnimationPlayer::PreviewAnimation.Frame = 5;
    p.SpeedButton1Click();
    EXPECT_FALSE(p.Timer1Enabled);
    EXPECT_EQ(QAnimationPlayer::PreviewAnimation.Frame, 0);
    clock.Advance(5000);
    p.DoTimer(plat::GetTickCount());
    EXPECT_EQ(QAnimationPlayer::PreviewAnimation.Frame, 0);

    CapturedWarnings warnings;
    // Column 9 is FRAMECOUNT. A count of 60 is cut to 51 and reported with one message, so the
    // author learns that frames are left out.
    StorageForm.SGQAnimation.SetCell(9, 1, "60");
    p.LoadAnimation(1);
    EXPECT_EQ(QAnimationPlayer::PreviewAnimation.FrameCount, 51);
    EXPECT_EQ(p.Messages.size(), 1u);
}

TEST_F(Editor, EachPreviewFreesTheLastOnesSlotsAndASceneLoadReloadsIt) {
    TQAnimationPlayerForm& p = QAnimationPlayerForm;
    const int before = UsedSlots();
    p.LoadAnimation(1);
    // Each of the 12 frames takes a slot for its picture and one for its alpha picture, 24
    // together.
    const int preview = UsedSlots() - before; // 12 frames with their alpha pictures
    EXPECT_EQ(preview, 24);
    // Were the former preview's slots kept, each round would take another 24.
    for (int i = 0; i < 200; ++i)
        p.LoadAnimation(1);
    EXPECT_EQ(UsedSlots(), before + preview);

    Load(0); // frees every unlocked slot; the scene's own pictures take some of them again
    const int sceneSlots = UsedSlots();
    // Refresh returns true when it had to load the preview again, here because the scene load took
    // its slots, and false once the pictures are in place, as the last line checks.
    EXPECT_TRUE(p.Refresh());
    EXPECT_EQ(UsedSlots(), sceneSlots + preview) << "the preview loaded again";
    p.LoadAnimation(1);
    EXPECT_EQ(UsedSlots(), sceneSlots + preview) << "and never frees the scene's pictures";
    EXPECT_FALSE(p.Refresh());
}

// ---- Debug controls ---------------------------------------------------------------------

TEST_F(Editor, TheSceneChooserLoadsTheSceneAndPlacesTheHero) {
    // Leaves an unfinished script behind. Choosing a scene must drop the waiting lines and the
    // running mark, or the old scene's commands would go on in the new one.
    QGame2Form.LBActionScripts.Add("WALKTO_1_1");
    QGame2Form.LineRunning = true;
    QGame2Form.CBScenes.Select(1);
    QGame2Form.CBScenesChange();
    EXPECT_EQ(rm::CurrentScene, 1);
    EXPECT_EQ(QGame2Form.LBActionScripts.Count(), 0);
    EXPECT_FALSE(QGame2Form.LineRunning);
    EXPECT_EQ(rm::HeroX, 400);
    EXPECT_EQ(rm::HeroY, 470);
    QGame2Form.CBScenes.Select(0);
    QGame2Form.CBScenesChange();
    EXPECT_EQ(rm::HeroY, 500);
    // A text that matches no scene leaves the current one, row 0, loaded.
    QGame2Form.CBScenes.Text = "Niemand";
    QGame2Form.CBScenesChange();
    EXPECT_EQ(rm::CurrentScene, 0);
    // Rows are scene rows counted from 0. A height of -1000 puts the hero far above the view, for
    // scenes that start without him on screen.
    const std::pair<int, plat::Point> placements[] = {{6, {50, 330}},     {8, {154, 408}},  {9, {400, -1000}},
                                                      {46, {400, -1000}}, {15, {417, 269}}, {40, {442, 351}},
                                                      {41, {400, 470}}};
    for (const auto& [row, point] : placements)
        EXPECT_EQ(qgame2Debug::HeroPlacement(row), point) << row;
}

TEST_F(Editor, TheFullScreenSwitchTriesTheDepthsInTurnAndReportsEachFailure) {
    std::vector<plat::DisplayMode> tried;
    // Three of the four modes are 800 x 600, and only those are tested. The 24 bit one is refused
    // by the test, which gives the first message; the first 16 bit one passes but fails when
    // applied, which gives the second; the last one succeeds.
    qgame2Debug::DisplaySwitch.Modes = [] {
        return std::vector<plat::DisplayMode>{
            {1024, 768, 32}, {800, 600, 24}, {800, 600, 16}, {800, 600, 16}};
    };
    qgame2Debug::DisplaySwitch.Test = [&](const plat::DisplayMode& m) {
        tried.push_back(m);
        return m.BitsPerPixel == 24 ? plat::DisplayChange::BadMode : plat::DisplayChange::Successful;
    };
    int applied = 0;
    qgame2Debug::DisplaySwitch.Apply = [&](const plat::DisplayMode&) {
        return ++applied == 1 ? plat::DisplayChange::Failed : plat::DisplayChange::Successful;
    };
    // Cleared first, so that it being true afterwards comes from the switch.
    MainForm.Borderless = false;
    QGame2Form.Button2Click();
    EXPECT_EQ(tried.size(), 3u);
    EXPECT_EQ(MainForm.Messages,
              (std::vector<std::string>{"Display mode not supported", "Failed in changing resolution"}));
    EXPECT_TRUE(MainForm.Borderless);
    EXPECT_EQ(MainForm.Left, 0);

    MainForm.Messages.clear();
    // Without a single listed mode nothing can be tried, and one message has to say so.
    qgame2Debug::DisplaySwitch.Modes = [] { return std::vector<plat::DisplayMode>{}; };
    QGame2Form.Button2Click();
    EXPECT_EQ(MainForm.Messages, std::vector<std::string>{"Display mode not supported"});
}

// The windows' places on the screens authors use: the layout where it fits, else inside the
// screen, shrunk where the wanted corner leaves enough of the window, else moved.
TEST(EditorWindowPlaces, EveryWindowLiesInsideTheScreenAndKeepsItsPlaceWhereItFits) {
    using EditorView::Rect;
    // The places the windows ask for, as left, top, width and height.
    const Rect shell{10, 10, 603, 111}, inspector{10, 150, 200, 420}, scene{220, 180, 873, 742},
        preview{1100, 180, 713, 410};
    const Rect big{0, 0, 1920, 1200}, small{0, 0, 1024, 768};
    // On the 1024 x 768 screen the scene window keeps its corner (220, 180) and shrinks to 1024 -
    // 220 = 804 by 768 - 180 = 588. On the screen that starts at 24 the window goes to top 54,
    // below its title bar, which leaves 24 + 480 - 54 = 450 rows.
    struct Case {
        const char* What;
        Rect Wanted, Screen;
        std::vector<Rect> Taken;
        std::optional<Rect> Expected; // none: only inside the screen, at full size
    };
    const Case cases[] = {
        {"scene window on a large screen", scene, big, {shell, inspector}, scene},
        {"preview beside it", preview, big, {shell, inspector, scene}, preview},
        {"scene window on a small screen: shrunk at its corner",
         scene,
         small,
         {shell, inspector},
         Rect{220, 180, 804, 588}},
        {"preview wholly off a small screen: moved in",
         preview,
         small,
         {shell, inspector, {220, 180, 804, 588}},
         std::nullopt},
        {"a screen below the window's size", scene, Rect{0, 24, 640, 480}, {}, Rect{0, 54, 640, 450}},
        {"a screen with a panel on the left", inspector, Rect{64, 0, 1856, 1200}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The last two numbers are the smallest width and height the window may be shrunk to at
        // its wanted corner. 804 x 588 is above 480 x 320, so the scene window shrinks, while the
        // preview's corner at 1100 lies off the small screen and the window has to move.
        const Rect r = EditorView::Place(c.Wanted, c.Screen, c.Taken, 480, 320);
        EXPECT_GE(r.Left, c.Screen.Left);
        EXPECT_GE(r.Top, c.Screen.Top);
        EXPECT_LE(r.Right(), c.Screen.Right());
        EXPECT_LE(r.Bottom(), c.Screen.Bottom());
        if (c.Expected) {
            EXPECT_EQ(r, *c.Expected);
        } else {
            // A window that was moved keeps its full size unless the screen itself is smaller,
            // with the title bar's height taken off the screen first.
            EXPECT_EQ(r.Width, std::min(c.Wanted.Width, c.Screen.Width));
            EXPECT_EQ(r.Height, std::min(c.Wanted.Height, c.Screen.Height - EditorView::TitleBar));
        }
    }
    // The game window beside the raster editor on a large screen covers none of it.
    const Rect game = EditorView::Place({560, 300, 800, 600}, big, {shell, inspector, scene}, 800, 600);
    EXPECT_GE(game.Left, scene.Right());
}

TEST_F(Editor, OnTheDummyDisplayTheWindowsOpenInsideIt) {
    gfxtest::UseDummyVideo();
    const EditorView::Rect screen = EditorView::UsableScreen();
    form.Visible = true;
    QSceneView::Frame(form);
    QAnimationPlayerForm.Visible = true;
    QAnimationPlayerView::Frame(QAnimationPlayerForm, 1000);
    for (const char* title : {"QScene", "AnimationPlayer"}) {
        SCOPED_TRACE(title);
        SDL_Window* window = gfxtest::WindowTitled(title);
        ASSERT_NE(window, nullptr);
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &w, &h);
        EXPECT_GE(x, screen.Left);
        EXPECT_GE(y, screen.Top);
        EXPECT_LE(x + w, screen.Right());
        EXPECT_LE(y + h, screen.Bottom());
        EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE);
    }
    SDL_Window* scene = gfxtest::WindowTitled("QScene");
    int x = 0, y = 0;
    SDL_GetWindowPosition(scene, &x, &y);
    // The same corner the placement test asks for, now read back from the real window.
    EXPECT_EQ(x, 220) << "the wanted corner holds enough of the window";
    EXPECT_EQ(y, 180);
    QSceneView::Close();
    QAnimationPlayerView::Close();
}

// The input box closes with Enter and the message about its text opens in the same frame: the
// message must wait for an Enter of its own.
TEST_F(Editor, AllChangesMessageOutlastsTheEnterThatConfirmedItsBox) {
    gfxtest::UseDummyVideo();
    std::string error;
    auto source = plat::OpenSdlEventSource(&error);
    ASSERT_TRUE(source) << error;
    form.Visible = true;
    form.ActivePage = Form::TabSheetDepthRaster;
    QSceneView::Frame(form);
    SDL_Window* window = gfxtest::WindowTitled("QScene");
    ASSERT_NE(window, nullptr);
    const Uint32 id = SDL_GetWindowID(window);
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            for (plat::InputEvent e; source->Poll(e);) {
            }
            QSceneView::Frame(form);
        }
    };
    // The key is pressed and released with frames after both. Without the release the second call
    // would look like the same key still held and not like a new Enter.
    const auto enter = [&]() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = id;
        e.key.state = SDL_PRESSED;
        e.key.keysym.scancode = SDL_SCANCODE_RETURN;
        e.key.keysym.sym = SDLK_RETURN;
        SDL_PushEvent(&e);
        frames(2);
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        SDL_PushEvent(&e);
        frames(2);
    };
    form.SpeedButton1Click();
    // Gives the input box time to open and take the keyboard before text is sent to it.
    frames(3);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = id;
    std::snprintf(text.text.text, sizeof text.text.text, "abc");
    SDL_PushEvent(&text);
    frames(2);
    CapturedWarnings warnings;
    enter();
    EXPECT_FALSE(form.AllChangeAsked) << "Enter closes the input box";
    ASSERT_EQ(form.Messages.size(), 1u) << "the message box took the same Enter";
    EXPECT_NE(form.Messages[0].find("keine ganze Zahl"), std::string::npos) << form.Messages[0];
    // Frames without input must not close the message either.
    frames(3);
    EXPECT_EQ(form.Messages.size(), 1u);
    enter();
    EXPECT_TRUE(form.Messages.empty()) << "an Enter of its own answers the message";
    QSceneView::Close();
}

// An author's save reaches the content folder the build recorded beside the program, so the
// next build keeps it; without that record it stays in the game folder, and the editor says so.
TEST_F(Editor, SavesGoIntoTheContentFolderTooOrSayWhyNot) {
    // The record holds one folder path. It ends with a line break here and without one in the help
    // icon test; both forms must lead to the folder.
    dir.Write("program/content-source.txt", dir.Str() + "content\n");
    fs::create_directories(dir.Path() / "content");
    plat::SetProgramFolder(dir.Str() + "program/");
    EXPECT_FALSE(form.Dirty);
    // Pixel (52, 52) is one walk cell, (10, 20), with the default pen, which is the single cell
    // counted after the save.
    form.RasterMouseDown(Form::TabSheet2, 0, 52, 52);
    form.RasterMouseUp(Form::TabSheet2);
    EXPECT_TRUE(form.Dirty);
    EXPECT_NE(form.SceneTitle().find(" *"), std::string::npos) << form.SceneTitle();
    ASSERT_TRUE(form.SaveScene());
    EXPECT_FALSE(form.Dirty);
    EXPECT_TRUE(form.Messages.empty());
    for (const char* name : {"scene.wsc", "scene.dsc", "scene.csc", "scene.lsc"}) {
        SCOPED_TRACE(name);
        const std::string file = std::string("scenes/scene1/") + name;
        ASSERT_TRUE(dir.Exists("content/" + file));
        EXPECT_EQ(dir.Read("content/" + file), dir.Read(file));
    }
    EXPECT_EQ(Count(rm::WalkRaster, 1), 1);
    EXPECT_NE(form.SaveNote.find(dir.Str() + "content/scenes/scene1"), std::string::npos) << form.SaveNote;
    ASSERT_TRUE(form.SBSaveAsClickRasterClick());
    EXPECT_EQ(dir.Read("content/scenes/scene1/scene.csc"), dir.Read("scenes/scene1/scene.csc"));
    // Erasing marks the scene as changed just as painting does. The change is then dropped by
    // loading, not saved.
    form.RasterMouseDown(Form::TabSheet2, 1, 52, 52);
    EXPECT_TRUE(form.Dirty);
    Load(0);
    EXPECT_FALSE(form.Dirty) << "a load gives back the files' rasters";

    // A record naming a folder that is gone, then none at all: the game folder only, told once.
    for (const bool record : {true, false}) {
        SCOPED_TRACE(record ? "a folder that is gone" : "no record");
        // A new form for each round, so a note already given in the round before does not hide the
        // one expected now. Two saves follow but only one message is allowed.
        form = Form{};
        Load(0);
        if (record)
            dir.Write("program/content-source.txt", dir.Str() + "gone\n");
        else
            fs::remove(dir.Path() / "program/content-source.txt");
        rm::WalkRaster(0, 0) = 1;
        ASSERT_TRUE(form.SaveScene());
        ASSERT_TRUE(form.SaveScene());
        ASSERT_EQ(form.Messages.size(), 1u);
        EXPECT_NE(form.Messages[0].find("nur im Spielordner"), std::string::npos) << form.Messages[0];
        EXPECT_EQ(dir.Read("scenes/scene1/scene.wsc")[0], 1);
        // A recorded folder that does not exist must not be created by a save.
        EXPECT_FALSE(dir.Exists("gone"));
    }
    // The program folder is global and TearDown leaves it alone, so later tests would otherwise
    // save into this test's folder.
    plat::SetProgramFolder("");
}

TEST_F(Editor, TheHelpIconReachesTheContentFilesProjectFileWithItsLineEnds) {
    const std::string content =
        "; the project\n[HOTSPOT2]\nTEXT=Werkbank\nCURSORX=310\nCURSORY=20\n\n[HOTSPOT3]\n";
    dir.Write("content/zorvandel.qpr", content);
    // The two project files differ on purpose: the content file has plain line feeds, a comment
    // and both keys, the game's file has carriage returns and no CURSORY. Each must keep its own
    // line ends, and the missing key is added to the section.
    dir.Write("zorvandel.qpr", "[HOTSPOT2]\r\nCURSORX=310\r\n");
    dir.Write("program/content-source.txt", dir.Str() + "content");
    plat::SetProgramFolder(dir.Str() + "program/");
    // Cell (20, 20) covers pixels 100 to 104, so the point (102, 104) used below hits it.
    rm::ClickRaster(20, 20) = 2;
    rm::CursorKind = 3;
    rm::Cursors[3].HotX = 8;
    rm::Cursors[3].HotY = 4;
    QSceneForm.CreateSceneHotSpots();
    // The cursor's own offset is subtracted from the point: 102 - 8 = 94 and 104 - 4 = 100.
    QGame2Form.Spielhilfe_WriteHotSpot(102, 104);
    plat::SetProgramFolder("");
    EXPECT_EQ(dir.Read("content/zorvandel.qpr"),
              "; the project\n[HOTSPOT2]\nTEXT=Werkbank\nCURSORX=94\nCURSORY=100\n\n[HOTSPOT3]\n");
    EXPECT_EQ(dir.Read("zorvandel.qpr"), "[HOTSPOT2]\r\nCURSORX=94\r\nCURSORY=100\r\n");
}

TEST_F(Editor, TheHelpIconWriterStoresTheHotSpotsPositionInTheProjectFileAndItsRow) {
    dir.Write("zorvandel.qpr", "[GENERAL]\r\nSCENECOUNT=3\r\n[HOTSPOT2]\r\nTEXT=Werkbank\r\nCURSORX=310\r\n");
    rm::ClickRaster(20, 20) = 2; // hot spot record 2 of scene 1 names hot spot 2
    rm::CursorKind = 3;
    rm::Cursors[3].HotX = 8;
    rm::Cursors[3].HotY = 4;
    QSceneForm.CreateSceneHotSpots();
    ASSERT_TRUE(rm::HotSpots[2].Active);
    QGame2Form.Spielhilfe_WriteHotSpot(102, 104);
    plat::IniFile project(dir.Str() + "zorvandel.qpr");
    EXPECT_EQ(project.ReadString("HOTSPOT2", "CURSORX", ""), "94");
    EXPECT_EQ(project.ReadString("HOTSPOT2", "CURSORY", ""), "100");
    EXPECT_EQ(project.ReadString("HOTSPOT2", "TEXT", ""), "Werkbank") << "other keys stay";
    // Filled by GetSGWert with the row whose column 0 holds "2". Column 9 is the x position
    // returned and column 10 of the same row the y position.
    int row = -1;
    EXPECT_EQ(TStorageForm::GetSGWert(StorageForm.SGQHotspot, 0, "2", 9, row), "94");
    EXPECT_EQ(StorageForm.SGQHotspot.Cell(10, row), "100");
    EXPECT_EQ(rm::HotSpots[2].HelpX, 94) << "the scene's hot spots were rebuilt";

    const std::string before = dir.Read("zorvandel.qpr");
    // Cell (60, 60) holds 0 in the click raster, so there is no section to write to and the file
    // must stay as it is, byte for byte.
    QGame2Form.Spielhilfe_WriteHotSpot(300, 300); // floor: no hot spot
    EXPECT_EQ(dir.Read("zorvandel.qpr"), before);
}

} // namespace
