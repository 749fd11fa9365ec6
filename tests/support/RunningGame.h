// The game itself for a test suite: started headless on the software back end from the built
// game folder (a program folder of its own with config.ini, sharing the built data), on a fake
// clock; tests queue script lines and run frames until the queue is done.
#pragma once
#include "content/QPR.h"
#include "engine/gfxWrapper.h"
#include "engine/global.h"
#include "engine/main.h"
#include "engine/qgame2.h"
#include "engine/rm.h"
#include "plat/clock.h"
#include "plat/paths.h"
#include "support/ScriptTargets.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace testsupport {

class RunningGameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        for (const char* entry : {"projects", "Saves"})
            std::filesystem::create_directory_symlink(std::filesystem::path(ZORVANDEL_GAME_DIR) / entry,
                                                      dir_->Path() / entry);
        dir_->Write("config.ini", "[DISPLAY]\r\nDIRECTX=FALSE\r\nFULLSCREEN=FALSE\r\n");
        plat::SetProgramFolder(dir_->Str());
        rm::ProjectFolder = dir_->Str() + "projects/zorvandel/";
        plat::SetClock(&clock_);
        global::UseProjectTable(&BuiltInProjectTable());
        MainForm.FormCreate();
        MainForm.FormActivate({"/STARTSCENE=1"});
        for (int frame = 0; frame < 1000 && rm::LoadingStep < 7; ++frame)
            Step();
        // The frames are composed only when a test looks at one.
        gfxWrapper::SetComposing(false, [] { QGame2Form.DrawScene(); });
    }
    static void TearDownTestSuite() {
        gfxWrapper::SetComposing(true);
        global::UseProjectTable(nullptr);
        plat::SetClock(nullptr);
        plat::SetProgramFolder("");
        delete dir_;
        dir_ = nullptr;
    }

    static void Step() {
        MessageLoop().Step();
        clock_.Advance(16);
    }
    static void Steps(int frames) {
        for (int frame = 0; frame < frames; ++frame)
            Step();
    }
    static bool Idle() { return QGame2Form.LBActionScripts.Count() == 0 && !QGame2Form.LineRunning; }
    // Queues the lines and runs frames until the queue is done (at most a minute of game time).
    static void Run(std::initializer_list<std::string> lines) {
        for (const std::string& line : lines)
            QGame2Form.LBActionScripts.Add(line);
        for (int frame = 0; frame < 3750 && !(Idle() && !rm::SceneLoading); ++frame)
            Step();
    }

    // Loads the scene as a script does; every warning of the load fails the test.
    static void LoadSceneCleanly(int scene) {
        CapturedWarnings warnings;
        Run({"LOADSCENE_" + std::to_string(scene)});
        for (const std::string& w : warnings.Lines())
            ADD_FAILURE() << w;
    }
    // Puts the hero on the first point of the loaded scene and walks him through the engine's
    // own path finder to each point in turn; he must arrive, at a usable scale (no smaller
    // than minScale).
    static void WalkToEachPoint(int scene, const std::vector<ScriptPoint>& points, int minScale = 40) {
        ASSERT_EQ(rm::CurrentScene, scene - 1);
        ASSERT_FALSE(points.empty());
        Run({"POSITION_" + std::to_string(points.front().X) + "_" + std::to_string(points.front().Y)});
        for (const ScriptPoint& p : points) {
            SCOPED_TRACE(p.Where + " " + std::to_string(p.X) + "," + std::to_string(p.Y));
            Run({"WALKTO_" + std::to_string(p.X) + "_" + std::to_string(p.Y)});
            EXPECT_NEAR(rm::HeroX, p.X, 5);
            EXPECT_NEAR(rm::HeroY, p.Y, 5);
            EXPECT_GE(rm::HeroScale, minScale);
        }
    }

    inline static TempDir* dir_ = nullptr;
    inline static plat::FakeClock clock_{5'000'000};
};

} // namespace testsupport
