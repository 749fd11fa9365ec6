// Chapter 4 of the walkthrough: the four proofs (the cylinder from the geyser, the lava stone
// for ten olivines, the diskette from the museum's archive, the salt analysis), each delivered
// to Lorena in the hut, her farewell, and back to the map, which now shows the way to the finale.
#include "Chapters.h"
#include "Proofs.h"

#include "engine/QItems.h"
#include "engine/rm.h"

namespace walkthrough {

namespace {

// The switched-off measuring device shown to Lorena sends the hero to Tjark: its use entry on
// her hot spot, which the first salt sample arms.
TCheck DeviceShowableToLorena() {
    // The lambda looks at the item table when the check runs, after the step's actions, not when
    // the step list is built. It returns an empty string when the entry holds the expected script,
    // and otherwise the text that the failure message shows.
    return That("item 23's entry on hot spot 167 armed", [] {
        // The first entry for hot spot 167 decides, since both branches return from inside the
        // loop. The script name is compared as a whole, so an entry that exists but runs another
        // script fails and names that script.
        for (const TUsable_HotSpot& use : rm::Items.ItemList[23].UsableHotSpots)
            if (use.HotSpotNr == 167)
                return use.Script[1] == "SCRIPTRIDDLEDECISION_7_8" ? std::string()
                                                                   : "its entry runs \"" + use.Script[1] + "\"";
        return std::string("item 23 has no entry for hot spot 167");
    });
}

} // namespace

// Leaves item 24 in the bar, which TheProofsDelivered hands over later. Like the next three parts
// it ends with InScene(10), because the part after it begins with a click made from that scene.
std::vector<TStep> TheCylinder() {
    return {
        {"24 (the geyser holes)",
         {Click(83), Use(180), Use(181), Item(27, 210)},
         {InScene(31), HotSpotActive(211, true), ObjectVisible(4, true)}},
        {"25 (the cylinder)", {Use(211)}, {HasItems({24}), HotSpotActive(211, false)}},
        {"26 (back to the map)", {Click(70)}, {InScene(10)}},
    };
}

// Gathers items 7 to 16 in four steps of three, three, three and one, ten in all, before the
// exchange. Item(7, 182) holds out a single olivine, yet the check wants all ten gone and item 21
// in their place, so a missed olivine shows up here at the latest.
std::vector<TStep> TheLavaStone() {
    return {
        {"27 (the souvenir seller's price)", {Click(85), Use(185)}, {InScene(24)}},
        {"28 (the olivines on the beach)", {Click(60), Use(191), Use(192), Use(190)}, {InScene(26), HasItems({7, 8, 9})}},
        {"28 (back to the stand)", {Click(65)}, {InScene(24)}},
        {"29 (the olivines of the lava field)",
         {Click(61), Use(194), Use(195), Use(197)},
         {InScene(27), HasItems({10, 11, 12})}},
        {"29 (back to the stand)", {Click(66)}, {InScene(24)}},
        {"30 (the olivines of the crater rim)",
         {Click(62), Use(198), Use(200), Use(202)},
         {InScene(28), HasItems({13, 14, 15})}},
        {"30 (the tenth olivine on the cliff path)",
         {Click(68), Use(203)},
         {InScene(29), HasItems({16}), RowAvailable(212, true)}},
        {"30 (back to the stand)", {Click(69), Click(67)}, {PassedThrough({29, 28, 24}), InScene(24)}},
        {"31 (the exchange)",
         {Item(7, 182)},
         {InScene(24), LacksItems({7, 8, 9, 10, 11, 12, 13, 14, 15, 16}), HasItems({21})}},
        {"32 (back to the map)", {Click(63)}, {InScene(10)}},
    };
}

// PassedThrough lists begin with the scene the step starts in, hence the leading 10. Scene 33
// stands there twice because a return to a scene is recorded again. The checks on scene 35 read
// the stored object table, so they work while the hero is still in scene 33.
std::vector<TStep> TheDiskette() {
    return {
        {"33 (the lure)",
         {Click(86), Item(2, 170)},
         {PassedThrough({10, 33, 69, 35, 70, 33}), InScene(33), HeroAt(577, 393, "NW"), HasItems({36}),
          LacksItems({2}), HotSpotActive(172, false), SceneObjectAt(35, 1, -999, -999)}},
        {"34 (the diskette)", {Click(72), Use(174)}, {InScene(35), HasItems({22})}},
        {"35 (back to the map)", {Click(77), Click(73)}, {PassedThrough({35, 33, 10}), InScene(10)}},
    };
}

// The steps form a chain of items: the bar 28 and the sample 29 come first, the sample makes row
// 198 available, choosing that row turns item 23 into 25, and item 25 used on hot spot 233 yields
// 26. Moving a step breaks those after it, for instance Choose(198) fails while the row is not
// listed.
std::vector<TStep> TheSaltAnalysis() {
    return {
        {"36 (the gate)",
         {Click(90), Use(213)},
         {PassedThrough({10, 37, 38}), InScene(38), HeroAt(658, 389, "W"), SceneObjectVisible(37, 4, false),
          SceneObjectVisible(37, 5, false), SceneObjectVisible(37, 7, true), HotSpotLine(217, "CLICK", "LOADSCENE_38")}},
        {"37 (the iron bar)", {Use(80)}, {HasItems({28}), HotSpotActive(80, false), ObjectVisible(15, false)}},
        {"38 (a sample, the device stays dark)",
         {Item(23, 223)},
         {HasItems({29, 23}), RowAvailable(198, true), DeviceShowableToLorena()}},
        {"39 (to the terrace)",
         {Click(81), Click(78), Click(84), Click(13)},
         {PassedThrough({38, 37, 10, 1, 4}), InScene(4)}},
        {"39 (Tjark switches the device on)", {Item(23, 100), Choose(198)}, {HasItems({25}), LacksItems({23})}},
        {"40 (to the wet sand)",
         {Click(106), Click(3), Click(90), Click(217), Click(93)},
         {PassedThrough({4, 1, 10, 37, 38, 40}), InScene(40)}},
        {"41 (the iron bar tests the sand)",
         {Item(28, 225)},
         {InScene(41), HeroAt(680, 352, "W"), HotSpotMenu(225, "NONE"), HotSpotLine(225, "CLICK", "LOADSCENE_41")}},
        {"42 (the yellow salt, then the analysis)",
         {Item(25, 233)},
         {HasItems({26}), LacksItems({25, 34}), RowAvailable(198, false)}},
        {"43 (back to the map)",
         {Click(96), Click(94), Click(81), Click(78)},
         {PassedThrough({41, 40, 38, 37, 10}), InScene(10)}},
    };
}

// Items 21, 22 and 24 are each followed by Choose(1129), and hot spot 244 must stay inactive after
// each. Item 26 comes last and leads into the farewell, after which 244 must be active, since
// Chapter5 begins by clicking it. FileWritten demands a save made during that very step.
std::vector<TStep> TheProofsDelivered() {
    return {
        {"44 (Lorenas Versteck)", {Click(11)}, {InScene(61)}},
        {"45 (the lava stone delivered)",
         {Item(21, 167), Choose(1129)},
         {SceneObjectVisible(61, 12, true), ObjectVisible(12, true), HotSpotActive(244, false), LacksItems({21})}},
        {"46 (the diskette delivered)",
         {Item(22, 167), Choose(1129)},
         {SceneObjectVisible(61, 14, true), ObjectVisible(14, true), HotSpotActive(244, false), LacksItems({22})}},
        {"47 (the cylinder delivered)",
         {Item(24, 167), Choose(1129)},
         {SceneObjectVisible(61, 16, true), ObjectVisible(16, true), HotSpotActive(244, false), LacksItems({24})}},
        {"48 (the salt analysis delivered, the farewell)",
         {Item(26, 167), Wait()},
         {InScene(61), SceneObjectVisible(61, 15, true), ObjectVisible(15, true), LacksItems({26}),
          HotSpotActive(244, true), SceneObjectVisible(10, 12, true), FileWritten("Saves/Save0.svx")}},
        {"49 (back to the map)", {Click(98), Click(104)}, {PassedThrough({61, 62, 10}), InScene(10)}},
    };
}

std::vector<TStep> Chapter4() {
    std::vector<TStep> steps;
    // The order of the list is the order of play. Each part() returns a temporary vector that
    // lives until its inner loop ends, so its steps can be moved out instead of copied.
    for (const auto part : {&TheCylinder, &TheLavaStone, &TheDiskette, &TheSaltAnalysis, &TheProofsDelivered})
        for (TStep& step : part())
            steps.push_back(std::move(step));
    return steps;
}

} // namespace walkthrough
