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

} // namespace QProcedures
