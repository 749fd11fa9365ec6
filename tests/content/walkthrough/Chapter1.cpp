// Chapter 1 of the walkthrough: from "Neues Spiel" through the prologue and the hotel to the
// map, which opens the lighthouse.
#include "Chapters.h"

namespace walkthrough {

std::vector<TStep> Chapter1() {
    return {
        {"1 (Neues Spiel, the prologue)",
         {Click(87).Skipping({44, 48, 45, 46})},
         {InScene(1), HeroAt(409, 520, "SE"), HasItems({0, 1}), HotSpotActive(55, true), HotSpotActive(88, true)}},
        {"2 (the envelope)",
         {ItemLook(1)},
         {HasItems({2, 3}), LacksItems({1}), RowAvailable(6, true), RowAvailable(115, false)}},
    };
}

} // namespace walkthrough
