// Chapter 3 of the walkthrough: from the map to the visitor centre, Elio at the info desk, the
// water bottle, the jeep tour into the park, the hut and the first meeting with "Lorena", and
// back to the map, which now shows the museum, the olivine beach and the salt works.
#include "Chapters.h"

namespace walkthrough {

namespace {

// What the hero says when he first comes up the path to the hut.
const std::string ArrivalRemark = "Eine alte Schutzhütte. Hier draußen? Ein gutes Versteck.";

} // namespace

std::vector<TStep> Chapter3() {
    return {
        {"16 (the visitor centre on the map)", {Click(82)}, {InScene(17)}},
        {"16 (the info desk)", {Click(47)}, {InScene(23)}},
        {"17 (Elio's first talk; asking about Lorena's water samples)",
         {Use(138), Choose(1051)},
         {InScene(23), InConversation(false), RowAvailable(176, true), HotSpotText(138, "Elio")}},
        {"18 (Elio's news: the geyser holes on the map)",
         {Use(138)},
         {InConversation(true), HotSpotActive(83, true), SceneObjectVisible(10, 10, true)}},
        {"18 (booking the tour)",
         {Choose(176)},
         {InScene(23), InConversation(false), HotSpotActive(138, false), HotSpotActive(128, true),
          SceneObjectVisible(17, 12, true)}},
        {"19 (a water bottle)", {Use(56)}, {HasItems({27})}},
        {"20 (the tour)",
         {Click(57), Use(128), Choose(1080), Wait()},
         {PassedThrough({23, 17, 53, 14}), InScene(14), HeroAt(285, 478, "SW"), HotSpotActive(11, true),
          HotSpotActive(126, false), HotSpotActive(127, false), HotSpotActive(128, false),
          SceneObjectOffScreen(17, 2), SceneObjectOffScreen(17, 3), SceneObjectOffScreen(17, 4),
          SceneObjectOffScreen(17, 5), SceneObjectOffScreen(17, 6), SceneObjectOffScreen(17, 7),
          SceneObjectOffScreen(17, 10), SceneObjectOffScreen(17, 17), SceneObjectVisible(17, 12, false)}},
        {"21 (the path into the lava field: the hut)",
         {Click(157)},
         {InScene(62), Said(ArrivalRemark, 1)}},
        {"21 (back to the park and up again: no second remark)",
         {Click(102), Click(157)},
         {PassedThrough({62, 14, 62}), Said(ArrivalRemark, 0)}},
        {"22 (the first meeting)",
         {Click(99)},
         {InScene(61), InConversation(true), HotSpotActive(85, true), HotSpotActive(86, true),
          HotSpotActive(90, true), SceneObjectVisible(10, 5, true), SceneObjectVisible(10, 7, true),
          SceneObjectVisible(10, 8, true), HotSpotText(11, "Lorenas Versteck"), HotSpotLine(11, "CLICK", "LOADSCENE_61"),
          HotSpotActive(160, true),
          HotSpotLines(99, "CLICK",
                       {"WALKTO_590_425", "LOADSCENE_61", "LOOKDIRECTION_E", "POSITION_5_478", "WALKTO_75_478"})}},
        {"22 (on the way)", {Choose(1129)}, {InScene(61), InConversation(false)}},
        {"23 (out of the hut)", {Click(98)}, {InScene(62)}},
        {"23 (to the map)", {Click(104)}, {InScene(10)}},
    };
}

} // namespace walkthrough
