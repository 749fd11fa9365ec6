// The scene loader on the mini project, its raster files, pictures and sounds written into a
// temporary project folder: the live scene a row becomes, the raster file format, the faults a load
// survives, the special rows with their scene loop, and the fades to the new scene's volumes.
#include "engine/QScene.h"
#include "engine/QActionScripts.h"
#include "engine/QCryptedFilenames.h"
#include "engine/QInstallation.h"
#include "engine/QSound.h"
#include "engine/QSoundManagement.h"
#include "engine/gfxWrapper.h"
#include "engine/global.h"
#include "engine/main.h"
#include "engine/qgame2.h"
#include "engine/rm.h"
#include "engine/storage.h"
#include "plat/checksum.h"
#include "plat/image.h"
#include "plat/paths.h"
#include "plat/random.h"

#include "platform/audio/AudioTestSupport.h"
#include "support/TestSupport.h"
#include "tools/qprlib/Qpr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>

namespace {

namespace fs = std::filesystem;
using testsupport::CapturedWarnings;
using V = std::vector<std::string>;

// Written out as plain numbers, not taken from the raster types, so a changed raster size fails a
// test. They are width times height at one byte per cell: walk 160 x 240 = 38400, depth 800 x 600
// = 480000, click and light 160 x 120 = 19200.
constexpr int WalkBytes = 38400, DepthBytes = 480000, ClickBytes = 19200, LightBytes = 19200;

// A byte per cell that differs between neighbours in both directions, so a swapped or
// transposed read shows.
std::uint8_t Pattern(int x, int y) {
    // The modulus keeps results in 0..250, so the cast loses nothing. One step right changes the
    // value by 7 and one step down by 13, modulo 251: (1,0) gives 7, (0,1) gives 13, and (77,123)
    // gives 2138 % 251 = 130.
    return static_cast<std::uint8_t>((x * 7 + y * 13) % 251);
}

// Builds the expected file content without the engine's writer, row by row with x running fastest.
// The cell (x, y) is at offset y * Width + x; in a walk raster (0,1) is byte 160 and holds 13.
template <class Raster>
std::string PatternFile() {
    std::string bytes;
    for (int y = 0; y < Raster::Height; ++y)
        for (int x = 0; x < Raster::Width; ++x)
            bytes += static_cast<char>(Pattern(x, y));
    return bytes;
}

// Puts the engine's global state into a known condition for one test and takes it back afterwards.
// The engine is given pointers to this object's clock and project table, so TearDown must withdraw
// them before the members are destroyed. Rows in the grids count from 0, while scene names and
// live records count from 1: row 0 is scene 1.
class SceneLoader : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetClock(&clock);
        // A fixed seed makes the draws of a load repeatable, such as the cat's frame rate and its
        // varied way points. Tests that need several outcomes set their own seeds before loading.
        plat::SetRandomSeed(7);
        global::GameConfig = TGameConfig{};
        global::GameConfig.Scheme = 1;
        global::GameConfig.SoftwareMixing = 1;
        table = qpr::LoadFixtureProject(testsupport::FixturePath("mini/mini.qpr"));
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body but still runs
        // TearDown. Without it the next line would read an empty optional.
        ASSERT_TRUE(table.has_value());
        // The engine gets the address of a view owned by the table member, so that member has to
        // stay alive and unchanged until TearDown passes nullptr.
        global::UseProjectTable(&table->View());
        FillTables();

        rm::ProjectFolder = dir.Str();
        rm::ResFolder = dir.Str() + "Res/";
        QCryptedFilenames::UseCryptedFilenameTable(nullptr, 0);
        // The temporary folder is new in each test, so paths resolved earlier in the process must
        // not be used again.
        plat::ClearResolveCache();
        gfxWrapper::UseDirect3D = false;
        rm::CreateLMPs();
        QSceneForm.CreateSceneDimensions();
        // Flags, riddle records and the current scene are globals that outlive a test; what one
        // test sets, such as the fight or the lure, would otherwise change the special rows of the
        // next.
        rm::ResetGameFlags();
        rm::Riddle11 = {};
        rm::Riddle35 = {};
        rm::CurrentScene = 0;
        // A bar stands at 255 minus its volume, so position 0 means full volume. Whether a load
        // moves a bar decides if a running pair gets a new volume, so the tests need the same
        // starting position.
        for (auto* bar : {&sm.SBMusic, &sm.SBAmb, &sm.SBSteps, &sm.SBOther})
            bar->SetPosition(0);
        plat::audio::UseCaptureDevice(2, 48000);
        QSound::InitialiseSoundsystem(1);

        // The neutral scene: walkable everywhere, depth 100, no click ids and full light. Tests
        // that look for leftovers or damage write other values over these files before they load.
        for (int scene = 1; scene <= 3; ++scene)
            Rasters(scene, 1, 100, 0, 255);
        for (const char* stem :
             {"scenes/scene1/scene_werkstatt01", "scenes/scene2/scene_hof02", "scenes/scene3/scene_bild03"}) {
            Picture(std::string(stem) + ".png");
            Picture(std::string(stem) + "right.png");
        }
        // The frame files match the mini table: one for the lamp, twelve for the cat and three for
        // the landlord's animation, which four objects share. The slot count in
        // ASceneChangeFreesOnlyTheUnlockedPictures depends on these numbers.
        Picture("anims/anim1/frame001.png");
        for (int k = 1; k <= 12; ++k)
            Picture(Numbered("anims/anim2/obj", k));
        for (int k = 1; k <= 3; ++k)
            Picture(Numbered("anims/anim4/frame", k));
        for (const char* sound :
             {"music/werkstatt.ogg", "music/wind.ogg", "music/stille.ogg", "sounds/schritte.ogg",
              "sounds/Hover1.ogg", "sounds/matias.ogg", "sounds/lorenawaste.ogg"})
            Sound(sound);
    }
    // Runs even when SetUp stopped early. The sound system is closed while the capture device and
    // the fake clock are still in place; the table and the clock are withdrawn last, just before
    // their owners are destroyed.
    void TearDown() override {
        QInstallation::Reset();
        QCryptedFilenames::UseCryptedFilenameTable(nullptr, 0);
        QGame2Form.LBActionScripts.Clear();
        // A script line left half done would otherwise carry over into the next test that
        // processes the list.
        QGame2Form.LineRunning = false;
        QSound::CloseSoundsystem();
        plat::audio::UseSystemDevice();
        global::UseProjectTable(nullptr);
        plat::SetClock(nullptr);
    }

    // Refills the global grids from the project table, which also undoes cells that a test has
    // overwritten. BadCellsTakeTheirDefaultsAndAreReported relies on this between its cases.
    static void FillTables() {
        for (int kind = 0; kind <= 2; ++kind)
            MainForm.OpenProjectScripts(kind);
    }
    static std::string Numbered(const std::string& stem, int k) {
        char nnn[8];
        // Pads to three digits, so stem "anims/anim2/obj" with k = 7 gives
        // "anims/anim2/obj007.png". The buffer holds seven characters and the terminator; snprintf
        // would cut a longer number short.
        std::snprintf(nnn, sizeof nnn, "%03d", k);
        return stem + nnn + ".png";
    }
    void Picture(const std::string& relative) {
        fs::create_directories((dir.Path() / relative).parent_path());
        // The assertion returns from this helper only: a failed write marks the test as failed,
        // but the caller runs on. The 4 x 4 size is deliberately unlike the sizes the texture
        // slots report.
        ASSERT_TRUE(plat::SavePng(dir.Str() + relative, plat::MakeImage(4, 4, plat::Rgb(10, 20, 30))));
    }
    void Sound(const std::string& relative) {
        fs::create_directories((dir.Path() / relative).parent_path());
        audiotest::WriteConstant(dir, relative, 0.25f, 4800);
    }
    // The four raster files of a scene, each of one value.
    void Rasters(int scene, int walk, int depth, int click, int light) {
        const std::string folder = "scenes/scene" + std::to_string(scene) + "/";
        // The cast to char keeps the byte pattern, so 255 is stored as 0xFF and reads back as 255
        // in an unsigned cell, whether or not char is signed.
        dir.Write(folder + "scene.wsc", std::string(WalkBytes, static_cast<char>(walk)));
        dir.Write(folder + "scene.dsc", std::string(DepthBytes, static_cast<char>(depth)));
        dir.Write(folder + "scene.csc", std::string(ClickBytes, static_cast<char>(click)));
        dir.Write(folder + "scene.lsc", std::string(LightBytes, static_cast<char>(light)));
    }
    // Scene row row as a copy of the bare scene 3 (no objects, hot spots or persons) with its
    // own key and files, so the special rows exist in the small table.
    void AddScene(int row) {
        TStringGrid& g = StorageForm.SGQScene;
        const int from = 2;
        // The grid only grows here. AddScene(67) makes 68 rows, and the rows skipped on the way
        // are not filled, so a test may load only the rows it has added itself.
        if (g.RowCount() <= row) g.SetRowCount(row + 1);
        for (int col = 0; col < g.ColCount(); ++col)
            g.SetCell(col, row, g.Cell(col, from));
        // The key selects the folder and the row is zero-based, so row 67 becomes "scene68" with
        // its files in scenes/scene68.
        g.SetCell(0, row, "scene" + std::to_string(row + 1));
        Rasters(row + 1, 1, 100, 0, 255);
        // The copied row still names scene 3's picture, so the file name stays scene_bild03 and
        // only the folder changes.
        Picture("scenes/scene" + std::to_string(row + 1) + "/scene_bild03.png");
        Picture("scenes/scene" + std::to_string(row + 1) + "/scene_bild03right.png");
    }
    // What a caller does: set the loading flag, then load.
    static void Load(int row) {
        // Raised first so that a later check for false proves that LoadScene itself cleared the
        // flag, also after a load with faults.
        rm::SceneLoading = true;
        QSceneForm.LoadScene(row);
    }
    // Frames of 16 ms with the game loop's fade steps of both pairs.
    void Fade(int ms) {
        // Rounds up to whole frames: Fade(3000) runs 188 steps and moves the clock by 3008 ms.
        // Both pairs get the same tick, as in one frame of the game.
        for (int t = 0; t < ms; t += 16) {
            clock.Advance(16);
            const plat::Tick now = plat::GetTickCount();
            QSound::UpdateMusicFades(now, QSound::Music1, QSound::Music2, QSound::MusicVolume, 1000);
            QSound::UpdateMusicFades(now, QSound::Ambience1, QSound::Ambience2, QSound::AmbienceVolume, 1000);
        }
    }
    // The record of a pair that is not fading out.
    static const TQMusic& Sounding(const TQMusic& a, const TQMusic& b) {
        // Only a is examined; b is returned whenever a is idle or heading for volume 0, so b may
        // itself be inactive. The result refers to the live record and shows later changes to it.
        return a.Active && a.TargetVolume > 0 ? a : b;
    }
    static bool LoopPlaying() {
        // Starts at 0 so that a query which fails without writing a result counts as not playing.
        // Both the record's own flag and the channel have to agree that the loop runs.
        FMOD_BOOL playing = 0;
        FMOD_Channel_IsPlaying(QSound::SceneLoopSound.Channel, &playing);
        return QSound::SceneLoopSound.Active && playing;
    }
    // An id of -1 marks a free slot. Pictures and alpha masks take a slot each, so a frame with
    // its mask counts as two.
    static int UsedSlots() {
        return static_cast<int>(std::count_if(rm::TextureSlots.begin(), rm::TextureSlots.end(),
                                              [](const TQBMPs& s) { return s.Id != -1; }));
    }

    testsupport::TempDir dir;
    plat::FakeClock clock{1000};
    // Optional because loading the fixture can fail. The engine holds a pointer into it between
    // SetUp and TearDown.
    std::optional<qpr::OwnedProjectTable> table;
    // References to the global forms, not copies: changes made through s and sm are what the
    // loader sees, and they last until SetUp fills the tables again.
    TStorageForm& s = StorageForm;
    TQSoundManagementForm& sm = QSoundManagementForm;
};

TEST_F(SceneLoader, ASceneRowBecomesTheLiveScene) {
    // Walk and light get the pattern so that a wrong offset or swapped axes show; the uniform
    // depth file only shows that the values arrive.
    dir.Write("scenes/scene1/scene.wsc", PatternFile<TWalkRaster>());
    dir.Write("scenes/scene1/scene.lsc", PatternFile<TLightRaster>());
    // No scene names this file. It shows that the music list is read from the folder and not
    // collected from the scene table.
    dir.Write("music/other.ogg", dir.Read("music/wind.ogg"));
    s.SGQObject.SetCell(10, 2, ""); // the person's waiting figure: an empty VISIBLE cell
    // A text left from the previous scene, which the load has to clear.
    rm::MouseOverText = "Werkbank";
    CapturedWarnings warnings;
    Load(0);
    EXPECT_EQ(warnings.Lines(), V{}) << "a complete scene loads without a message";
    EXPECT_FALSE(rm::SceneLoading);
    EXPECT_EQ(rm::CurrentScene, 0);
    EXPECT_EQ(rm::MouseOverText, "");

    // The corners catch swapped axes and a wrong row length, the direct neighbours an offset by
    // one cell, and the inner point a fault that happens to fit at the edges.
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {159, 0}, {0, 239}, {159, 239}, {77, 123}})
        EXPECT_EQ(rm::WalkRaster(x, y), Pattern(x, y)) << x << "," << y;
    EXPECT_EQ(rm::LightRaster(159, 119), Pattern(159, 119));
    EXPECT_EQ(rm::DepthRaster(799, 599), 100);

    // Objects in table order with their frames: the lamp, the cat, the landlord's four figures.
    const TObjectAnimation& lamp = rm::SceneObjects[1];
    // Live objects count from 1 but AnimRow is a grid row counted from 0, so object 1 uses row 0.
    // A value of -1 marks an unused record, as the check of object 7 shows.
    EXPECT_EQ(lamp.AnimRow, 0);
    EXPECT_EQ(lamp.FrameCount, 1);
    EXPECT_EQ(lamp.FrameWidth, 16);
    EXPECT_EQ(lamp.FrameHeight, 32);
    EXPECT_EQ(std::pair(lamp.X, lamp.Y), std::pair(120, 80));
    // The position is kept twice, as whole numbers in X and Y and as floating point in PosX. A
    // load has to set both alike.
    EXPECT_EQ(lamp.PosX, 120.0);
    EXPECT_TRUE(lamp.Visible);
    EXPECT_TRUE(lamp.SceneBrightness) << "the table's default TRUE";
    EXPECT_EQ(lamp.Brightness, 255.0);
    EXPECT_EQ(lamp.Waypoints, V{}) << "no way points";
    // The index must be checked before it is used: -1 means no picture, and TextureSlots[-1] would
    // read outside the array.
    ASSERT_NE(lamp.Frames[0].Picture, -1);
    EXPECT_EQ(rm::TextureSlots[lamp.Frames[0].Picture].Id, 0) << "a frame's slot id is its animation row";
    // Unlocked slots are freed at the next scene change, which is what a scene's own pictures
    // need.
    EXPECT_FALSE(rm::TextureSlots[lamp.Frames[0].Picture].Locked);
    EXPECT_NE(lamp.Frames[0].Alpha, -1) << "frames keep their alpha";

    const TObjectAnimation& cat = rm::SceneObjects[2];
    EXPECT_EQ(cat.FrameCount, 12);
    EXPECT_NE(cat.Frames[11].Picture, -1);
    // Frames count from 0, so twelve of them fill 0 to 11 and entry 12 must still be empty.
    EXPECT_EQ(cat.Frames[12].Picture, -1);
    EXPECT_FALSE(cat.Visible);
    EXPECT_TRUE(cat.PlayerScaled && cat.Scaled && cat.OneWay && cat.StepSound);
    EXPECT_FALSE(cat.SceneBrightness);
    EXPECT_EQ(cat.Brightness, 200.0);
    // The number of another live object, here the lamp; 0 means not connected.
    EXPECT_EQ(cat.Connected, 1);
    EXPECT_EQ(cat.Speed, 2000);
    // The rate is drawn at load time, so only its range can be checked: 12000 is possible, 15000
    // is not.
    EXPECT_GE(cat.CurrentFps, 12000);
    EXPECT_LT(cat.CurrentFps, 15000);
    EXPECT_LT(cat.Frame, 12);
    // WaypointsGiven keeps the points as the table has them, in the form x,y,variation x,variation
    // y. Waypoints holds the round as drawn for this load. The second point has no variation and
    // is equal in both; the third may differ, so only its table form is compared here.
    EXPECT_EQ(cat.WaypointsGiven, (V{"100,400,20,0", "600,420,0,0", "350,450,30,10"}));
    ASSERT_EQ(cat.Waypoints.size(), 3u);
    EXPECT_EQ(cat.Waypoints[0], "100,400,20,0") << "the first way point is the object's own start";
    EXPECT_EQ(cat.Waypoints[1], "600,420,0,0");
    EXPECT_TRUE(rm::SceneObjects[3].Visible) << "an empty VISIBLE cell means visible";
    EXPECT_FALSE(rm::SceneObjects[4].Visible);
    EXPECT_EQ(rm::SceneObjects[6].Style, "SINGLEHIDE");
    EXPECT_EQ(rm::SceneObjects[7].AnimRow, -1) << "only six objects";

    ASSERT_NE(rm::BackgroundLeft.Picture, -1);
    ASSERT_NE(rm::BackgroundRight.Picture, -1);
    const TQBMPs& left = rm::TextureSlots[rm::BackgroundLeft.Picture];
    const TQBMPs& right = rm::TextureSlots[rm::BackgroundRight.Picture];
    // The files are 4 x 4, so these sizes do not come from the pictures. Both halves share the id
    // 1000 and are told apart by the slot index in their background records.
    EXPECT_EQ(std::tuple(left.Id, left.Width, left.Height), std::tuple(1000, 512, 500));
    EXPECT_EQ(std::tuple(right.Id, right.Width, right.Height), std::tuple(1000, 291, 500));

    // Hot spots by click id: 1-4 name hot spots 1, 2, 3 and 5.
    EXPECT_EQ((std::vector<int>{rm::HotSpots[1].Number, rm::HotSpots[2].Number, rm::HotSpots[3].Number,
                                rm::HotSpots[4].Number, rm::HotSpots[5].Id}),
              (std::vector<int>{1, 2, 3, 5, -1}));
    // The record's index and its click id are the same number, so a value from the click raster
    // can select a record directly. The hot spot's number in the table is separate: record 4 holds
    // hot spot 5.
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(rm::HotSpots[k].Id, k);
    const TQHotSpot& bench = rm::HotSpots[2];
    EXPECT_EQ(bench.Text, "Werkbank");
    EXPECT_EQ(bench.Cursor, 2);
    EXPECT_EQ(bench.ClickText, "ACTION");
    EXPECT_EQ(bench.MouseOverObject, 1);
    EXPECT_EQ(std::pair(bench.HelpX, bench.HelpY), std::pair(310, 380));
    EXPECT_TRUE(bench.Active);
    EXPECT_FALSE(bench.Person);
    EXPECT_EQ(rm::HotSpots[3].VisitScene, 2);
    EXPECT_FALSE(rm::HotSpots[3].Active);
    // A hot spot without a help position gets -100,-100, a point outside the picture.
    EXPECT_EQ(std::pair(rm::HotSpots[3].HelpX, rm::HotSpots[3].HelpY), std::pair(-100, -100));
    EXPECT_TRUE(rm::HotSpots[4].Person);

    EXPECT_EQ(rm::Persons[1].Name, "Wirt");
    // These are indices into SceneObjects: the four figures of the landlord are the live objects 3
    // to 6.
    EXPECT_EQ((std::vector<int>{rm::Persons[1].ObjectWaste, rm::Persons[1].ObjectIbtw1,
                                rm::Persons[1].ObjectSpeaking, rm::Persons[1].ObjectIbtw2}),
              (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(rm::Persons[2].Name, "");

    // Sounds and the sound-management window.
    EXPECT_EQ(sm.CBMusic.Items, (V{"other.ogg", "stille.ogg", "werkstatt.ogg", "wind.ogg"}));
    EXPECT_EQ(sm.CBMusic.Text, "werkstatt.ogg");
    EXPECT_EQ(sm.CBAmbience.Text, "wind.ogg");
    EXPECT_EQ(sm.CBSteps.Text, "schritte.ogg");
    EXPECT_EQ(QSound::Music1.FileName, plat::Resolve(dir.Str() + "music/werkstatt.ogg"));
    EXPECT_EQ(QSound::Ambience1.FileName, plat::Resolve(dir.Str() + "music/wind.ogg"));
    EXPECT_EQ((std::vector<int>{QSound::MusicVolume, QSound::AmbienceVolume, QSound::StepVolume,
                                QSound::OtherVolume}),
              (std::vector<int>{100, 80, 150, 255}));
    // Each bar stands at 255 minus its volume: 100 gives 155, 80 gives 175, 150 gives 105 and 255
    // gives 0.
    EXPECT_EQ((std::vector<int>{sm.SBMusic.Position(), sm.SBAmb.Position(), sm.SBSteps.Position(),
                                sm.SBOther.Position()}),
              (std::vector<int>{155, 175, 105, 0}));
    EXPECT_EQ(QSound::Music1.TargetVolume, 100);
    EXPECT_NE(QSound::StepSound.Sound.Id, 0u);
    EXPECT_NE(QSound::HoverSound.Sound.Id, 0u);

    // A scene whose files are not in the lists keeps what the refill chose.
    s.SGQScene.SetCell(7, 1, "gone.ogg");
    Load(1);
    EXPECT_EQ(sm.CBMusic.Text, "werkstatt.ogg");
}

TEST_F(SceneLoader, EnteringASceneSetsItsFlagAndRow67AlsoFlag12) {
    AddScene(67);
    const struct {
        // Entering row r sets flag r + 1, and each of these loads also sets 54. Row 67 therefore
        // gives 68 and 54, with 12 in addition. The lists are ascending because the flags are
        // collected in index order.
        int Row;
        std::vector<int> Set;
    } cases[] = {{0, {1, 54}}, {2, {3, 54}}, {67, {12, 54, 68}}};
    for (const auto& c : cases) {
        // Flags stay set from load to load, so without this reset the second case would also
        // report flag 1.
        rm::ResetGameFlags();
        Load(c.Row);
        std::vector<int> set;
        for (int i = 0; i < rm::GameFlagCount; ++i)
            if (rm::GameFlags[i]) set.push_back(i);
        EXPECT_EQ(set, c.Set) << "row " << c.Row;
    }
}

TEST_F(SceneLoader, CursorKindsFollowTheSchemeAndVerbsTheMenu) {
    Load(0);
    // Hot spot 3 carries EXITUP2, which has a cursor of its own only with scheme 1 and is a plain
    // highlight with the other two. Rebuilding the hot spots alone is enough, as the current scene
    // is still row 0.
    for (auto [scheme, kind] : {std::pair{1, 12}, {2, 2}, {3, 2}}) {
        global::GameConfig.Scheme = scheme;
        QSceneForm.CreateSceneHotSpots();
        EXPECT_EQ(rm::HotSpots[3].Cursor, kind) << "EXITUP2 with scheme " << scheme;
    }
    const struct {
        const char* Cursor;
        int Kind;
    } cursors[] = {{"NORMAL", 1},
                   {"HIGHLIGHT", 2},
                   {"EXITRIGHT", 3},
                   {"EXITLEFT", 4},
                   {"EXITDOWN", 5},
                   {"EXITUP", 6},
                   {"HIGHLIGHTED_NO_OBJECT", 15},
                   {"exitup", 1},
                   {"", 1}};
    for (const auto& c : cursors) {
        s.SGQHotspot.SetCell(2, 1, c.Cursor);
        QSceneForm.CreateSceneHotSpots();
        EXPECT_EQ(rm::HotSpots[2].Cursor, c.Kind) << '"' << c.Cursor << '"';
    }
    const struct {
        const char* Menu;
        int Verbs;
    } menus[] = {{"NONE", 0},        {"UNTERSUCHEN_REDEN", 3},
                 {"BENUTZEN", 4},    {"REDEN_BENUTZEN_UNTERSUCHEN", 7},
                 {"untersuchen", 0}, {"", 0}};
    for (const auto& m : menus) {
        s.SGQHotspot.SetCell(3, 1, m.Menu);
        QSceneForm.CreateSceneHotSpots();
        EXPECT_EQ(rm::HotSpots[2].Verbs, m.Verbs) << '"' << m.Menu << '"';
    }
}

TEST_F(SceneLoader, RasterFilesAreRowsFromTheTopOfOneBytePerCell) {
    TWalkRaster walk;
    TDepthRaster depth;
    TClickRaster click;
    TLightRaster light;
    std::string error;
    // A raster without cells must be refused before the file is opened, or an empty file would be
    // left behind.
    EXPECT_FALSE(QScene::WriteRasterFile(dir.Str() + "never.wsc", walk, &error)) << "not allocated";
    EXPECT_FALSE(dir.Exists("never.wsc"));

    // Generic so that one body serves the four raster types. An assertion that fails in here
    // leaves only this call, and the next raster is still tested.
    auto roundTrip = [&](auto& raster, const std::string& name, std::size_t size) {
        using Raster = std::remove_reference_t<decltype(raster)>;
        raster.Allocate();
        for (int x = 0; x < Raster::Width; ++x)
            for (int y = 0; y < Raster::Height; ++y)
                raster(x, y) = Pattern(x, y);
        ASSERT_TRUE(QScene::WriteRasterFile(dir.Str() + name, raster, &error)) << error;
        const std::string bytes = dir.Read(name);
        ASSERT_EQ(bytes.size(), size) << name;
        // Comparing with the independently built bytes pins down the file layout. A round trip
        // alone would also succeed if writer and reader swapped the axes in the same way.
        EXPECT_EQ(bytes, PatternFile<Raster>()) << name;
        Raster back;
        // The fresh raster has no cells yet; the reader allocates them and returns the size of the
        // file.
        EXPECT_EQ(QScene::ReadRasterFile(dir.Str() + name, back), size) << "reading allocates";
        EXPECT_EQ(back.Cells, raster.Cells) << name;
    };
    roundTrip(walk, "scene.wsc", WalkBytes);
    roundTrip(depth, "scene.dsc", DepthBytes);
    roundTrip(click, "scene.csc", ClickBytes);
    roundTrip(light, "scene.lsc", LightBytes);

    EXPECT_FALSE(QScene::ReadRasterFile(dir.Str() + "none.csc", click, &error).has_value());
    EXPECT_NE(error, "");
}

// The depth raster keeps its cells in the file's order: a short file still fills rows from
// the top and keeps the cells after it, a long one fills all and its size is told.
TEST_F(SceneLoader, ShortAndLongFilesOfARasterKeptByRows) {
    TDepthRaster depth;
    depth.Allocate();
    for (int x = 0; x < TDepthRaster::Width; ++x)
        for (int y = 0; y < TDepthRaster::Height; ++y)
            depth(x, y) = Pattern(x, y);
    // 1000 bytes at 800 per row fill row 0 and the first 200 cells of row 1. Cell (199,1) is
    // therefore the last one overwritten and (200,1) the first that keeps its old value.
    dir.Write("short.dsc", std::string(1000, '\x05'));
    EXPECT_EQ(QScene::ReadRasterFile(dir.Str() + "short.dsc", depth), 1000u);
    EXPECT_EQ(depth(799, 0), 5);
    EXPECT_EQ(depth(199, 1), 5);
    EXPECT_EQ(depth(200, 1), Pattern(200, 1));
    EXPECT_EQ(depth(0, 2), Pattern(0, 2));
    dir.Write("long.dsc", std::string(DepthBytes + 5, '\x07'));
    // The size returned is that of the file, five more than the raster has cells. This is how a
    // caller can tell a long file from a fitting one, since the cells are filled either way.
    EXPECT_EQ(QScene::ReadRasterFile(dir.Str() + "long.dsc", depth), DepthBytes + 5);
    EXPECT_EQ(depth(799, 599), 7);
}

// A raster file that is missing, short, long or empty is damaged: the raster takes its initial
// values (no floor to walk on, no hot spot), never the previous scene's cells.
TEST_F(SceneLoader, MissingShortAndLongRasterFilesAreReportedAndTheLoadCompletes) {
    // These values differ from the initial ones (walk 0, depth 100, click 0, light 255), so a cell
    // left over from scene 1 would be noticed.
    Rasters(1, 1, 80, 7, 200);
    Load(0);
    const std::string two = "scenes/scene2/";
    // Shorter than one row of 160. ReadRasterFile alone would keep these 100 cells; the scene load
    // must throw them away, which is why (99,0) is checked as well as (100,0).
    dir.Write(two + "scene.wsc", std::string(100, '\x05'));
    fs::remove(dir.Path() / (two + "scene.dsc"));
    dir.Write(two + "scene.csc", std::string(ClickBytes + 1, '\x09'));
    dir.Write(two + "scene.lsc", "");
    CapturedWarnings warnings;
    Load(1);

    EXPECT_FALSE(rm::SceneLoading);
    EXPECT_EQ(rm::CurrentScene, 1);
    EXPECT_EQ(rm::HotSpots[1].Number, 1) << "the steps after the rasters ran";
    EXPECT_EQ(QSound::MusicVolume, 90);

    for (const auto& [x, y] : {std::pair{0, 0}, {99, 0}, {100, 0}, {0, 1}, {159, 239}})
        EXPECT_EQ(rm::WalkRaster(x, y), 0) << "a short file gives no floor at " << x << "," << y;
    EXPECT_EQ(rm::DepthRaster(0, 0), 100) << "a missing file gives the initial values, not the old ones";
    EXPECT_EQ(rm::DepthRaster(799, 599), 100);
    EXPECT_EQ(rm::ClickRaster(0, 0), 0) << "a long file is damaged too";
    EXPECT_EQ(rm::ClickRaster(159, 119), 0);
    EXPECT_EQ(rm::LightRaster(0, 0), 255) << "an empty file covers nothing";
    // One message for each damaged raster and no more: the fault of one file neither hides nor
    // repeats that of another.
    ASSERT_EQ(warnings.Lines().size(), 4u);
    EXPECT_TRUE(warnings.Contains("scene 2: walk raster scenes\\scene2\\scene.wsc"));
    EXPECT_TRUE(warnings.Contains("holds 100 of 38400 bytes"));
    EXPECT_TRUE(warnings.Contains("scene 2: depth raster scenes\\scene2\\scene.dsc"));
    EXPECT_TRUE(warnings.Contains("initial values"));
    EXPECT_TRUE(warnings.Contains("scene 2: click raster scenes\\scene2\\scene.csc"));
    EXPECT_TRUE(warnings.Contains("holds 19201 of 19200 bytes"));
    EXPECT_TRUE(warnings.Contains("holds 0 of 19200 bytes"));
}

// In an installed game (stored files and their manifest) a raster whose bytes differ from the
// build's, and a background picture that cannot be decoded, are named on screen once; the
// raster gives no floor. The rest of the scene loads.
TEST_F(SceneLoader, DamagedDataOfASceneIsNamedOnScreen) {
    // Static so that the names remain valid after the test body has ended, until TearDown takes
    // the table away.
    static const TCryptedFilename Names[] = {{"SCENES\\SCENE2\\SCENE.WSC", "000001.mvx"},
                                             {"SCENES\\SCENE2\\SCENE_HOF02.PNG", "000002.mvx"}};
    QCryptedFilenames::UseCryptedFilenameTable(Names, 2);
    const std::string walk(WalkBytes, '\x01'), picture = dir.Read("scenes/scene2/scene_hof02.png");
    // The manifest below records the checksum of the intact bytes. As the size still fits, only
    // comparing the content can reveal this damage.
    dir.Write("Res/000001.mvx", std::string(WalkBytes, '\x03')); // the right size, other bytes
    dir.Write("Res/000002.mvx", picture);
    dir.Write("scenes/scene2/scene_hof02.png", picture.substr(0, picture.size() / 2)); // cut short
    dir.Write(std::string("Res/") + QInstallation::ManifestFileName,
              QInstallation::ManifestText({{"000001.mvx", walk.size(), plat::Crc32(walk), Names[0].LogicalPath},
                                           {"000002.mvx", picture.size(), plat::Crc32(picture), Names[1].LogicalPath}}));
    plat::ClearResolveCache();
    // Returns 0 although 000001.mvx already holds wrong bytes. The damage is found later, when the
    // scene reads the file.
    ASSERT_EQ(QInstallation::CheckInstallation(rm::ResFolder), 0);
    Rasters(1, 1, 100, 0, 255);
    Load(0);
    // Proves that the walk raster was filled before, so the zeros checked after the next load come
    // from that load and not from an empty start.
    ASSERT_EQ(rm::WalkRaster(0, 0), 1);

    CapturedWarnings warnings;
    Load(1);
    EXPECT_FALSE(rm::SceneLoading);
    EXPECT_EQ(rm::HotSpots[1].Number, 1);
    EXPECT_EQ(rm::WalkRaster(0, 0), 0) << "a damaged walk raster gives no floor";
    EXPECT_EQ(rm::WalkRaster(159, 239), 0);
    EXPECT_TRUE(warnings.Contains("000001.mvx (SCENES\\SCENE2\\SCENE.WSC) is damaged"));
    // Both faults are gathered into a single notice, in the order the load meets them: first the
    // raster, then the picture. Taking the notice also removes it.
    EXPECT_EQ(QInstallation::TakeNotice(), "Spieldaten beschädigt:\nSzene 2, Laufraster; Szene 2, Bild "
                                           "scene_hof02.png.\nBitte das Spiel neu installieren.");
    // Goes to another scene and back so that the damaged files are read again; the notice must
    // still not return.
    Load(0);
    Load(1);
    EXPECT_FALSE(QInstallation::NoticeWaiting()) << "once per file and run";
}

// A sound of the installation that no longer decodes is named once, as the scene loads it.
TEST_F(SceneLoader, AnUndecodableSoundOfASceneIsNamedOnScreen) {
    const std::string steps = dir.Read("sounds/schritte.ogg");
    dir.Write("Res/000001.mvx", steps);
    dir.Write(std::string("Res/") + QInstallation::ManifestFileName,
              QInstallation::ManifestText({{"000001.mvx", steps.size(), plat::Crc32(steps), "SOUNDS\\SCHRITTE.OGG"}}));
    ASSERT_EQ(QInstallation::CheckInstallation(rm::ResFolder), 0);
    Load(0);
    // With an intact file the load raises no notice, so the one taken at the end is caused by the
    // spoiled copy alone.
    ASSERT_FALSE(QInstallation::NoticeWaiting());
    dir.Write("sounds/schritte.ogg", "OggS but no more"); // the project folder's copy, as the game reads it
    CapturedWarnings warnings;
    Load(1);
    EXPECT_TRUE(warnings.Contains("schritte.ogg"));
    EXPECT_EQ(QInstallation::TakeNotice(),
              "Spieldaten beschädigt:\nGeräusch schritte.ogg.\nBitte das Spiel neu installieren.");
}

TEST_F(SceneLoader, BadCellsTakeTheirDefaultsAndAreReported) {
    // One wrong cell per case, with the message it must cause and a check of the live value. The
    // checks read globals only and so need no captures. Grid is a reference, so the cell is
    // changed in the real table.
    const struct Case {
        const char* What;
        TStringGrid& Grid;
        int Col, Row;
        const char* Value;
        const char* Message;
        std::function<void()> Check;
    } cases[] = {
        {"object DEPTH", s.SGQObject, 4, 0, "tief",
         "scene 1, object 1 DEPTH: \"tief\" is not a number; 0 taken",
         [] { EXPECT_EQ(rm::SceneObjects[1].Depth, 0); }},
        {"object BRIGHTNESS", s.SGQObject, 12, 0, "hell", "object 1 BRIGHTNESS",
         [] { EXPECT_EQ(rm::SceneObjects[1].Brightness, 255.0); }},
        {"object CONNECTED_X", s.SGQObject, 14, 1, "99", "CONNECTED_X: 99 is outside 0..60",
         [] { EXPECT_EQ(rm::SceneObjects[2].Connected, 0); }},
        {"object ANIMATIONNR", s.SGQObject, 3, 0, "eins", "object 1 ANIMATIONNR",
         [] {
             EXPECT_EQ(rm::SceneObjects[1].AnimRow, -1);
             EXPECT_EQ(rm::SceneObjects[1].Frames[0].Picture, -1);
             EXPECT_EQ(rm::SceneObjects[2].AnimRow, 1) << "the next object still loads";
         }},
        {"animation FRAMECOUNT", s.SGQAnimation, 9, 1, "viele", "animation 2 FRAMECOUNT",
         [] { EXPECT_EQ(rm::SceneObjects[2].FrameCount, 1); }},
        {"way point X", s.SGQWaypoint, 3, 1, "links", "object 2, way point 2 X",
         [] {
             // Only the faulty part is replaced by 0; y and both variations of the point stay.
             EXPECT_EQ(rm::SceneObjects[2].Waypoints[1], "0,420,0,0");
             EXPECT_EQ(rm::SceneObjects[2].WaypointsGiven[1], "0,420,0,0");
         }},
        {"way point X beyond the limits", s.SGQWaypoint, 3, 1, "2147483647",
         "object 2, way point 2: \"2147483647,420,0,0\" lies outside the way-point limits; \"10000,420,0,0\" taken",
         [] {
             // Numbers that are too large are limited here, not zeroed: coordinates go to 10000
             // and variations to 1000. FPS and FPS_VARIATION below behave differently and take 0.
             EXPECT_EQ(rm::SceneObjects[2].Waypoints[1], "10000,420,0,0");
             EXPECT_EQ(rm::SceneObjects[2].WaypointsGiven[1], "10000,420,0,0");
         }},
        {"way-point variation beyond the limits", s.SGQWaypoint, 5, 2, "2147483647", "object 2, way point 3",
         [] {
             EXPECT_EQ(rm::SceneObjects[2].WaypointsGiven[2], "350,450,1000,10");
             // The point is drawn anew in each load, so its x is parsed and tested as a range: 350
             // plus a draw from 0 to 999.
             int x = 0;
             ASSERT_EQ(std::sscanf(rm::SceneObjects[2].Waypoints[2].c_str(), "%d", &x), 1);
             EXPECT_TRUE(x >= 350 && x < 1350) << x;
         }},
        {"object FPS beyond the limit", s.SGQObject, 8, 1, "2147483647",
         "object 2 FPS: 2147483647 is outside 0..1000000; 0 taken",
         [] { EXPECT_EQ(rm::SceneObjects[2].Fps, 0); }},
        {"object FPS_VARIATION beyond the limit", s.SGQObject, 11, 1, "2147483647",
         "object 2 FPS_VARIATION: 2147483647 is outside 0..1000000; 0 taken",
         [] { EXPECT_EQ(rm::SceneObjects[2].FpsVariation, 0); }},
        {"hot spot CURSORX", s.SGQHotspot, 9, 1, "x", "hot spot 2 CURSORX",
         [] { EXPECT_EQ(rm::HotSpots[2].HelpX, -100); }},
        {"hot spot VISITSCENE", s.SGQHotspot, 8, 2, "200", "hot spot 3 VISITSCENE: 200 is outside",
         [] { EXPECT_EQ(rm::HotSpots[3].VisitScene, 0); }},
        {"hot spot missing from the table", s.SGQHotSpotList, 2, 1, "77",
         "hot spot 77 is not in the hot-spot table",
         [] {
             // The record is kept, inactive, even though the table has no such hot spot. Leaving
             // it out would move the later records down and break the link between click id and
             // index.
             EXPECT_EQ(rm::HotSpots[2].Id, 2);
             EXPECT_FALSE(rm::HotSpots[2].Active);
             EXPECT_EQ(rm::HotSpots[3].Id, 3) << "later records keep their click ids";
         }},
        {"person object", s.SGQPersonList, 5, 0, "", "person 1 OBJECT_SPEAKING",
         [] {
             EXPECT_EQ(rm::Persons[1].Name, "Wirt");
             EXPECT_EQ(rm::Persons[1].ObjectSpeaking, 0);
             EXPECT_EQ(rm::Persons[1].ObjectIbtw2, 6);
         }},
        {"music volume", s.SGQScene, 12, 0, "laut", "scene 1: MUSIC_VOLUME \"laut\"",
         [] {
             // Text in the cell ends the reading of the volumes: ambience keeps the 150 set before
             // the load although scene 1 holds 80.
             EXPECT_EQ(QSound::MusicVolume, 255) << "the block ends at the bad cell";
             EXPECT_EQ(QSound::AmbienceVolume, 150);
         }},
        {"ambience volume", s.SGQScene, 13, 0, "300", "ATMO_VOLUME 300 is outside 0..255",
         [] {
             // A number outside the range ends up as 255 and not as the 150 set before the load,
             // unlike the text in the case above.
             EXPECT_EQ(QSound::AmbienceVolume, 255);
             EXPECT_EQ(QSound::StepVolume, 150);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Restores the cell spoiled by the previous case, so that one fault at a time is tested.
        FillTables();
        // Values that differ from scene 1's 100 and 80, so a volume the load did not set can be
        // recognised.
        QSound::MusicVolume = 255;
        QSound::AmbienceVolume = 150;
        c.Grid.SetCell(c.Col, c.Row, c.Value);
        CapturedWarnings warnings;
        Load(0);
        EXPECT_FALSE(rm::SceneLoading);
        // Either record of the pair may hold the music after several loads, so both are accepted.
        EXPECT_TRUE(QSound::Music1.Active || QSound::Music2.Active) << "the load ran to its end";
        EXPECT_TRUE(warnings.Contains(c.Message)) << (warnings.Lines().empty() ? "" : warnings.Lines()[0]);
        c.Check();
    }
}

TEST_F(SceneLoader, TablesBeyondTheFixedArraysAreCutWithAMessage) {
    // Appends count copies of row from and numbers them upwards from firstNumber in the given
    // column. The copies keep the scene key, so they all belong to scene 1.
    auto append = [](TStringGrid& g, int from, int count, int numberCol, int firstNumber) {
        for (int i = 0; i < count; ++i) {
            const int row = g.RowCount();
            g.SetRowCount(row + 1);
            for (int col = 0; col < g.ColCount(); ++col)
                g.SetCell(col, row, g.Cell(col, from));
            g.SetCell(numberCol, row, std::to_string(firstNumber + i));
        }
    };
    append(s.SGQObject, 0, 56, 1, 7);      // 62 lamps and others in scene 1
    append(s.SGQHotSpotList, 0, 17, 1, 5); // 21 hot spots
    append(s.SGQPersonList, 0, 11, 1, 2);  // 12 persons
    CapturedWarnings warnings;
    Load(0);
    // Entry 60 is the last live record and holds a copy of the lamp, hence animation row 0.
    EXPECT_EQ(rm::SceneObjects[60].AnimRow, 0);
    EXPECT_TRUE(
        warnings.Contains("scene 1: more than 60 objects; object 61 and those after it are left out"));
    EXPECT_EQ(rm::HotSpots[20].Id, 20);
    EXPECT_TRUE(warnings.Contains("hot spot 1: all 20 hot-spot records are taken"));
    EXPECT_EQ(rm::Persons[10].Name, "Wirt");
    EXPECT_TRUE(warnings.Contains("person 11: all 10 person records are taken"));
    // One message per table, not per row: two objects and two persons are over the limit, yet only
    // the first of each is reported.
    EXPECT_EQ(warnings.Lines().size(), 3u);
    EXPECT_FALSE(rm::SceneLoading);
}

TEST_F(SceneLoader, RandomStartsBeginBetweenTwoPointsOrAtTheConnectedObject) {
    // The cat connected to the lamp starts at the lamp's x and keeps its whole round.
    s.SGQObject.SetCell(7, 1, "WAYPOINTLIST_RANDOMSTART");
    Load(0);
    // Refers to the live record, so after each further Load it shows the values of that load.
    const TObjectAnimation& cat = rm::SceneObjects[2];
    // The x is the lamp's 120, while the y is still that of the cat's first way point. The first
    // entry of the round is rewritten to match.
    EXPECT_EQ(std::pair(cat.X, cat.Y), std::pair(120, 400));
    EXPECT_EQ(cat.PosX, 120.0);
    EXPECT_EQ(cat.Waypoints.front(), "120,400,20,0");
    EXPECT_EQ(cat.Waypoints.size(), 3u);

    // Unconnected, it starts on a segment of its round and walks on towards the segment's end.
    s.SGQObject.SetCell(14, 1, "0");
    s.SGQObject.SetCell(7, 1, "WAYPOINTLIST_NOLOOP_RANDOMSTART");
    // The segment and the place on it are drawn, so one seed would test just one start. The bounds
    // cover the whole round with its variations.
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        plat::SetRandomSeed(seed);
        Load(0);
        SCOPED_TRACE(seed);
        EXPECT_GE(cat.X, 100);
        EXPECT_LE(cat.X, 600 + 30);
        EXPECT_GE(cat.Y, 400);
        EXPECT_LT(cat.Y, 450 + 2 * 10);
        EXPECT_EQ(cat.PosX, cat.X);
        EXPECT_GE(cat.Waypoints.size(), 1u);
        // Only the points still ahead of the start remain in the round, at least the end of the
        // chosen segment. The given list keeps all three.
        EXPECT_LE(cat.Waypoints.size(), 2u);
        EXPECT_EQ(cat.WaypointsGiven.size(), 3u);
    }

    // With fewer than two way points it stays at its first point, or where it stands.
    s.SGQWaypoint.SetCell(0, 1, "elsewhere");
    s.SGQWaypoint.SetCell(0, 2, "elsewhere");
    {
        CapturedWarnings warnings;
        Load(0);
        EXPECT_GE(cat.X, 100);
        // The single point is varied as usual: x is 100 plus a draw from 0 to 19, and the way
        // point's text must name the same x.
        EXPECT_LT(cat.X, 120);
        EXPECT_EQ(cat.Y, 400);
        EXPECT_EQ(cat.Waypoints, V{std::to_string(cat.X) + ",400,20,0"});
        EXPECT_TRUE(warnings.Contains(
            "scene1, object 2: style WAYPOINTLIST_NOLOOP_RANDOMSTART needs two way points"));
        EXPECT_FALSE(rm::SceneLoading);
    }
    // Now no way point is left, and the object stands at the position from its own row, 100,400.
    s.SGQWaypoint.SetCell(0, 0, "elsewhere");
    CapturedWarnings warnings;
    Load(0);
    EXPECT_EQ(std::pair(cat.X, cat.Y), std::pair(100, 400));
    EXPECT_EQ(cat.Waypoints, V{});
    EXPECT_EQ(warnings.Lines().size(), 1u);
}

TEST_F(SceneLoader, APlainRoundStartsAtTheObjectsOwnPosition) {
    s.SGQObject.SetCell(5, 1, "90");
    s.SGQObject.SetCell(6, 1, "390");
    Load(0);
    const TObjectAnimation& cat = rm::SceneObjects[2];
    EXPECT_EQ(std::pair(cat.X, cat.Y), std::pair(90, 390));
    ASSERT_EQ(cat.Waypoints.size(), 3u);
    EXPECT_EQ(cat.Waypoints[0], "90,390,20,0") << "not the way point's own 100,400";
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(cat.Waypoints[2].c_str(), "%d,%d", &x, &y), 2);
    // The third point of 350,450,30,10 is varied by 0 to 29 in x and 0 to 9 in y. Its text keeps
    // the variations themselves, so the point can be varied again.
    EXPECT_TRUE(x >= 350 && x < 380 && y >= 450 && y < 460) << cat.Waypoints[2];
    EXPECT_EQ(cat.Waypoints[2].substr(cat.Waypoints[2].size() - 6), ",30,10");
}

// Whatever a list holds (a script or a saved game may have put it there), a varied point stays
// within the limits plus the variation: no int overflows.
TEST(Waypoints, VariationStaysWithinTheLimits) {
    // Adding even a small draw to INT_MAX would overflow, and a negative variation is no usable
    // range for a draw. Both have to be limited before the sum is formed.
    const QScene::TWaypoint cases[] = {{INT_MAX, INT_MAX, 100, 100},
                                       {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                                       {5, 6, -3, INT_MIN}};
    for (const QScene::TWaypoint& p : cases)
        for (int k = 0; k < 50; ++k) {
            const QScene::TWaypoint v = QScene::Varied(p);
            // The variation is only added, never subtracted: the lower bound is the bare limit,
            // while the upper one is 10000 + 1000 and cannot be reached itself.
            EXPECT_TRUE(v.X >= -WaypointCoordinateLimit && v.X < WaypointCoordinateLimit + WaypointVariationLimit);
            EXPECT_TRUE(v.Y >= -WaypointCoordinateLimit && v.Y < WaypointCoordinateLimit + WaypointVariationLimit);
            EXPECT_TRUE(v.DX >= 0 && v.DX <= WaypointVariationLimit && v.DY >= 0 && v.DY <= WaypointVariationLimit);
        }
    // Negative variations become 0, so nothing is drawn and the point must come out exactly as
    // given.
    EXPECT_EQ(QScene::WaypointText(QScene::Varied({5, 6, -3, INT_MIN})), "5,6,0,0");
}

TEST_F(SceneLoader, PointsBetweenPointsLieOnTheSegment) {
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
        plat::SetRandomSeed(seed);
        int x = 0, y = 0;
        TQSceneForm::CalculatePointBetweenPoints(100, 500, 300, 400, x, y);
        // Recovers the drawn percentage from x: the segment is 200 wide, so one percent is 2. A
        // draw of 25 gives x = 150 and, with the same 25, y = 475. A separate draw for y would
        // leave the line.
        const int a = (x - 100) / 2;
        EXPECT_TRUE(a >= 0 && a <= 98) << x;
        EXPECT_EQ(y, 500 - a * 100 / 100) << "one draw for both axes";
    }
    int x = 0, y = 0;
    // A segment without length must return its own point.
    TQSceneForm::CalculatePointBetweenPoints(7, 7, 7, 7, x, y);
    EXPECT_EQ(std::pair(x, y), std::pair(7, 7));
}

TEST_F(SceneLoader, ASceneChangeFreesOnlyTheUnlockedPictures) {
    Picture("gfxmisc/bar.png");
    TPictureSlot bar;
    // The bar has the same id, 1000, as the background halves. So it is the lock and not the id
    // that must save it when the scene changes.
    gfxWrapper::LoadTexture(true, 1000, "gfxmisc\\bar.png", "", bar.Picture, bar.Alpha, 4, 4);
    Load(0);
    // 1 lamp frame, 12 cat frames and 4 x 3 landlord frames, each with its alpha; two halves.
    EXPECT_EQ(UsedSlots(), 1 + 2 * (1 + 12 + 4 * 3) + 2);
    Load(1);
    EXPECT_EQ(UsedSlots(), 1 + 2) << "the bar and scene 2's halves";
    EXPECT_EQ(rm::TextureSlots[bar.Picture].Id, 1000);
    EXPECT_FALSE(rm::TextureSlots[bar.Picture].Bitmap().Empty());
}

TEST_F(SceneLoader, SpecialRowsKeepOrStartTheSceneLoopAndRow34QuietensTheAmbience) {
    for (int row : {4, 12, 32, 34})
        AddScene(row);
    Load(4);
    EXPECT_TRUE(LoopPlaying()) << "row 4 starts its loop";
    for (int row : {32, 34, 12}) {
        // After the fight row 12 starts no loop of its own, so a loop heard there can only be the
        // one row 4 started.
        rm::Riddle11.Fought = true;
        Load(row);
        EXPECT_TRUE(LoopPlaying()) << "row " << row << " keeps a playing loop";
    }
    Load(2);
    EXPECT_FALSE(QSound::SceneLoopSound.Active) << "any other row stops it";

    Load(12);
    EXPECT_FALSE(QSound::SceneLoopSound.Active) << "row 12 after the fight: no loop";
    // The flag alone makes the difference: the same row, also entered without a running loop, now
    // starts one.
    rm::Riddle11.Fought = false;
    Load(12);
    EXPECT_TRUE(LoopPlaying()) << "row 12 before the fight";
    Load(0);
    EXPECT_FALSE(QSound::SceneLoopSound.Active);

    Load(34);
    EXPECT_EQ(QSound::AmbienceVolume, 1) << "the scene's own ambience volume without the lure";
    rm::Riddle35.LureRunning = true;
    Load(34);
    EXPECT_EQ(QSound::AmbienceVolume, 150);
    // The pair that is playing has to be headed for the new volume too, not just the
    // AmbienceVolume setting.
    EXPECT_EQ(Sounding(QSound::Ambience1, QSound::Ambience2).TargetVolume, 150);
}

TEST_F(SceneLoader, MusicAndAmbienceFadeToTheNewScenesVolumes) {
    Load(0); // music 100, ambience 80
    Fade(3000);
    EXPECT_EQ(Sounding(QSound::Music1, QSound::Music2).Volume, 100);
    EXPECT_EQ(Sounding(QSound::Ambience1, QSound::Ambience2).Volume, 80);

    Load(2); // louder music, quieter ambience, other files
    Fade(4000);
    // A reference to the record itself, compared again further down to see that the same file is
    // still in use.
    const TQMusic& music = Sounding(QSound::Music1, QSound::Music2);
    EXPECT_FALSE(QSound::Music1.Active && QSound::Music2.Active) << "the old music has faded out";
    EXPECT_EQ(music.FileName, plat::Resolve(dir.Str() + "music/stille.ogg"));
    EXPECT_EQ(music.Volume, 200) << "not the previous scene's 100";
    EXPECT_EQ(Sounding(QSound::Ambience1, QSound::Ambience2).Volume, 1);

    // A script lowered the music without its scroll bar moving (as REDUCESOUNDS_ does). A
    // change to a scene of the same volumes leaves it lowered; one whose volume differs moves
    // the bar and brings the pair to the new volume.
    QSound::MusicVolume = 40;
    QSound::SetPairTargetVolume(QSound::Music1, QSound::Music2, 40);
    Fade(2000);
    EXPECT_EQ(Sounding(QSound::Music1, QSound::Music2).Volume, 40);
    AddScene(5); // scene 6: a copy of scene 3, volumes included
    for (int row : {2, 5}) {
        Load(row);
        Fade(2000);
        EXPECT_EQ(Sounding(QSound::Music1, QSound::Music2).Volume, 40) << "row " << row;
    }
    EXPECT_EQ(Sounding(QSound::Music1, QSound::Music2).FileName, music.FileName) << "kept, not restarted";
    Load(0);
    Fade(4000);
    EXPECT_EQ(Sounding(QSound::Music1, QSound::Music2).Volume, 100);
    EXPECT_EQ(Sounding(QSound::Ambience1, QSound::Ambience2).Volume, 80);
}

TEST_F(SceneLoader, ASceneChangeByScriptAlwaysClearsTheLoadingFlagAndTheHalt) {
    // Scene numbers in script lines count from 1, so LOADSCENE_2 leads to row 1. The order of the
    // cases matters: scene 9 does not exist, and the current scene must remain row 2 from the case
    // before.
    const struct {
        const char* Line;
        int Scene;
        const char* Message;
    } cases[] = {{"LOADSCENE_2", 1, nullptr},
                 {"LOADSCENE_3", 2, "scene 3: walk raster"},
                 {"LOADSCENE_9", 2, "scene 9 is not in the scene table"}};
    fs::remove(dir.Path() / "scenes/scene3/scene.wsc");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        CapturedWarnings warnings;
        QGame2Form.LBActionScripts.Add(c.Line);
        // A scene change takes several frames because of its fade. The limit of 100 frames, 1.6
        // seconds on the fake clock, turns a script that never ends into a failed check instead of
        // a hanging test.
        for (int frame = 0; frame < 100 && QGame2Form.LBActionScripts.Count() > 0; ++frame) {
            clock.Advance(16);
            QActionScripts::ProcessActionScripts();
        }
        EXPECT_EQ(QGame2Form.LBActionScripts.Count(), 0);
        EXPECT_EQ(rm::CurrentScene, c.Scene);
        EXPECT_FALSE(rm::SceneLoading);
        // A halt left behind would keep the game stopped after the change, so both values must be
        // 0 even when the scene could not be loaded.
        EXPECT_EQ(rm::SceneChangeHalt, 0);
        EXPECT_EQ(rm::EffectiveHalt, 0);
        if (c.Message)
            EXPECT_TRUE(warnings.Contains(c.Message));
        else
            EXPECT_EQ(warnings.Lines(), V{});
    }
    EXPECT_EQ(sm.CBScenes.ItemIndex, -1) << "scene 9 is no entry of the window's scene list";
}

TEST_F(SceneLoader, ASceneChangeFadesOutLoadsWithTheHeroOutOfSightAndFadesIn) {
    // A start position unlike the ones the change and the script set, so that each move of the
    // hero can be seen.
    rm::HeroX = rm::HeroSampleX = 200;
    rm::HeroY = rm::HeroSampleY = 300;
    rm::HeroPosX = 200;
    rm::HeroPosY = 300;
    auto& queue = QGame2Form.LBActionScripts;
    queue.Add("LOADSCENE_2");
    // Queued behind the scene change: it must wait until the new scene is loaded and the fade-in
    // has been started.
    queue.Add("POSITION_120_450");
    auto step = [this] {
        clock.Advance(16);
        QActionScripts::ProcessActionScripts();
    };
    step();
    EXPECT_EQ(rm::SceneChangeHalt, 2);
    // Stops at the moment when the scene change has put its fade-in at the head of the queue,
    // before that line runs.
    for (int frame = 0; frame < 100 && queue.Item(0) != "SCENEFADE_IN"; ++frame)
        step();
    ASSERT_EQ(queue.Items, (V{"SCENEFADE_IN", "POSITION_120_450"}));
    EXPECT_EQ(rm::CurrentScene, 1);
    EXPECT_EQ(rm::SceneChangeHalt, 0);
    EXPECT_EQ(rm::SceneBrightnessTarget, 0);
    EXPECT_EQ(rm::SceneFadeSpeed, 0.2);
    // The hero waits at y = -1000, far above the picture, so he is not seen at his old place in
    // the new scene. The sample point takes the same x but y = 0, which is still a valid row.
    EXPECT_EQ(std::vector<double>({double(rm::HeroX), double(rm::HeroY), rm::HeroPosX, rm::HeroPosY,
                                   double(rm::HeroSampleX), double(rm::HeroSampleY)}),
              std::vector<double>({400, -1000, 400, -1000, 400, 0}));
    for (int frame = 0; frame < 10 && queue.Count() > 0; ++frame)
        step();
    // The fade-in line has set the target from 0 to full brightness and replaced the speed of 0.2
    // by 2.0.
    EXPECT_EQ(rm::SceneBrightnessTarget, 255);
    EXPECT_EQ(rm::SceneFadeSpeed, 2.0);
    // The script's own position replaces the waiting place; without such a line nothing in this
    // queue would bring the hero back into view.
    EXPECT_EQ(rm::HeroX, 120);
    EXPECT_EQ(rm::HeroY, 450);
}

} // namespace
