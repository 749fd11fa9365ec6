// A stand-in for chapter 3 of the walkthrough until its own steps are here: the visitor centre,
// Elio, the jeep tour and the hut's first meeting played with the walkthrough's actions, checked
// only for the scene each ends in, so that chapter 4 starts from the state they leave.
#include "Chapters.h"

namespace walkthrough {

std::vector<TStep> Chapter3() {
    return {
        {"16 (stand-in: the visitor centre)", {Click(82), Click(47)}, {InScene(23)}},
        {"17 (stand-in: Elio, the first talk)", {Use(138), Choose(1051)}, {InScene(23)}},
        {"18 (stand-in: Elio's news)", {Use(138), Choose(176)}, {InScene(23)}},
        {"19 (stand-in: the water bottle)", {Use(56)}, {InScene(23)}},
        {"20 (stand-in: the tour)", {Click(57), Use(128), Choose(1080), Wait()}, {InScene(14)}},
        {"21 (stand-in: towards the hut)", {Click(157)}, {InScene(62)}},
        {"22 (stand-in: the first meeting)", {Click(99), Choose(1129)}, {InScene(61)}},
        {"23 (stand-in: back to the map)", {Click(98), Click(104)}, {InScene(10)}},
    };
}

} // namespace walkthrough
