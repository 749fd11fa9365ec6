// The end sequence: the viewpoint, the restaurant where the father is unmasked, and the
// close-ups on the terrace, queued at once in three parts; its last lines mark the story as
// finished and start the credits.
#pragma once

namespace QProcedure_Finale {

// The viewpoint (scene 71) and the caption picture (74).
void ProcFinalePart1();
// The restaurant (72) up to the arrest, and the two caption pictures (75).
void ProcFinalePart2();
// The close-ups of hero and heroine (73) with the closing song, the fade and the end caption.
void ProcFinalePart3();

} // namespace QProcedure_Finale
