// The scenes of the museum and the salt works in the game itself: the game started headless
// on the software back end, each scene loaded the way a script loads it, the hero walked by
// the engine's own path finder to every point the scripts and the game code send him to, and a
// frame of each scene with the hero standing in it kept in proof-scenes/ in the build folder.
#include "engine/gfxWrapper.h"
#include "plat/image.h"
#include "support/RunningGame.h"
#include "support/ScriptTargets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

class ProofScenes : public testsupport::RunningGameTest {
protected:
    void Picture(const std::string& name) {
        const std::string out = std::string(ZORVANDEL_BINARY_DIR) + "/proof-scenes/";
        std::filesystem::create_directories(out);
        for (int frame = 0; frame < 30; ++frame)
            Step();
        const plat::Image& frame = gfxWrapper::SoftwareFrame();
        ASSERT_FALSE(frame.Empty());
        EXPECT_TRUE(plat::SavePng(out + name + ".png", frame));
    }
};

TEST_F(ProofScenes, TheHeroWalksToEveryPointAndEachSceneIsPictured) {
    ASSERT_EQ(rm::LoadingStep, 7) << "the game did not start";
    const std::vector<int> scenes = {33, 35, 37, 38, 40, 41};
    auto points =
        testsupport::ScriptWalkTargets(std::string(ZORVANDEL_SOURCE_DIR) + "/content/data/zorvandel.qpr", scenes);
    // Where the game code itself puts him: the end of the lure, the computer, the way through
    // the gate, the bar's three thrusts and the way over the dyke.
    const std::pair<int, testsupport::ScriptPoint> code[] = {
        {33, {577, 393, "after the lure"}}, {35, {204, 409, "at the computer"}},
        {38, {791, 394, "through the gate"}}, {38, {658, 389, "into the yard"}},
        {40, {476, 333, "first thrust"}},    {40, {436, 333, "second thrust"}},
        {40, {396, 333, "third thrust"}},    {40, {385, 333, "at the dyke"}},
        {40, {373, 258, "on the dyke path"}}, {41, {791, 352, "over the dyke"}},
        {41, {680, 352, "into the pans"}},
    };
    for (const auto& [scene, point] : code)
        points[scene].push_back(point);
    // Where he stands for the picture: in front of what the scene is about.
    const std::map<int, std::pair<int, int>> portrait = {{33, {577, 393}}, {35, {204, 409}}, {37, {309, 426}},
                                                         {38, {690, 385}}, {40, {500, 350}}, {41, {28, 322}}};
    for (int scene : scenes) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        LoadSceneCleanly(scene);
        WalkToEachPoint(scene, points[scene]);
        const auto [x, y] = portrait.at(scene);
        Run({"WALKTO_" + std::to_string(x) + "_" + std::to_string(y), "LOOKDIRECTION_S"});
        Picture("scene" + std::to_string(scene));
    }

    // The lure's two pictures, shown as the fade shows them.
    for (int scene : {69, 70}) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        Run({"LOADSCENE_" + std::to_string(scene), "HIDEPLAYER_", "OBJECTSHOW_1", "OBJECTBRIGHTNESS_1_255"});
        ASSERT_EQ(rm::CurrentScene, scene - 1);
        Picture("scene" + std::to_string(scene));
    }
    Run({"SHOWPLAYER_"});

    // The attendant turned to the hero, and the gate half open with the hero shoving it.
    Run({"LOADSCENE_35", "POSITION_450_420", "LOOKDIRECTION_N", "STARTBLOCK_", "OBJECTHIDE_1", "OBJECTSHOW_4",
         "ENDBLOCK_"});
    Picture("scene35-talking");
    Run({"LOADSCENE_37", "POSITION_309_426", "STARTBLOCK_", "OBJECTHIDE_4", "OBJECTSHOW_7", "ENDBLOCK_"});
    Picture("scene37-open");
}

} // namespace
