// The game's named procedures: what a "PROC_" + name line starts. They load the automatic save
// or the new-game state, open the load and save screens or the quit box, write the automatic
// save, and queue the longer cut scenes. Each returns at once; what takes time is queued.
#pragma once
#include "engine/QActionScripts.h"

#include <string>

namespace QProcedures {

// Runs the procedure of an upper-cased name (one of QActionScripts::ProcedureNames); names
// whose procedures belong to later chapters do nothing yet.
void RunProcedure(const std::string& name, const TScriptLine& line);

// Continues the automatic save, slot 0, when it is in use and readable; otherwise opens the
// load screen and leaves the running world as it is.
void ProcWeiterspielen();
// The load screen, the save screen and the quit question, each with the in-game menu closed.
void ProcShowDialogLaden();
void ProcShowDialogSpeichern();
void ProcBeenden();
// A new game: the world from slot 10, then the prologue's five parts and the arrival.
void ProcIntro();
void ProcKeycardTuer();
void ProcSchrankTuer();
void ProcWriteActualSaveGame();
// The chess photo shown to "Selma" at the lighthouse: she names Tjark and gives it back.
void ProcLorenaFotoGeben();
// The hose handed to her for the jeep's radiator.
void SeqGiveHose();
// The credits scene with the scrolling text; once the story is finished also its fourteen
// pictures, after which it returns to the title by itself.
void ProcCredits();
// Marks the story as finished, in memory and in config.ini; a settings file that cannot be
// written keeps the mark for this run only.
void ProcWriteFinal();

// ---- The lava stone -------------------------------------------------------------------------

// Ten olivines from the inventory, the lowest numbers first, for the lava stone of the heap.
void ProcSteineTauschen();
// The hero walks to an olivine and picks it up: its hot spot goes out and its object leaves
// the scene for good, the item enters the inventory and riddle 24 counts it. The walk comes
// first, so a click that drops it leaves the stone where it lies, uncounted.
void SeqPickUpStone(const std::string& scene, const std::string& object, const std::string& x, const std::string& y,
                    const std::string& hotSpot, const std::string& item, const std::string& downObject,
                    const std::string& upObject);
// ---- The salt works ----
// The iron bar tests the wet sand (scene 40), re-wires hot spot 225 and goes on to scene 41.
void ProcEisenstange();
// The measuring device Item on the salt sample Sample (decimal item numbers, compared as
// text); a device item other than 23, 25 and 26 queues nothing.
void ProcMessgeraetSalzKombination(const std::string& Item, const std::string& Sample);
// The hero takes a salt sample at X, Y: a refusal when SpotTaken; otherwise the walk, the
// remark on the first sample of the game, the crouch (DownObject, UpObject, facing Direction)
// and the item. TakenEvent is the logged line that records the sample as taken: it runs under
// the halt once the item is in the inventory, so an emptied queue never marks a spot as
// used whose salt the hero did not get.
void SeqTakeSaltSample(const std::string& X, const std::string& Y, const std::string& Item, bool SpotTaken,
                       const std::string& DownObject, const std::string& UpObject, const std::string& Direction,
                       bool FirstSampleTaken, const std::string& TakenEvent);

} // namespace QProcedures
