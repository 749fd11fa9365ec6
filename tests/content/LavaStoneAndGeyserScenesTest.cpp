// The scenes of the lava stone and the geyser proofs in the game itself: each scene loaded the
// way a script loads it, the hero walked through the engine's own path finder to every point
// the scripts, the arrivals and the riddles send him to, and a frame of each scene with the
// hero standing in it kept in the build folder (proof-scenes/sceneN.png) to look at.
#include "engine/gfxWrapper.h"
#include "plat/image.h"
#include "support/RunningGame.h"
#include "support/ScriptTargets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class LavaStoneAndGeyserScenes : public testsupport::RunningGameTest {};

TEST_F(LavaStoneAndGeyserScenes, TheHeroWalksToEveryPointAndEachSceneIsPictured) {
    ASSERT_EQ(rm::LoadingStep, 7) << "the game did not start";
    const std::vector<int> scenes = {24, 26, 27, 28, 29, 31};
    auto points =
        testsupport::ScriptWalkTargets(std::string(ZORVANDEL_SOURCE_DIR) + "/content/data/zorvandel.qpr", scenes);
    // Arrivals from the map and the points the stone exchange and the geyser riddle walk to.
    const std::pair<int, testsupport::ScriptPoint> code[] = {
        {24, {5, 450, "from the map"}},      {24, {150, 450, "from the map, walked in"}},
        {24, {125, 331, "at the lava heap"}}, {24, {586, 365, "before the seller"}},
        {31, {400, 555, "from the map"}},    {31, {420, 480, "from the map, walked in"}},
        {31, {309, 389, "pouring, hole 1"}}, {31, {426, 353, "pouring, hole 2"}},
        {31, {597, 364, "pouring, hole 3"}}, {31, {311, 373, "stepping back, hole 1"}},
        {31, {426, 335, "stepping back, hole 2"}}, {31, {595, 347, "stepping back, hole 3"}},
    };
    for (const auto& [scene, point] : code)
        points[scene].push_back(point);
    // Where he stands for the picture: beside what the scene is about.
    const std::map<int, std::pair<int, int>> portrait = {{24, {586, 365}}, {26, {349, 471}}, {27, {304, 366}},
                                                         {28, {482, 391}}, {29, {499, 344}}, {31, {426, 355}}};
    const std::string out = std::string(ZORVANDEL_BINARY_DIR) + "/proof-scenes/";
    std::filesystem::create_directories(out);
    for (int scene : scenes) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        LoadSceneCleanly(scene);
        // The cliff path's far end is the smallest he gets.
        WalkToEachPoint(scene, points[scene], 30);
        const auto [x, y] = portrait.at(scene);
        Run({"WALKTO_" + std::to_string(x) + "_" + std::to_string(y), "LOOKDIRECTION_S"});
        Steps(30);
        const plat::Image& frame = gfxWrapper::SoftwareFrame();
        ASSERT_FALSE(frame.Empty());
        EXPECT_TRUE(plat::SavePng(out + "scene" + std::to_string(scene) + ".png", frame));
    }

    // The seller turned to the hero, speaking; the hero crouching at the lava heap.
    Run({"LOADSCENE_24", "POSITION_586_365", "LOOKDIRECTION_SE", "STARTBLOCK_", "OBJECTSHOW_24", "ENDBLOCK_"});
    Steps(30);
    EXPECT_TRUE(plat::SavePng(out + "scene24-seller.png", gfxWrapper::SoftwareFrame()));
    Run({"POSITION_125_331", "STARTBLOCK_", "HIDEPLAYER_", "OBJECTSHOW_31", "ENDBLOCK_"});
    Steps(30);
    EXPECT_TRUE(plat::SavePng(out + "scene24-heap.png", gfxWrapper::SoftwareFrame()));
    Run({"SHOWPLAYER_"});

    // The geyser: the column over the first hole with the cylinder riding in it, the cylinder
    // already lying in the sinter, the hero pouring at the second hole.
    Run({"LOADSCENE_31", "POSITION_426_353", "STARTBLOCK_", "HIDEPLAYER_", "OBJECTSHOW_11", "OBJECTSHOW_4",
         "OBJECTSHOW_5", "OBJECTSHOW_6", "ENDBLOCK_"});
    Steps(20);
    EXPECT_TRUE(plat::SavePng(out + "scene31-geyser.png", gfxWrapper::SoftwareFrame()));
    Run({"SHOWPLAYER_"});
}

} // namespace
