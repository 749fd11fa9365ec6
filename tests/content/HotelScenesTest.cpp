// The hotel's scenes in the game itself: the game started headless on the software back end
// from the built game folder, each scene loaded the way a script loads it, the hero walked
// through the engine's own path finder to every point the scripts and the game code send him
// to, and a frame of each scene with the hero standing in it kept as a picture in the build
// folder (hotel-scenes/sceneN.png) for a person to look at.
#include "engine/gfxWrapper.h"
#include "plat/image.h"
#include "support/RunningGame.h"
#include "support/ScriptTargets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class HotelScenes : public testsupport::RunningGameTest {};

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
        {
            testsupport::CapturedWarnings warnings;
            Run({"LOADSCENE_" + std::to_string(scene)});
            for (const std::string& w : warnings.Lines())
                ADD_FAILURE() << w;
        }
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
