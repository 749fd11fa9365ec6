// The fight at the lighthouse: the voices outside the workshop, the henchmen on the forecourt,
// the blow, the dazed picture and the waking up with "Selma", up to the coastal path. Riddle 11
// queues both parts once it has re-wired the world; they keep no state of their own.
#pragma once

namespace QProcedure_Lorena_Battle {

// Scene 13 and the fight in scene 66, up to Damian's and Bento's last words after the blow.
void BattlePart1();
// The dazed picture (67), the waking up (68) and the walk off to the coastal path (11).
void BattlePart2();

} // namespace QProcedure_Lorena_Battle
