// Chapter 4 in its parts. Each proof starts and ends on the map and can be found in any order;
// the walkthrough plays them in one, its deliveries in another.
#pragma once
#include "Player.h"

#include <vector>

namespace walkthrough {

std::vector<TStep> TheCylinder();   // the geyser holes, from the map back to the map
std::vector<TStep> TheLavaStone();  // the ten olivines traded at the souvenir stand
std::vector<TStep> TheDiskette();   // the museum's attendant lured away, the archive computer
std::vector<TStep> TheSaltAnalysis(); // the salt works, Tjark's switch, the poisoned salt
// The walkthrough's order of delivery: the lava stone, the diskette, the cylinder, and with the
// salt analysis the farewell; back to the map.
std::vector<TStep> TheProofsDelivered();

} // namespace walkthrough
