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
        LoadSceneCleanly(scene);
        WalkToEachPoint(scene, points[scene]);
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

namespace {

// The lighthouse chapter's scenes: the walk points of 11, 12 and 13 and the places the fight
// sends the hero to, then pictures of the workshop with the jeep, the fight with Damian half-way
// on his walk to the hero, and the waking up, kept in lighthouse-scenes/ in the build folder.
TEST_F(HotelScenes, TheLighthouseScenesAreWalkedAndPictured) {
    ASSERT_EQ(rm::LoadingStep, 7) << "the game did not start";
    auto points =
        testsupport::ScriptWalkTargets(std::string(ZORVANDEL_SOURCE_DIR) + "/content/data/zorvandel.qpr", {11, 12, 13});
    const std::pair<int, testsupport::ScriptPoint> code[] = {
        {13, {256, 485, "before the jeep"}},  {66, {790, 480, "out of the door"}}, {66, {700, 480, "on the forecourt"}},
        {66, {450, 480, "before the men"}},   {66, {450, 510, "facing Damian"}},   {68, {420, 505, "lying"}},
        {68, {795, 480, "walking off"}},      {11, {134, 434, "after the fight"}}, {11, {134, 469, "on the path"}},
        {11, {0, 520, "from the map"}},       {11, {200, 520, "from the map, walked in"}},
    };
    for (const auto& [scene, point] : code)
        points[scene].push_back(point);
    const std::string out = std::string(ZORVANDEL_BINARY_DIR) + "/lighthouse-scenes/";
    std::filesystem::create_directories(out);
    auto picture = [&](const std::string& name) {
        const plat::Image& frame = gfxWrapper::SoftwareFrame();
        ASSERT_FALSE(frame.Empty());
        EXPECT_TRUE(plat::SavePng(out + name + ".png", frame));
    };
    for (int scene : {11, 12, 13, 66, 68}) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        Run({"LOADSCENE_" + std::to_string(scene)});
        WalkToEachPoint(scene, points[scene]);
    }

    // The workshop: the hero before the jeep, "Selma" standing beside it after a greeting.
    Run({"LOADSCENE_13", "POSITION_256_485", "LOOKDIRECTION_SE",
         "STARTBLOCK_", "OBJECTHIDE_13", "OBJECTSHOW_33", "OBJECTSHOW_18", "OBJECTSHOW_24", "ENDBLOCK_"});
    for (int frame = 0; frame < 30; ++frame)
        Step();
    picture("scene13");

    // The fight: Damian walks from where he raised his fist to the hero; half-way, the place
    // his head stood at must show no head of its own (his in-between slot is transparent).
    Run({"LOADSCENE_66", "POSITION_450_510", "LOOKDIRECTION_NW"});
    Run({"STARTBLOCK_", "OBJECTHIDE_14", "OBJECTHIDE_15", "OBJECTHIDE_17", "OBJECTHIDE_18", "OBJECTHIDE_20",
         "OBJECTHIDE_21", "OBJECTHIDE_22", "OBJECTHIDE_23", "OBJECTSHOW_33", "OBJECTSHOW_31", "ENDBLOCK_"});
    QGame2Form.LBActionScripts.Add("STARTBLOCK_");
    QGame2Form.LBActionScripts.Add("OBJECTSHOW_26");
    QGame2Form.LBActionScripts.Add("ENDBLOCK_");
    for (int frame = 0; frame < 200 && rm::SceneObjects[26].Y < 317; ++frame)
        Step();
    EXPECT_GT(rm::SceneObjects[26].Y, 300) << "Damian did not walk";
    EXPECT_EQ(rm::SceneObjects[31].AnimRow, rm::SceneObjects[9].AnimRow) << "slot 31 is the empty stand-in";
    picture("scene66-midwalk");

    // Waking up: the hero lying hidden at his place, the woman kneeling behind his head.
    Run({"LOADSCENE_68", "STARTBLOCK_", "HIDEPLAYER_", "POSITION_420_505", "ENDBLOCK_"});
    for (int frame = 0; frame < 30; ++frame)
        Step();
    picture("scene68");
    Run({"STARTBLOCK_", "OBJECTHIDE_9", "OBJECTHIDE_10", "OBJECTHIDE_13", "OBJECTHIDE_20", "OBJECTHIDE_21",
         "OBJECTHIDE_23", "OBJECTSHOW_16", "OBJECTSHOW_17", "SHOWPLAYER_", "LOOKDIRECTION_SW", "ENDBLOCK_"});
    for (int frame = 0; frame < 30; ++frame)
        Step();
    picture("scene68-standing");
    Run({"SHOWPLAYER_"});
}

} // namespace
