// The walkthrough's steps, chapter by chapter; each chapter starts where the one before ended.
#pragma once
#include "Player.h"

#include <vector>

namespace walkthrough {

// Chapter 1: "Neues Spiel" on the title, the prologue, the Grand Hotel, the way to the map.
std::vector<TStep> Chapter1();
// Chapter 2: the lighthouse, "Selma", the fight and waking up, up to the coastal path.
std::vector<TStep> Chapter2();
// Chapter 3: the visitor centre, Elio, the jeep tour and the hut's first meeting, to the map.
std::vector<TStep> Chapter3();
// Chapter 4: the four proofs delivered to Lorena, her farewell, back to the map.
std::vector<TStep> Chapter4();
// Chapter 5: the end sequence from the map's viewpoint, the credits with their pictures, the
// title, and the credits once more from the title.
std::vector<TStep> Chapter5();

} // namespace walkthrough
