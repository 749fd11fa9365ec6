/*
 * Checks how the rm globals behave on reset, halt, script logging and texture slot creation; the
 * state is shared, so each test first sets or creates what it reads.
 */
#include "engine/rm.h"

#include <gtest/gtest.h>

namespace {

TEST(Rm, ResetGameFlagsLeavesOnlyFlag54) {
    rm::GameFlags.fill(true);
    rm::ResetGameFlags();
    for (int i = 0; i < rm::GameFlagCount; ++i) EXPECT_EQ(rm::GameFlags[i], i == 54) << i;
}

TEST(Rm, EffectiveHaltIsTheHigherOfTheTwo) {
    const struct {
        int SceneChange, Script, Expected;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {1, 2, 2}, {2, 0, 2}, {2, 1, 2}, {1, 1, 1}};
    for (const auto& c : cases) {
        rm::SceneChangeHalt = c.SceneChange;
        rm::ScriptHalt = c.Script;
        rm::UpdateHaltState();
        EXPECT_EQ(rm::EffectiveHalt, c.Expected) << c.SceneChange << "," << c.Script;
    }
}

TEST(Rm, ScriptLogTakesScriptLinesOnceInARow) {
    rm::CreateScriptStateList();
    // Only lines that begin with upper-case SCRIPT are kept, and a line is dropped when it equals
    // the last one kept. The second line goes as a repeat, while the later hot spot line stays
    // because SCRIPT was logged in between.
    const char* executed[] = {"SCRIPTADDHOTSPOTCLICK_1_2_3", "SCRIPTADDHOTSPOTCLICK_1_2_3", "WALKTO_10_20",
                              "SCRIP",  "script_lower", "SCRIPT", "SCRIPTADDHOTSPOTCLICK_1_2_3", "SCRIPT"};
    for (const char* line : executed) rm::LogScriptLine(line);
    const TStringList expected{"SCRIPTADDHOTSPOTCLICK_1_2_3", "SCRIPT", "SCRIPTADDHOTSPOTCLICK_1_2_3", "SCRIPT"};
    EXPECT_EQ(rm::ScriptStateList, expected);
}

TEST(Rm, CreatedSlotsAreFreeAndEmpty) {
    rm::CreateLMPs();
    ASSERT_EQ(rm::TextureSlots.size(), 1001u);
    for (const auto& slot : rm::TextureSlots) {
        EXPECT_EQ(slot.Id, -1);
        EXPECT_TRUE(slot.Bitmap().Empty());
    }
}

} // namespace
