// Chapter 1 of the walkthrough: from "Neues Spiel" through the prologue and the hotel to the
// map, which opens the lighthouse.
#include "Chapters.h"
#include "content/QRiddleDecision.h"

namespace walkthrough {

// Each step gives a title, the player's actions and the checks made after them. The steps build on
// one another and cannot be reordered: the photo gained as item 4 in the bar is shown on the
// terrace, and the keycard made as item 5 opens the way to room 12 twice. Using 120 first uncovers
// the safe and yields item 23 only on the later visit, after the terrace talk. The last step must
// end in scene 10, because chapter 2 starts there by clicking hot spot 10.
std::vector<TStep> Chapter1() {
    return {
        {"1 (Neues Spiel, the prologue)",
         {Click(87).Skipping({44, 48, 45, 46})},
         {PassedThrough({43, 44, 48, 45, 46, 1}), InScene(1), HeroAt(409, 520, "SE"), HasItems({0, 1}),
          HotSpotActive(55, true), HotSpotActive(88, true)}},
        {"2 (the envelope)",
         {ItemLook(1)},
         {HasItems({2, 3}), LacksItems({1}), RowAvailable(6, true), RowAvailable(115, false)}},
        {"3 (the chess photo in the bar)",
         {Click(2), Click(15), Use(12)},
         {InScene(5), HasItems({4}), ObjectVisible(8, false), SceneObjectVisible(5, 8, false)}},
        {"3 (back to the reception)", {Click(18)}, {InScene(2)}},
        {"4 (the receptionist)",
         {Use(5), Choose(2), Choose(6), Choose(8), Choose(1040), Choose(1041), Wait()},
         {InScene(2), HotSpotActive(5, false), SceneObjectAt(2, 3, -500, -500), SceneObjectAt(2, 4, -500, -500),
          SceneObjectAt(2, 5, -500, -500), SceneObjectAt(2, 6, -500, -500),
          That("riddle 1 talk state D",
               [] {
                   // An empty result means the check passed; other text is the reason for failure,
                   // so a state of "B" would report "it is B". The state is read when the check
                   // runs, not when the list of steps is built, so it reflects the talk just
                   // played.
                   const std::string& s = QRiddleDecision::Riddle1.TalkState;
                   return s == "D" ? std::string() : "it is " + s;
               })}},
        {"5 (the keycard reprogrammed)", {Item(0, 7)}, {HasItems({5}), LacksItems({0})}},
        {"6 (room 12, first time)",
         {Click(14), Item(5, 24)},
         {InScene(9), HotSpotActive(5, true), SceneObjectAt(2, 3, 333, 224), SceneObjectAt(2, 4, 333, 224),
          SceneObjectAt(2, 5, 333, 224), SceneObjectAt(2, 6, 333, 224)}},
        {"7 (the mirror cupboard)",
         {Use(120)},
         {SceneObjectVisible(9, 2, true), HotSpotText(120, "Tresor"), HotSpotActive(119, false)}},
        {"8 (to the terrace)",
         {Click(25), Click(22), Click(6), Click(13)},
         {InScene(4)}},
        {"8 (the chess photo shown: the confession)",
         {Item(4, 100), Choose(30)},
         {HotSpotLine(3, "CLICK", "LOADSCENE_10"), RowAvailable(1003, false), RowAvailable(1004, true)}},
        {"8 (the safe's number)", {Choose(31), Choose(1027), Choose(1028), Wait()}, {InScene(4)}},
        {"9 (the garden hose)", {Use(9)}, {HasItems({6}), HotSpotActive(9, false)}},
        {"10 (the safe)",
         {Click(106), Click(2), Click(14), Item(5, 24), Use(120)},
         {PassedThrough({4, 1, 2, 8, 9}), InScene(9), HasItems({23})}},
        {"11 (back to the street)", {Click(25), Click(22), Click(6)}, {InScene(1)}},
        {"12 (to the map)", {Click(3)}, {InScene(10), FileExists("Saves/Save0.svx"), HotSpotActive(10, true)}},
    };
}

} // namespace walkthrough
