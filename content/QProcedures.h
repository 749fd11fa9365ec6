// The game's named procedures: what a "PROC_" + name line starts. They load the automatic save
// or the new-game state, open the load and save screens or the quit box, write the automatic
// save, and queue the longer cut scenes. Each returns at once; what takes time is queued.
#pragma once
#include "engine/QActionScripts.h"

#include <functional>
#include <string>

namespace QProcedures {

// The in-game screens the title's entries open. The screens themselves belong to the engine;
// the game program installs them here. Each prepares its screen and marks it open (and takes
// the in-game menu away).
struct TScreens {
    std::function<void()> OpenLoadScreen;
    std::function<void()> OpenSaveScreen;
    std::function<void()> OpenQuitBox;
};
void SetScreens(TScreens screens);

// Runs the procedure of an upper-cased name (one of QActionScripts::ProcedureNames); names
// whose procedures belong to later chapters do nothing yet.
void RunProcedure(const std::string& name, const TScriptLine& line);

// Continues the automatic save, slot 0, when it is in use and readable; otherwise opens the
// load screen and leaves the running world as it is.
void ProcWeiterspielen();
void ProcShowDialogLaden();
void ProcShowDialogSpeichern();
void ProcBeenden();
// A new game: the world from slot 10, then the prologue's five parts and the arrival.
void ProcIntro();
void ProcKeycardTuer();
void ProcSchrankTuer();
void ProcWriteActualSaveGame();
// The credits scene with the scrolling text; once the story is finished also its fourteen
// pictures, after which it returns to the title by itself.
void ProcCredits();
// Marks the story as finished, in memory and in config.ini; a settings file that cannot be
// written keeps the mark for this run only.
void ProcWriteFinal();

} // namespace QProcedures
