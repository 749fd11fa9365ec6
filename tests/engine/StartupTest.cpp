/*
 * Checks the start-up path, first the choice of the start scene from the command line and then the
 * whole sequence on a nearly empty folder. The second test sets the program folder and a fake
 * clock, creates and activates the main form, and steps the message loop until loading is done and
 * one game frame is drawn. Folder and clock are global, so they have to be in place before
 * FormCreate and are put back at the end.
 */
#include "engine/main.h"

#include "engine/global.h"
#include "engine/qgame2.h"
#include "engine/rm.h"
#include "plat/clock.h"
#include "plat/paths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The 75 passed below is the highest scene accepted, so 76 falls back to the default 43, as does
// 0. A bad last argument also discards an earlier good one: 5 followed by x gives 43 and a
// warning.
TEST(StartScene, TakenFromTheLastValidArgument) {
    const struct {
        std::vector<std::string> Args;
        int Expected;
        bool Warns;
    } cases[] = {
        {{}, 43, false},
        {{"/STARTSCENE=5"}, 5, false},
        {{"/startscene=5"}, 5, false},
        {{"/StartScene=5", "/STARTSCENE=7"}, 7, false},
        {{"/STARTSCENEX=5"}, 43, false},
        {{"-foo", "/STARTSCENE=12", "bar"}, 12, false},
        {{"/STARTSCENE=abc"}, 43, true},
        {{"/STARTSCENE="}, 43, true},
        {{"/STARTSCENE=76"}, 43, true},
        {{"/STARTSCENE=0"}, 43, true},
        {{"/STARTSCENE=5", "/STARTSCENE=x"}, 43, true},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps one case's warning from counting for the next.
        testsupport::CapturedWarnings warnings;
        EXPECT_EQ(StartSceneFromArguments(c.Args, 75), c.Expected) << ::testing::PrintToString(c.Args);
        EXPECT_EQ(!warnings.Lines().empty(), c.Warns) << ::testing::PrintToString(c.Args);
    }
}

// The whole start-up on an empty program folder: defaults everywhere, no crash, the loading
// sequence runs its steps in order and the loop ends.
TEST(Startup, RunsToTheEndOnAnEmptyFolder) {
    testsupport::TempDir dir;
    dir.Write("Debug.log", "old");
    // Only DIRECTX is set, so FullScreen further down shows the default while DirectX shows that
    // the file was read.
    dir.Write("config.ini", "[DISPLAY]\r\nDIRECTX=FALSE\r\n");
    plat::SetProgramFolder(dir.Str());
    plat::FakeClock clock;
    plat::SetClock(&clock);

    TMainForm& form = MainForm;
    form.FormCreate();
    EXPECT_FALSE(dir.Exists("Debug.log"));
    EXPECT_TRUE(global::GameConfig.FullScreen);
    EXPECT_FALSE(global::GameConfig.DirectX);
    form.FormActivate({"/STARTSCENE=5"});
    EXPECT_EQ(form.StartScene, 5);
    EXPECT_TRUE(form.AutoStartGame);

    testsupport::CapturedWarnings warnings;
    // The bound of 100 frames turns a stuck loading step into a failed check instead of an endless
    // loop.
    for (int frame = 0; frame < 100 && rm::LoadingStep < 7; ++frame) {
        MessageLoop().Step();
        clock.Advance(16);
    }
    MessageLoop().Step();   // the first frame of the game loop
    EXPECT_EQ(QGame2Form.FramesDrawn, 1);
    EXPECT_EQ(rm::HeroY, -1000) << "the hero waits off screen until a scene places him";
    EXPECT_TRUE(rm::DepthRaster.Allocated());
    EXPECT_EQ(rm::GameFlags[54], true);
    EXPECT_TRUE(warnings.Contains("QDIALOG.CSV") || warnings.Contains("QDialog.csv")) << "missing dialog table";
    EXPECT_TRUE(warnings.Contains("loading.png")) << "missing pictures are named";
    EXPECT_EQ(rm::LoadingStep, 7);
    // The clock is a local of this test, so the global pointer to it must not outlive the test.
    plat::SetClock(nullptr);
    plat::SetProgramFolder("");
}

} // namespace
