// The hotel's scenes in the game itself: the game started headless on the software back end
// from the built game folder, each scene loaded the way a script loads it, the hero walked
// through the engine's own path finder to every point the scripts and the game code send him
// to, and a frame of each scene with the hero standing in it kept as a picture in the build
// folder (hotel-scenes/sceneN.png) for a person to look at.
#include "content/QPR.h"
#include "engine/gfxWrapper.h"
#include "engine/global.h"
#include "engine/main.h"
#include "engine/qgame2.h"
#include "engine/rm.h"
#include "plat/clock.h"
#include "plat/image.h"
#include "plat/paths.h"
#include "support/ScriptTargets.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const std::string GameDir = ZORVANDEL_GAME_DIR;

class HotelScenes : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new testsupport::TempDir;
        // A program folder of its own (config.ini beside the program) that shares the built data.
        for (const char* entry : {"projects", "Saves"})
            std::filesystem::create_directory_symlink(std::filesystem::path(GameDir) / entry, dir_->Path() / entry);
        dir_->Write("config.ini", "[DISPLAY]\r\nDIRECTX=FALSE\r\nFULLSCREEN=FALSE\r\n");
        plat::SetProgramFolder(dir_->Str());
        rm::ProjectFolder = dir_->Str() + "projects/zorvandel/";
        plat::SetClock(&clock_);
        global::UseProjectTable(&BuiltInProjectTable());
        MainForm.FormCreate();
        MainForm.FormActivate({"/STARTSCENE=1"});
        for (int frame = 0; frame < 1000 && rm::LoadingStep < 7; ++frame)
            Step();
    }
    static void TearDownTestSuite() {
        global::UseProjectTable(nullptr);
        plat::SetClock(nullptr);
        plat::SetProgramFolder("");
        delete dir_;
    }

    static void Step() {
        MessageLoop().Step();
        clock_.Advance(16);
    }
    static bool Idle() { return QGame2Form.LBActionScripts.Count() == 0 && !QGame2Form.LineRunning; }
    // Queues the lines and runs frames until the queue is done (at most a minute of game time).
    static void Run(std::initializer_list<std::string> lines) {
        for (const std::string& line : lines)
            QGame2Form.LBActionScripts.Add(line);
        for (int frame = 0; frame < 3750 && !(Idle() && !rm::SceneLoading); ++frame)
            Step();
    }

    static testsupport::TempDir* dir_;
    static plat::FakeClock clock_;
};
testsupport::TempDir* HotelScenes::dir_ = nullptr;
plat::FakeClock HotelScenes::clock_{5'000'000};

TEST_F(HotelScenes, TheHeroWalksToEveryPointAndEachSceneIsPictured) {
    ASSERT_EQ(rm::LoadingStep, 7) << "the game did not start";
    const std::vector<int> scenes = {1, 2, 4, 5, 8, 9};
    auto points =
        testsupport::ScriptWalkTargets(std::string(ZORVANDEL_SOURCE_DIR) + "/content/data/zorvandel.qpr", scenes);
    // Where he stands for the picture: in front of what the scene is about.
    const std::map<int, std::pair<int, int>> portrait = {{1, {409, 480}}, {2, {330, 410}}, {4, {595, 383}},
                                                         {5, {300, 430}}, {8, {277, 402}}, {9, {385, 352}}};
    const std::string out = std::string(ZORVANDEL_BINARY_DIR) + "/hotel-scenes/";
    std::filesystem::create_directories(out);
    for (int scene : scenes) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        Run({"LOADSCENE_" + std::to_string(scene)});
        ASSERT_EQ(rm::CurrentScene, scene - 1);
        const auto& first = points[scene].front();
        Run({"POSITION_" + std::to_string(first.X) + "_" + std::to_string(first.Y)});
        for (const auto& p : points[scene]) {
            SCOPED_TRACE(p.Where + " " + std::to_string(p.X) + "," + std::to_string(p.Y));
            Run({"WALKTO_" + std::to_string(p.X) + "_" + std::to_string(p.Y)});
            EXPECT_NEAR(rm::HeroX, p.X, 5);
            EXPECT_NEAR(rm::HeroY, p.Y, 5);
            EXPECT_GE(rm::HeroScale, 40);
        }
        const auto [x, y] = portrait.at(scene);
        Run({"WALKTO_" + std::to_string(x) + "_" + std::to_string(y), "LOOKDIRECTION_S"});
        for (int frame = 0; frame < 30; ++frame)
            Step();
        const plat::Image& frame = gfxWrapper::SoftwareFrame();
        ASSERT_FALSE(frame.Empty());
        EXPECT_TRUE(plat::SavePng(out + "scene" + std::to_string(scene) + ".png", frame));
    }
}

} // namespace
