// The fight played in the running game without a key pressed: every wait of the confrontation,
// the blow, the dazed picture and the waking up comes to its end on its own (the walkthrough
// skips these parts with Esc), and the hero stands on the coastal path with the fight won.
#include "content/QContent.h"
#include "engine/QActionScripts.h"
#include "plat/strings.h"
#include "plat/textfile.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class FightPlayed : public testsupport::RunningGameTest {
protected:
    void SetUp() override { InstallGameContent(); }
    void TearDown() override { QActionScripts::SetContentHooks({}); }
};

TEST_F(FightPlayed, FromHerLastAnswerToTheCoastalPathWithoutAKey) {
    ASSERT_EQ(rm::LoadingStep, 7) << "the game did not start";
    LoadSceneCleanly(13);
    // What the conversation's last row runs once she has answered.
    const auto lines = plat::ReadLines(std::string(ZORVANDEL_SOURCE_DIR) + "/content/data/dialog/QDialog.csv");
    ASSERT_TRUE(lines);
    const auto row = std::find_if(lines->begin(), lines->end(), [](const std::string& l) { return l.rfind("1153;", 0) == 0; });
    ASSERT_NE(row, lines->end());
    const std::vector<std::string> cells = plat::Split(*row, ';');
    ASSERT_GT(cells.size(), 10u);
    std::string script = cells[10];
    for (size_t at; (at = script.find("§§")) != std::string::npos;) {
        QGame2Form.LBActionScripts.Add(script.substr(0, at));
        script.erase(0, at + std::string("§§").size());
    }
    QGame2Form.LBActionScripts.Add(script);
    std::vector<int> scenes;
    // Ten minutes of game time at most, in frames of 40 ms.
    for (int frame = 0; frame < 15000; ++frame) {
        MessageLoop().Step();
        clock_.Advance(40);
        if (rm::SceneLoading) continue;
        const int scene = rm::CurrentScene + 1;
        if (scenes.empty() || scenes.back() != scene) scenes.push_back(scene);
        if (scene == 11 && Idle()) break;
    }
    EXPECT_EQ(scenes, (std::vector<int>{13, 66, 67, 68, 11}));
    EXPECT_TRUE(rm::Riddle11.Fought);
    EXPECT_TRUE(Idle());
    EXPECT_EQ(rm::ScriptHalt, 0) << "the input is open again";
    EXPECT_NEAR(rm::HeroX, 134, 5);
    EXPECT_NEAR(rm::HeroY, 469, 5);
}

} // namespace
