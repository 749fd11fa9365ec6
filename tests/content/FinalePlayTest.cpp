// The end sequence played in the game itself (headless, software back end, the built game
// folder): from the viewpoint through the restaurant and the close-ups to the credits, every
// wait of the sequence comes to its end, the story ends finished in config.ini, and a frame of
// the restaurant and of the close-ups is kept in the build folder (finale-scenes/).
#include "content/QContent.h"
#include "engine/gfxWrapper.h"
#include "plat/image.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

class FinalePlay : public testsupport::RunningGameTest {};

TEST_F(FinalePlay, FromTheViewpointToTheCreditsWithTheStoryFinished) {
    InstallGameContent();
    global::GameConfig.Final = false;
    const std::string out = std::string(ZORVANDEL_BINARY_DIR) + "/finale-scenes/";
    std::filesystem::create_directories(out);
    QGame2Form.LBActionScripts.Add("PROC_FINALE");
    std::vector<int> scenes;
    int framesInScene = 0;
    // Twenty minutes of game time at most, in frames of a tenth of a second.
    for (int frame = 0; frame < 12000; ++frame) {
        MessageLoop().Step();
        clock_.Advance(100);
        const int scene = rm::CurrentScene + 1;
        if (rm::SceneLoading) continue;
        if (scenes.empty() || scenes.back() != scene) {
            scenes.push_back(scene);
            framesInScene = 0;
        }
        // A moment into the restaurant and the close-ups, with persons speaking.
        if (++framesInScene == 200 && (scene == 72 || scene == 73)) {
            EXPECT_TRUE(
                plat::SavePng(out + "scene" + std::to_string(scene) + ".png", gfxWrapper::SoftwareFrame()));
        }
        if (scene == 49 && framesInScene > 10) break;
    }
    EXPECT_EQ(scenes, (std::vector<int>{1, 71, 74, 72, 75, 73, 49}));
    EXPECT_TRUE(global::GameConfig.Final);
    std::ifstream config(dir_->Str() + "config.ini");
    std::stringstream text;
    text << config.rdbuf();
    EXPECT_NE(text.str().find("FINAL=TRUE"), std::string::npos) << text.str();
    // The credits run with their pictures; the first fades in after four seconds.
    EXPECT_NE(std::find(QGame2Form.LBActionScripts.Items.begin(), QGame2Form.LBActionScripts.Items.end(),
                        "SLEEP_6000000"),
              QGame2Form.LBActionScripts.Items.end());
    global::GameConfig.Final = false;
}

} // namespace
