// Chapter 2 of the walkthrough: from the map to the lighthouse, "Selma" under the jeep, the
// fight, the waking up and the coastal path, and back to the map, which now shows the visitor
// centre.
#include "Chapters.h"

namespace walkthrough {

std::vector<TStep> Chapter2() {
    return {
        {"13 (the lighthouse on the map)", {Click(10)}, {InScene(13), HotSpotActive(125, true)}},
        {"14 (optional: the chess photo, she names Tjark)",
         {Item(4, 125), Choose(1159)},
         {InScene(13), HotSpotText(125, "Selma"), HotSpotText(100, "Tjark Brodersen"), HasItems({4}),
          RowAvailable(1153, false)}},
        {"14 (optional: the hose for the radiator)", {Item(6, 125), Choose(1159)}, {InScene(13), LacksItems({6})}},
        {"14 (asking about Lorena until she steps outside; the fight)",
         {Use(125), Choose(1151), Choose(1153), Wait().Skipping({66, 67, 68})},
         {InScene(11), HeroAt(134, 469, "S"), HotSpotActive(82, true), SceneObjectVisible(10, 9, true),
          HotSpotActive(125, false), SceneObjectVisible(13, 13, false), SceneObjectVisible(13, 33, true),
          HotSpotLine(38, "CLICK", "LOADSCENE_12"), HotSpotLine(10, "CLICK", "LOADSCENE_11")}},
        {"15 (the parking bay)", {Click(32)}, {InScene(10)}},
    };
}

} // namespace walkthrough
