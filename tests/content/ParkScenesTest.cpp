// The visitor centre's, the park's and the hut's scenes in the game itself: each scene loaded
// the way a script loads it, the hero walked through the path finder to every point the scripts
// and the game code send him to, and a frame of each scene kept as a picture in the build
// folder (park-scenes/) with the hero standing in it and the people the story shows there.
#include "content/QContent.h"
#include "content/QRiddleDecisionPark.h"
#include "engine/QActionScripts.h"
#include "engine/gfxDisplay.h"
#include "engine/gfxWrapper.h"
#include "engine/storage.h"
#include "plat/gfx.h"
#include "plat/image.h"
#include "support/RunningGame.h"
#include "support/ScriptTargets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// With the game's content installed, so the tour and the riddles run.
class ParkScenes : public testsupport::RunningGameTest {
protected:
    void SetUp() override { InstallGameContent(); }
    void TearDown() override { QActionScripts::SetContentHooks({}); }
};

TEST_F(ParkScenes, TheHeroWalksToEveryPointAndEachSceneIsPictured) {
    ASSERT_EQ(rm::LoadingStep, 7) << "the game did not start";
    const std::vector<int> scenes = {17, 23, 21, 14, 62, 61};
    auto points =
        testsupport::ScriptWalkTargets(std::string(ZORVANDEL_SOURCE_DIR) + "/content/data/zorvandel.qpr", scenes);
    // The places the game code names: the tour, Elio's desk, the arrival in the park, the hut.
    const std::pair<int, testsupport::ScriptPoint> code[] = {
        {17, {675, 382, "the tour's start"}}, {17, {382, 392, "with the group"}}, {17, {382, 420, "before the jeeps"}},
        {17, {100, 555, "from the map"}},     {17, {220, 500, "from the map, walked in"}},
        {23, {572, 312, "on the way to the desk"}}, {23, {376, 317, "at the desk"}},
        {14, {285, 478, "out of the jeep"}},  {14, {5, 500, "from the map"}},
        {61, {275, 472, "before her"}},       {61, {5, 478, "in the door"}},
    };
    for (const auto& [scene, point] : code)
        points[scene].push_back(point);
    const std::string out = std::string(ZORVANDEL_BINARY_DIR) + "/park-scenes/";
    std::filesystem::create_directories(out);
    auto picture = [&](const std::string& name) {
        for (int frame = 0; frame < 30; ++frame)
            Step();
        const plat::Image& frame = gfxWrapper::SoftwareFrame();
        ASSERT_FALSE(frame.Empty());
        EXPECT_TRUE(plat::SavePng(out + name + ".png", frame));
    };
    for (int scene : scenes) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        LoadSceneCleanly(scene);
        WalkToEachPoint(scene, points[scene]);
    }

    // The yard with Elio waiting by the jeeps and the hero behind the cool box; the desk with
    // Elio behind the counter; the park with the hero among the picnic and the jeeps behind
    // him; the quarry; the clearing; the hut with the woman and the proofs on the table.
    Run({"LOADSCENE_17", "POSITION_420_470", "LOOKDIRECTION_N", "OBJECTSHOW_12"});
    picture("scene17");
    Run({"LOADSCENE_17", "POSITION_382_392", "LOOKDIRECTION_S"});
    picture("scene17-behind-the-jeep");
    Run({"LOADSCENE_23", "POSITION_376_317", "LOOKDIRECTION_SW"});
    picture("scene23");
    Run({"LOADSCENE_14", "POSITION_400_380", "LOOKDIRECTION_S"});
    picture("scene14");
    Run({"LOADSCENE_14", "POSITION_554_320", "LOOKDIRECTION_SW"});
    picture("scene14-by-elio");
    Run({"LOADSCENE_21", "POSITION_330_450", "LOOKDIRECTION_N"});
    picture("scene21");
    Run({"LOADSCENE_62", "POSITION_590_425", "LOOKDIRECTION_N"});
    picture("scene62");
    Run({"LOADSCENE_61", "POSITION_275_472", "LOOKDIRECTION_SE", "STARTBLOCK_", "OBJECTSHOW_12", "OBJECTSHOW_13",
         "OBJECTSHOW_14", "OBJECTSHOW_15", "OBJECTSHOW_16", "OBJECTSHOW_17", "ENDBLOCK_"});
    picture("scene61");
    Run({"LOADSCENE_53", "HIDEPLAYER_", "OBJECTBRIGHTNESS_1_255", "OBJECTSHOW_1"});
    picture("scene53");
    Run({"SHOWPLAYER_"});
}

// The tour played in the game: the hero ends in the park, and back at the visitor centre the
// tour sign stands far above the yard with a number in its y cell and Elio is gone.
TEST_F(ParkScenes, AfterTheTourTheYardIsEmpty) {
    Run({"LOADSCENE_17", "POSITION_675_382", "SCRIPTHOTSPOTACTIVE_128_TRUE", "SCRIPTOBJECTSHOW_17_12"});
    {
        testsupport::CapturedWarnings warnings;
        Run({"PROC_BESUCHERZENTRUMVERLASSEN"});
        for (int wait = 0; wait < 5 && !(Idle() && !rm::SceneLoading); ++wait)
            Run({});
        for (const std::string& w : warnings.Lines())
            ADD_FAILURE() << w;
    }
    ASSERT_TRUE(Idle());
    EXPECT_EQ(rm::CurrentScene, 14 - 1);
    EXPECT_NEAR(rm::HeroX, 285, 5);
    EXPECT_NEAR(rm::HeroY, 478, 5);
    Run({"LOADSCENE_17"});
    ASSERT_EQ(rm::CurrentScene, 17 - 1);
    EXPECT_EQ(rm::SceneObjects[17].Y, -368);
    EXPECT_EQ(rm::SceneObjects[17].X, 724);
    EXPECT_FALSE(rm::SceneObjects[12].Visible);
    EXPECT_EQ(rm::SceneObjects[2].Y, -1330);
    for (const TQHotSpot& h : rm::HotSpots)
        if (h.Number == 126 || h.Number == 127 || h.Number == 128) {
            EXPECT_FALSE(h.Active) << h.Number;
        }
}

// The fourth proof handed over, then during the farewell a click on her with the secondary
// button, Esc and F10: none of them empties the queue, so the way to the finale, its point on
// the map and the automatic save all come.
TEST_F(ParkScenes, TheFarewellRunsToItsEndWhateverThePlayerPresses) {
    // The automatic save goes to a folder of this test, not to the built game's.
    const std::filesystem::path saves = dir_->Path() / "Saves";
    std::filesystem::remove(saves);
    std::filesystem::create_directory(saves);
    Run({"LOADSCENE_61", "POSITION_275_472", "LOOKDIRECTION_SE"});
    QRiddleDecision::Riddle7 = {true, true, true, true, true, false};
    QGame2Form.LBActionScripts.Add("SCRIPTRIDDLEDECISION_7_7");
    for (int frame = 0; frame < 50 && QGame2Form.LBActionScripts.Count() < 90; ++frame)
        Step();
    ASSERT_GE(QGame2Form.LBActionScripts.Count(), 90) << "the delivery and the farewell were not queued";
    // Until the farewell's first lines have run.
    for (int frame = 0; frame < 4000 && QGame2Form.LBActionScripts.Count() > 55; ++frame)
        Step();
    ASSERT_LE(QGame2Form.LBActionScripts.Count(), 55);
    ASSERT_GT(QGame2Form.LBActionScripts.Count(), 10) << "the farewell ended before the input came";
    auto* window = dynamic_cast<plat::HeadlessWindow*>(&gfxDisplay::GameWindow());
    ASSERT_NE(window, nullptr);
    window->SetPointer({430, 400});
    QGame2Form.MyMouseMove();
    Step();
    QGame2Form.MyMouseDown(1);
    Step();
    QGame2Form.MyClick(1);
    QGame2Form.MyMouseUp(1);
    Step();
    for (plat::Key key : {plat::Key::Escape, plat::Key::F10}) {
        QGame2Form.FormKeyDown(key);
        QGame2Form.FormKeyUp(key);
        Step();
    }
    for (int wait = 0; wait < 3 && !Idle(); ++wait)
        Run({});
    ASSERT_TRUE(Idle());
    EXPECT_EQ(rm::CurrentScene, 61 - 1);
    EXPECT_TRUE(rm::SceneObjects[16].Visible);
    int row = -1;
    TStorageForm::GetSGWert(StorageForm.SGQHotspot, 0, "244", 6, row);
    ASSERT_GE(row, 0);
    EXPECT_EQ(StorageForm.SGQHotspot.Cell(6, row), "TRUE");
    EXPECT_TRUE(std::filesystem::exists(saves / "Save0.svx"));
    EXPECT_EQ(rm::EffectiveHalt, 0);
}

} // namespace
