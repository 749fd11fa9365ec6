// The walkthrough's steps, chapter by chapter; each chapter starts where the one before ended.
#pragma once
#include "Player.h"

#include <vector>

namespace walkthrough {

// Chapter 1: "Neues Spiel" on the title, the prologue, the Grand Hotel, the way to the map.
std::vector<TStep> Chapter1();
// Chapter 2: the lighthouse, "Selma", the fight and waking up, up to the coastal path.
std::vector<TStep> Chapter2();
// STAND-IN until chapters 3 and 4 are merged (delete it with FarewellStandIn.cpp): the state
// the farewell leaves, set on the map after chapter 2.
std::vector<TStep> FarewellStandIn();
// Chapter 5: the end sequence from the map's viewpoint, the credits with their pictures, the
// title, and the credits once more from the title.
std::vector<TStep> Chapter5();

} // namespace walkthrough
