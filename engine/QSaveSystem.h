// The save system: eleven save slots (0 automatic, 1-9 the player's, 10 the new-game state),
// captured from the running game, written as archives and applied again on a load.
#pragma once

namespace QSaveSystem {

// Copies the running game into slot n (0-10) and marks it used.
void SaveSystem_CaptureState(int n);
// Writes slot n to "Save"n".svx".
void SaveSystem_WriteSlot(int n);
// Whether slot n holds a save: its file "Saves/Save<n>.svx" beside the program exists.
bool SaveSystem_SlotInUse(int n);

} // namespace QSaveSystem
