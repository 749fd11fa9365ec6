// The four proofs found and delivered in an order other than the walkthrough's, played through
// the real game with the walkthrough's steps, from a state set up as the chapters before leave
// it: the money, the chess photo, the switched-off device and the water bottle in the bar; the
// geyser holes, the souvenir stand, the museum and the salt works on the map; the way from the
// hotel to the map open; Lorena met in the hut, which the map's point in the park leads to.
#include "Proofs.h"

#include "content/QRiddleDecisionPark.h"
#include "engine/qgame2.h"

#include <gtest/gtest.h>

namespace walkthrough {
namespace {

TStep Start() {
    for (const char* line :
         {"ITEMBRIGHTNESS_2_255", "ITEMBRIGHTNESS_4_255", "ITEMBRIGHTNESS_23_255", "ITEMBRIGHTNESS_27_255",
          "SCRIPTRIDDLEDECISION_3_1", "SCRIPTHOTSPOTACTIVE_83_TRUE", "SCRIPTHOTSPOTACTIVE_85_TRUE",
          "SCRIPTHOTSPOTACTIVE_86_TRUE", "SCRIPTHOTSPOTACTIVE_90_TRUE", "SCRIPTHOTSPOTACTIVE_11_TRUE",
          "SCRIPTHOTSPOTACTIVE_160_TRUE", "SCRIPTHOTSPOTTEXT_11_Lorenas Versteck", "SCRIPTDELETEHOTSPOTCLICK_11",
          "SCRIPTADDHOTSPOTCLICK_11_LOADSCENE_61", "SCRIPTADDHOTSPOTCLICK_11_LOOKDIRECTION_E",
          "SCRIPTADDHOTSPOTCLICK_11_POSITION_5_478", "SCRIPTADDHOTSPOTCLICK_11_WALKTO_75_478", "LOADSCENE_10",
          "POSITION_400_-1000"})
        QGame2Form.LBActionScripts.Add(line);
    QRiddleDecision::Riddle7.Entered = true;
    QRiddleDecision::Riddle7.Met = true;
    return {"(the state after the hut's first meeting)", {Wait()}, {InScene(10), HasItems({2, 4, 23, 27})}};
}

// The cylinder, the salt analysis and the diskette, each answered by her list of topics, and
// the farewell after the lava stone.
std::vector<TStep> TheStoneDeliveredLast() {
    return {
        {"(to the hut)", {Click(11)}, {InScene(61)}},
        {"(the cylinder delivered first)",
         {Item(24, 167), Choose(1129)},
         {SceneObjectVisible(61, 16, true), LacksItems({24}), HotSpotActive(244, false)}},
        {"(the salt analysis delivered)",
         {Item(26, 167), Choose(1129)},
         {SceneObjectVisible(61, 15, true), LacksItems({26}), HotSpotActive(244, false)}},
        {"(the diskette delivered)",
         {Item(22, 167), Choose(1129)},
         {SceneObjectVisible(61, 14, true), LacksItems({22}), HotSpotActive(244, false)}},
        {"(the lava stone delivered last, the farewell)",
         {Item(21, 167), Wait()},
         {InScene(61), SceneObjectVisible(61, 12, true), ObjectVisible(12, true), LacksItems({21}),
          HotSpotActive(244, true), SceneObjectVisible(10, 12, true), FileWritten("Saves/Save0.svx")}},
        {"(back to the map)", {Click(98), Click(104)}, {InScene(10)}},
    };
}

TEST(WalkthroughProofs, InAnotherOrder) {
    TPlayer player("SIMPLE");
    ASSERT_EQ(player.StartError(), "");
    std::vector<TStep> steps = {Start()};
    for (const auto part : {&TheSaltAnalysis, &TheDiskette, &TheLavaStone, &TheCylinder, &TheStoneDeliveredLast})
        for (TStep& step : part())
            steps.push_back(std::move(step));
    for (const TStep& step : steps) {
        const std::string failure = player.Play(step);
        ASSERT_EQ(failure, "") << "after " << player.Frames() << " frames";
    }
}

} // namespace
} // namespace walkthrough
