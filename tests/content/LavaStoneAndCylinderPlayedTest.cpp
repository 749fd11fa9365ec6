// The lava stone and the cylinder played in the running game: the riddles' sequences run
// through the real interpreter (walks, halts, the stand-ins waited for) in the real scenes,
// and leave the world as the next step of the story needs it.
#include "content/QContent.h"
#include "content/QRiddleDecision24to39.h"
#include "engine/QActionScripts.h"
#include "engine/QItems.h"
#include "engine/gfxDisplay.h"
#include "engine/qgame2.h"
#include "plat/gfx.h"
#include "engine/storage.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class LavaStoneAndCylinder : public testsupport::RunningGameTest {
protected:
    void SetUp() override { InstallGameContent(); }
    void TearDown() override { QActionScripts::SetContentHooks({}); }
    static bool InInventory(int item) { return rm::Items.ItemList[static_cast<size_t>(item)].InInventory; }
    static std::string HotSpotActive(int hotSpot) { return StorageForm.SGQHotspot.Cell(6, hotSpot - 1); }
};

TEST_F(LavaStoneAndCylinder, TwelveOlivinesGatheredAndTenTradedForTheLavaStone) {
    ASSERT_EQ(rm::LoadingStep, 7) << "the game did not start";
    Run({"SCRIPTRIDDLEDECISION_24_0", "LOADSCENE_24", "POSITION_586_365", "SCRIPTRIDDLEDECISION_24_1"});
    ASSERT_TRUE(QRiddleDecision::Riddle24.TaskGiven);
    // Scene, where he arrives, and the stones' events with their hot spots.
    const struct {
        int Scene;
        const char* Arrival;
        int Events[3], HotSpots[3];
    } places[] = {
        {26, "POSITION_680_470", {7, 8, 9}, {191, 192, 190}},
        {27, "POSITION_400_480", {10, 11, 12}, {194, 195, 197}},
        {28, "POSITION_120_460", {13, 14, 15}, {198, 200, 202}},
        {29, "POSITION_499_480", {16, 17, 18}, {203, 204, 207}},
    };
    for (const auto& place : places) {
        SCOPED_TRACE("scene " + std::to_string(place.Scene));
        Run({"LOADSCENE_" + std::to_string(place.Scene), place.Arrival});
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE("event " + std::to_string(place.Events[k]));
            Run({"SCRIPTRIDDLEDECISION_24_" + std::to_string(place.Events[k])});
            EXPECT_TRUE(InInventory(place.Events[k]));
            EXPECT_EQ(HotSpotActive(place.HotSpots[k]), "FALSE");
            EXPECT_EQ(rm::ScriptHalt, 0) << "the pick-up releases its halt";
        }
    }
    EXPECT_EQ(QRiddleDecision::Riddle24.Stones, 12);

    Run({"LOADSCENE_24", "POSITION_586_365", "PROC_STEINETAUSCHEN"});
    for (int item = 7; item <= 16; ++item)
        EXPECT_FALSE(InInventory(item)) << item;
    EXPECT_TRUE(InInventory(17));
    EXPECT_TRUE(InInventory(18));
    EXPECT_TRUE(InInventory(21)) << "the lava stone";
    EXPECT_TRUE(QRiddleDecision::Riddle24.Done);
    EXPECT_TRUE(rm::SceneObjects[22].Visible) << "the seller stands again";
    EXPECT_NEAR(rm::HeroX, 586, 5);
    EXPECT_NEAR(rm::HeroY, 365, 5);
    EXPECT_EQ(rm::ScriptHalt, 0);
}

// A click on the floor while the hero walks to an olivine drops the pick-up before anything of
// it has happened: the stone stays where it lies, uncounted, and can be taken later.
TEST_F(LavaStoneAndCylinder, AClickDuringThePickUpWalkTakesNoStone) {
    ASSERT_EQ(rm::LoadingStep, 7) << "the game did not start";
    Run({"SCRIPTRIDDLEDECISION_24_0", "LOADSCENE_26", "POSITION_680_470"});
    auto* window = dynamic_cast<plat::HeadlessWindow*>(&gfxDisplay::GameWindow());
    ASSERT_NE(window, nullptr);
    QGame2Form.LBActionScripts.Add("SCRIPTRIDDLEDECISION_24_7");
    Steps(20);
    ASSERT_LT(rm::HeroX, 670) << "he is on his way to the stone";
    ASSERT_GT(rm::HeroX, 360);
    window->SetPointer({600, 520});
    QGame2Form.MyMouseMove();
    Step();
    QGame2Form.MyMouseDown(0);
    Step();
    QGame2Form.MyClick(0);
    QGame2Form.MyMouseUp(0);
    Run({});
    EXPECT_NEAR(rm::HeroX, 600, 5) << "he walked where the player clicked";
    EXPECT_FALSE(InInventory(7));
    EXPECT_EQ(QRiddleDecision::Riddle24.Stones, 0);
    EXPECT_EQ(HotSpotActive(191), "TRUE");
    EXPECT_EQ(rm::ScriptHalt, 0);

    Run({"SCRIPTRIDDLEDECISION_24_7"});
    EXPECT_TRUE(InInventory(7));
    EXPECT_EQ(QRiddleDecision::Riddle24.Stones, 1);
}

TEST_F(LavaStoneAndCylinder, TheThirdHoleUsedSpitsOutTheCylinder) {
    ASSERT_EQ(rm::LoadingStep, 7) << "the game did not start";
    Run({"SCRIPTRIDDLEDECISION_31_0", "LOADSCENE_31", "POSITION_420_480"});
    // A look into hole 2, water into hole 1: nothing; the third hole holds the cylinder.
    Run({"SCRIPTRIDDLEDECISION_31_2"});
    Run({"SCRIPTRIDDLEDECISION_31_4"});
    EXPECT_FALSE(QRiddleDecision::Riddle31.CylinderFound);
    EXPECT_EQ(HotSpotActive(211), "FALSE");
    Run({"SCRIPTRIDDLEDECISION_31_6"});
    EXPECT_TRUE(QRiddleDecision::Riddle31.CylinderFound);
    EXPECT_EQ(HotSpotActive(211), "TRUE");
    EXPECT_TRUE(rm::SceneObjects[4].Visible) << "the cylinder lies in the sinter";
    EXPECT_FALSE(rm::SceneObjects[5].Visible) << "the column hides itself";
    EXPECT_EQ(rm::ScriptHalt, 0);

    // The cylinder picked up by its hot spot's talk lines.
    QGame2Form.LBActionScripts.Clear();
    for (int row = 0; row < StorageForm.SGQActionList.RowCount(); ++row)
        if (StorageForm.SGQActionList.Cell(0, row) == "HOTSPOT" && StorageForm.SGQActionList.Cell(1, row) == "211" &&
            StorageForm.SGQActionList.Cell(2, row) == "REDEN")
            QGame2Form.LBActionScripts.Add(StorageForm.SGQActionList.Cell(3, row));
    Run({});
    EXPECT_TRUE(InInventory(24)) << "the sample cylinder";
    EXPECT_FALSE(rm::SceneObjects[4].Visible);
    EXPECT_EQ(HotSpotActive(211), "FALSE");
}

} // namespace
